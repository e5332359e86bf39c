/*
 * Creates the rays once, inactive, and reuses them: a shot switches them on and waits for the
 * first one to go inactive, which stands for them all.
 */
#include "combat/droids/laser_weapon.h"

#include "platform/game.h"

using namespace mb;

void LaserWeapon::OnCreate() {
    laserRays.clear();
    for (auto& emitter : laserTransforms) {
        // Empty emitters are skipped, so laserRays can be shorter than laserTransforms.
        if (!emitter || !laserPrefab) continue;
        GameObject* ray = World::instantiate(laserPrefab, emitter->position(), emitter->rotation(), emitter);
        ray->setActive(false);
        laserRays.emplace_back(ray);
    }
}

Sequence LaserWeapon::FireSequence() {
    for (auto& ray : laserRays) setActive(ray, true);
    setEnabled(true);
    playFireSound();
    while (!laserRays.empty() && laserRays.front() && laserRays.front()->activeSelf()) co_await nextFrame();
    co_await wait(cooldown);
    // Cleared only after the cooldown, so isFiring covers the rays' time plus the cooldown.
    isFiring = false;
    setEnabled(false);
}

MB_REGISTER(LaserWeapon) {
    c.field("laserTransforms", &LaserWeapon::laserTransforms);
    c.field("laserPrefab", &LaserWeapon::laserPrefab);
    c.field("laserRays", &LaserWeapon::laserRays);
}
