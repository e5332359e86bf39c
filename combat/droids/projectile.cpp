/*
 * Runs one flight per enabling, so the same object can be fired repeatedly. onEnable resets the
 * flight state; update moves, looks for solid colliders and, on a hit or a spent limit, starts
 * Explode. exploding_ then keeps update idle until the next enabling. An override of Move must
 * advance lifeDistance, because both the collision start and the range limit read it.
 */
#include "combat/droids/projectile.h"

#include "platform/game.h"

using namespace mb;

void Projectile::onEnable() {
    tr = gameObject();
    rn = getComponent<MeshRenderer>();
    spawnTime = Time::time();
    lifeDistance = 0;
    collided = false;
    exploding_ = false;
    hit = nullptr;
    if (rn) rn->setEnabled(true);
    if (particleEffect) {
        particleEffect->setActive(true);
        particles.clear();
        for (ParticleSystem* p : particleEffect->getComponentsInChildren<ParticleSystem>(true)) {
            // Explode switched looping off on the previous flight, so a reused trail needs it
            // back.
            p->loop = true;
            particles.emplace_back(p);
        }
    }
}

void Projectile::Move() {
    const float step = speed * Time::deltaTime();
    tr->setPosition(tr->position() + tr->forward() * step);
    lifeDistance += step;
}

void Projectile::update() {
    if (collided || exploding_) return;
    Move();
    // At speed 10 and 0.02 s per frame, collisions start to count after about five frames.
    if (lifeDistance >= 1) {
        collided = false;
        hits.clear();
        for (Collider* c : Physics::overlapSphere(tr->position(), radius, layers())) {
            hits.emplace_back(c);
            // Triggers are listed in hits but do not stop the flight. Of several solid colliders,
            // the last one listed becomes hit.
            if (c->isTrigger()) continue;
            hit = c;
            collided = true;
        }
    }
    // With the defaults, time runs out first: 0.5 s at speed 10 is about 5 units, far short of
    // dist.
    if (collided || Time::time() > spawnTime + lifeTime || lifeDistance > dist) {
        exploding_ = true;
        startSequence(Explode());
    }
}

Sequence Projectile::Explode() {
    if (rn) rn->setEnabled(false);
    for (auto& p : particles)
        if (p) p->loop = false;  // the trail fades out by itself
    const Vec3 at = tr->position();
    const Vec3 forward = tr->forward();
    GameObject* blast = nullptr;
    raycast = RaycastHit{};
    // The overlap test gives no surface point or normal, so a ray as long as radius looks for them
    // ahead. A collider beside the path can escape it, and the blast then appears at the
    // projectile itself.
    if (Physics::raycast(at, forward, raycast, radius, layers()))
        blast = World::instantiate(explosionPrefab, raycast.point, Quat::lookRotation(raycast.normal));
    else
        blast = World::instantiate(explosionPrefab, at, tr->rotation());
    // It sticks to what it hit, even a target that moves on.
    if (blast && hit) blast->setParent(hit->gameObject());
    // The trail object has to be deactivated by something else, such as its own controller; until
    // then this projectile stays active and is not ready for reuse.
    co_await until([this] { return !particleEffect || !particleEffect->activeInHierarchy(); });
    gameObject()->setActive(false);
}

MB_REGISTER(Projectile) {
    c.field("speed", &Projectile::speed);
    c.field("lifeTime", &Projectile::lifeTime);
    c.field("dist", &Projectile::dist);
    c.field("damageAmount", &Projectile::damageAmount);
    c.field("forceAmount", &Projectile::forceAmount);
    c.field("radius", &Projectile::radius);
    c.field("ignoreLayers", &Projectile::ignoreLayers);
    c.field("explosionPrefab", &Projectile::explosionPrefab);
    c.field("particleEffect", &Projectile::particleEffect);
    c.property("spawnTime", [](const Projectile& p) { return p.spawnTime; });
    c.property("lifeDistance", [](const Projectile& p) { return p.lifeDistance; });
    c.property("collided", [](const Projectile& p) { return p.collided; });
    c.property("hit", [](const Projectile& p) { return p.hit; });
    c.property("exploding", &Projectile::exploding);
}
