/*
 * Flies a projectile frame by frame and turns the first obstacle on its path into damage, an
 * effect and the end of the flight. Enabling the object starts a flight; each update works out the
 * next position, casts a ray to it from the last one, then either handles the hit or keeps the
 * position as the start of the next ray. Impact and old age share one finishing step, which clears
 * the flying flag so that updates do nothing until the object is enabled again.
 */
#include "platform/kits/weapon_projectile.h"

#include <array>

#include "platform/core/world.h"
#include "platform/kits/weapon_launcher.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/core/class_builder.h"
#include "platform/time/clock.h"

namespace mb {

namespace {

// The object that answers `message`: the hit object itself or the nearest parent that does.
GameObject* receiverOf(GameObject* o, const std::string& message) {
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (c->classInfo().op(message, 1)) return o;
    return nullptr;
}

// A null root matches nothing, so a projectile without a shooter skips only its own colliders.
bool isOrUnder(const GameObject* o, const GameObject* root) { return root && (o == root || o->isChildOf(root)); }

}  // namespace

// onEnable leaves both references alone, so this may come before or after enabling, but it must
// come before the first update or the first ray can stop at the shooter.
void WeaponProjectile::launchedBy(WeaponLauncher* launcher, GameObject* shooter) {
    launcher_ = launcher;
    shooter_ = shooter;
}

void WeaponProjectile::onEnable() {
    body_ = getComponent<PhysicsBody>();
    // A kinematic body is not moved by forces, so it counts as no body and update moves the object
    // itself.
    if (body_ && body_->isKinematic()) body_ = nullptr;
    velocity_ = gameObject()->forward() * speed;
    last_ = gameObject()->position();
    // Pooled projectiles are enabled again and again, so each flight has to start from zero age.
    age_ = 0;
    flying_ = true;
}

void WeaponProjectile::update() {
    if (!flying_) return;
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    age_ += dt;
    GameObject* self = gameObject();

    // A body carries the projectile itself (a rocket under physics); otherwise it flies on its own.
    Vec3 next;
    if (body_) {
        next = self->position();
    } else {
        // Velocity changes before position: with gravity 10 and dt 0.1, a level shot gains -1 in y
        // and drops 0.1 in its first frame.
        velocity_.y -= gravity * dt;
        next = last_ + velocity_ * dt;
    }
    RaycastHit hit;
    // A body at rest gives a stretch of no length, which has no direction to cast along.
    if (next != last_ && cast(last_, next, hit)) {
        impact(hit);
        return;
    }
    if (!body_) {
        self->setPosition(next);
        if (gravity != 0 && velocity_.sqrMagnitude() > 1e-8f) self->setRotation(Quat::lookRotation(velocity_));
    }
    last_ = next;
    // Age is tested after the ray, so a hit in the last frame still counts.
    if (age_ >= lifeTime) finish();
}

bool WeaponProjectile::cast(Vec3 from, Vec3 to, RaycastHit& hit) const {
    const std::uint32_t layers = hitLayers == -1 ? kDefaultRaycastLayers : std::uint32_t(hitLayers);
    const Vec3 direction = (to - from).normalized();
    float left = distance(from, to);
    // Past the shooter's own colliders (a gun inside its tank), a few at most.
    for (int tries = 0; tries < 4 && left > 0; ++tries) {
        if (!Physics::raycast(from, direction, hit, left, layers, false)) return false;
        GameObject* o = hit.collider ? hit.collider->gameObject() : nullptr;
        if (o && !isOrUnder(o, shooter_.get()) && !isOrUnder(o, gameObject())) return true;
        // The extra 0.01 starts the next ray beyond the surface just skipped: with 6 units left
        // and an own collider at 0.5, the search goes on from 0.51 with 5.49 left.
        const float step = hit.distance + 0.01f;
        from = from + direction * step;
        left -= step;
    }
    return false;
}

void WeaponProjectile::impact(const RaycastHit& hit) {
    GameObject* hitObject = hit.collider ? hit.collider->gameObject() : nullptr;
    if (explosionRadius > 0) {
        // Each object once, however many of its colliders lie in the blast.
        std::array<GameObject*, 64> done{};
        size_t count = 0;
        // Only the ray leaves out the shooter; one standing inside the radius can be damaged by
        // the blast.
        for (Collider* c : Physics::overlapSphere(hit.point, explosionRadius)) {
            GameObject* receiver = receiverOf(c->gameObject(), damageMessage);
            if (!receiver) continue;
            bool seen = false;
            for (size_t i = 0; i < count; ++i) seen = seen || done[i] == receiver;
            // Once 64 receivers are recorded, further ones get no damage.
            if (seen || count == done.size()) continue;
            done[count++] = receiver;
            damageAt(receiver);
        }
    } else if (hitObject) {
        if (GameObject* receiver = receiverOf(hitObject, damageMessage)) damageAt(receiver);
    }

    // Without a usable surface normal the effect takes the projectile's own rotation.
    const Quat facing = hit.normal.sqrMagnitude() > 1e-8f ? Quat::lookRotation(hit.normal) : gameObject()->rotation();
    if (launcher_) {
        launcher_->showImpact(hit.point, facing);
    } else if (impactEffect) {
        GameObject* effect = World::instantiate(impactEffect.get(), hit.point, facing);
        World::destroy(effect, impactEffectTime);
    }
    gameObject()->setPosition(hit.point);
    finish();
}

void WeaponProjectile::damageAt(GameObject* receiver) const {
    // The tag is compared on the receiver, which may be a parent of the object whose collider was
    // hit.
    if (!damageTag.empty() && !receiver->compareTag(damageTag)) return;
    receiver->sendMessage(damageMessage, Value(damage));
}

void WeaponProjectile::finish() {
    flying_ = false;
    // A pooled projectile waits inactive for its next shot; one made on its own goes.
    if (launcher_)
        gameObject()->setActive(false);
    else
        World::destroy(gameObject());
}

MB_REGISTER(WeaponProjectile) {
    c.field("speed", &WeaponProjectile::speed);
    c.field("damage", &WeaponProjectile::damage);
    c.field("explosionRadius", &WeaponProjectile::explosionRadius);
    c.field("lifeTime", &WeaponProjectile::lifeTime);
    c.field("gravity", &WeaponProjectile::gravity);
    c.field("impactEffect", &WeaponProjectile::impactEffect);
    c.field("impactEffectTime", &WeaponProjectile::impactEffectTime);
    c.field("damageMessage", &WeaponProjectile::damageMessage);
    c.field("damageTag", &WeaponProjectile::damageTag);
    c.field("hitLayers", &WeaponProjectile::hitLayers);
    c.property("isFlying", &WeaponProjectile::isFlying);
}

}  // namespace mb
