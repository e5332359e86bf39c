/*
 * Fires one hit-scan shot from each barrel per burst. OnCreate joins the three parallel lists into
 * Barrel records and makes the pool of impacts, so it has to run before a burst can use them.
 * FireSequence lights the flash, shoots the barrels in turn and, a tenth of a second later, ends
 * light, smoke loops and tracers. A shot deals damage and places an impact only when its ray
 * strikes something.
 */
#include "combat/droids/gatling_weapon.h"

#include "combat/droids/i_health.h"
#include "platform/game.h"

using namespace mb;

void GatlingWeapon::OnCreate() {
    barrels.clear();
    for (size_t i = 0; i < barrelTransforms.size(); ++i) {
        Barrel b;
        b.barrel = barrelTransforms[i];
        // The muzzle and smoke lists may be shorter than the barrel list; a barrel past their end
        // keeps empty references, which are checked before use.
        if (i < barrelMuzzles.size()) b.muzzle = barrelMuzzles[i];
        if (i < barrelSmokes.size()) b.smoke = barrelSmokes[i];
        if (b.barrel) b.tracer = b.barrel->getComponent<LineRenderer>();
        if (b.tracer) b.tracer->setEnabled(false);
        if (b.muzzle)
            for (ParticleSystem* p : b.muzzle->gameObject()->getComponentsInChildren<ParticleSystem>(true))
                b.shellsSubParticles.emplace_back(p);
        barrels.push_back(std::move(b));
    }
    hits = SmallObjectPool(hitParticles, 20);
}

Sequence GatlingWeapon::FireSequence() {
    co_await wait(0.02);
    if (fireLight) fireLight->intensity = Random::range(2.0f, 4.0f);
    playFireSound();
    for (Barrel& b : barrels) shoot(b);
    // Cleared as soon as the shots are out, while the light and tracers still have 0.1 seconds to
    // show.
    isFiring = false;
    co_await wait(0.1);
    if (fireLight) fireLight->intensity = 0;
    for (Barrel& b : barrels) {
        if (b.smoke) b.smoke->loop = false;
        if (b.tracer) b.tracer->setEnabled(false);
    }
}

void GatlingWeapon::shoot(Barrel& b) {
    if (b.smoke) {
        b.smoke->gameObject()->setActive(true);
        b.smoke->loop = true;
        b.smoke->play();
    }
    for (auto& p : b.shellsSubParticles)
        if (p) p->play(false);
    if (!b.barrel) return;
    // The spread adds a vector of length offset in a random direction, so at 0.01 a shot strays
    // from the barrel's forward by about 0.6 degrees at most.
    const Vec3 direction = b.barrel->forward() + Random::onUnitSphere() * offset;
    b.hit = RaycastHit{};
    ++shotsFired_;
    const bool struckSomething = Physics::raycast(b.barrel->position(), direction, b.hit);
    if (b.tracer) {
        b.tracer->useWorldSpace = true;
        b.tracer->setPositionCount(2);
        b.tracer->setPosition(0, b.barrel->position());
        b.tracer->setPosition(1, struckSomething ? b.hit.point : b.barrel->position() + direction.normalized() * 60);
        b.tracer->setEnabled(true);
    }
    if (!struckSomething) return;
    if (GameObject* struck = b.hit.gameObject()) {
        if (auto* health = struck->getComponent<IHealth>()) {
            DamageInfo info(DamageType::Bullet, damagePerShot, weaponTransform->forward());
            health->OnDamage(info);
        }
    }
    if (GameObject* impact = hits.Get()) {
        // The impact is moved while off, and one still active from an earlier hit goes through a
        // fresh activation at the new place.
        impact->setActive(false);
        impact->setPosition(b.hit.point);
        impact->setRotation(Quat::lookRotation(b.hit.normal));
        impact->setActive(true);
    }
}

MB_REGISTER(GatlingWeapon) {
    c.field("damagePerShot", &GatlingWeapon::damagePerShot);
    c.field("offset", &GatlingWeapon::offset);
    c.field("hitParticles", &GatlingWeapon::hitParticles);
    c.field("fireLight", &GatlingWeapon::fireLight);
    c.field("barrelTransforms", &GatlingWeapon::barrelTransforms);
    c.field("barrelMuzzles", &GatlingWeapon::barrelMuzzles);
    c.field("barrelSmokes", &GatlingWeapon::barrelSmokes);
    c.property("shotsFired", &GatlingWeapon::shotsFired);
}
