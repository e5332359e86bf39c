/*
 * Casts a ray along the object's forward axis and shapes the line, tip, impact effect and damage
 * from what it hits. Enabling sets the first colours and casts at once; each animation update
 * casts again and then samples the keys at normalizedTime. updateRay hands a struck collider to
 * handleDamage, where nextDamageTime spaces the blows. hitEffect is reused from frame to frame
 * until the ray misses or is disabled.
 */
#include "combat/droids/laser_ray_fx.h"

#include <algorithm>

#include "platform/game.h"

using namespace mb;

namespace {
template <class T>
T between(const T& a, const T& b, float t);
template <>
float between(const float& a, const float& b, float t) {
    return a + (b - a) * t;
}
template <>
Color between(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
template <class T>
T sample(const std::vector<T>& keys, float t, T none) {
    if (keys.empty()) return none;
    // Fewer than two keys must leave before the code below, where size() - 2 would wrap around.
    if (keys.size() == 1) return keys.front();
    const float at = clamp01(t) * float(keys.size() - 1);
    // With three keys, t = 0.75 gives at = 1.5, halfway between keys 1 and 2. At t = 1, at is 2
    // but i is held at 1, so i + 1 stays in range and the fraction of 1 yields the last key.
    const size_t i = std::min(size_t(at), keys.size() - 2);
    return between(keys[i], keys[i + 1], at - float(i));
}
}  // namespace

// White and, for numbers, 1 are the fallbacks for an empty list, so a missing width animation
// leaves the width unchanged.
Color LaserRayFX::evaluate(const std::vector<Color>& keys, float t) { return sample(keys, t, Color::white()); }

float LaserRayFX::evaluate(const std::vector<float>& keys, float t) { return sample(keys, t, 1.0f); }

void LaserRayFX::OnEnableScript() {
    if (!ren) ren = getComponent<LineRenderer>();
    if (!mat && ren) mat = ren->sharedMaterial();
    if (laserTipParticle) laserTipParticle->gameObject()->setActive(true);
    if (ren) {
        ren->startColor = evaluate(startColor, 0);
        ren->endColor = evaluate(endColor, 0);
    }
    lastHealth = nullptr;
    // Before the first ray: the ray that appears does not hurt until the next frame.
    nextDamageTime = Time::time();
    updateRay();
}

void LaserRayFX::updateRay() {
    GameObject& self = *gameObject();
    // The end is in the object's own frame, where forward is +z; this matches useWorldSpace =
    // false on the line below.
    Vec3 end{0, 0, 100};
    _hit = RaycastHit{};
    if (!Physics::raycast(self.position(), self.forward(), _hit)) {
        // Only the reference is dropped here, not the effect object; the next hit instantiates a
        // new one from hitPrefab.
        hitEffect = nullptr;
    } else {
        end = {0, 0, _hit.distance};
        if (_hit.collider) handleDamage(*_hit.collider);
        const Quat facing = Quat::lookRotation(_hit.normal, Vec3::up());
        if (hitEffect) {
            hitEffect->setPosition(_hit.point);
            hitEffect->setRotation(facing);
        } else if (hitPrefab) {
            hitEffect = World::instantiate(hitPrefab, _hit.point, facing);
        }
        // Repeated on each hit, so an effect that is still in use moves over to a new object when
        // the ray sweeps onto it.
        if (hitEffect && _hit.gameObject()) hitEffect->setParent(_hit.gameObject());
    }
    if (ren) {
        ren->useWorldSpace = false;
        ren->setPositionCount(2);
        ren->setPosition(0, Vec3::zero());
        ren->setPosition(1, end);
    }
    // The tip receives the line's local end point, which fits as long as it is a direct child of
    // this object.
    if (laserTipParticle) laserTipParticle->gameObject()->setLocalPosition(end);
}

void LaserRayFX::handleDamage(Collider& struck) {
    // Replaced on each hit, and none when the collider's object has no health. The timer is shared
    // between targets, so sweeping from one to another does not bring the next blow forward.
    lastHealth = InterfaceRef<IHealth>::on(struck.gameObject());
    // The comparison is strict because OnEnableScript sets nextDamageTime to the current time and
    // casts in the same frame.
    if (lastHealth && Time::time() > nextDamageTime) {
        DamageInfo info(DamageType::Laser, damage, gameObject()->forward());
        lastHealth->OnDamage(info);
        nextDamageTime = Time::time() + damageInterval;
    }
}

void LaserRayFX::UpdateAnimation() {
    updateRay();
    if (ren) {
        ren->startColor = evaluate(startColor, normalizedTime);
        ren->endColor = evaluate(endColor, normalizedTime);
        ren->startWidth = ren->endWidth = width * evaluate(lengthAnimation, normalizedTime);
    }
    if (laserMainLight) laserMainLight->color = evaluate(startColor, normalizedTime);
}

void LaserRayFX::OnDisableScript() {
    hitEffect = nullptr;
    if (laserTipParticle) laserTipParticle->gameObject()->setActive(false);
}

MB_REGISTER(LaserRayFX) {
    c.field("startColor", &LaserRayFX::startColor);
    c.field("endColor", &LaserRayFX::endColor);
    c.field("lengthAnimation", &LaserRayFX::lengthAnimation);
    c.field("laserTipParticle", &LaserRayFX::laserTipParticle);
    c.field("laserMainLight", &LaserRayFX::laserMainLight);
    c.field("length", &LaserRayFX::length);
    c.field("width", &LaserRayFX::width);
    c.field("damage", &LaserRayFX::damage);
    c.field("damageInterval", &LaserRayFX::damageInterval);
    c.field("hitPrefab", &LaserRayFX::hitPrefab);
    c.field("nextDamageTime", &LaserRayFX::nextDamageTime);
    c.field("ren", &LaserRayFX::ren);
    c.field("hitEffect", &LaserRayFX::hitEffect);
    c.property("lastHealth", [](const LaserRayFX& l) { return Ref<Component>(l.lastHealth.component()); });
    c.property("hitDistance", [](const LaserRayFX& l) { return l._hit.distance; });
}
