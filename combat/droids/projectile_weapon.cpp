/*
 * Launches projectiles from a pool filled by OnCreate, moving on one spawn position per shot.
 * CanFire holds a shot back while another is running or the cooldown has not passed; FireSequence
 * then flashes, waits and launches.
 */
#include "combat/droids/projectile_weapon.h"

#include "platform/game.h"

using namespace mb;

void ProjectileWeapon::OnCreate() { pool_ = SmallObjectPool(projectilePrefab, 10); }

bool ProjectileWeapon::CanFire() { return !isFiring && Time::time() >= lastFireTime + cooldown; }

Sequence ProjectileWeapon::FireSequence() {
    // Also protects the modulo operations below from a zero divisor.
    if (spawnPositions.empty()) co_return;
    if (muzzle) {
        if (GameObject* at = spawnPositions[size_t(_next) % spawnPositions.size()]) muzzle->setPosition(at->position());
        muzzle->setActive(false);  // a flash still showing starts again
        muzzle->setActive(true);
    }
    playFireSound();
    co_await wait(projectileDelay);
    GameObject* projectile = pool_.Get();
    // Looked up again because the position may have moved or gone during the delay.
    GameObject* at = spawnPositions[size_t(_next) % spawnPositions.size()];
    // Three positions are used as 0, 1, 2, 0. Advancing before the null check lets the next shot
    // get past an empty slot.
    _next = (_next + 1) % int32_t(spawnPositions.size());
    if (!projectile || !at) co_return;
    // A projectile reused while still flying starts its flight again.
    projectile->setActive(false);
    projectile->setPosition(at->position());
    projectile->setRotation(weaponTransform ? weaponTransform->rotation() : gameObject()->rotation());
    // Activation comes last because the projectile's onEnable may read its placement, as the
    // homing kind does for its first direction.
    projectile->setActive(true);
}

MB_REGISTER(ProjectileWeapon) {
    c.field("projectilePrefab", &ProjectileWeapon::projectilePrefab);
    c.field("spawnPositions", &ProjectileWeapon::spawnPositions);
    c.field("muzzle", &ProjectileWeapon::muzzle);
    c.field("projectileDelay", &ProjectileWeapon::projectileDelay);
    c.field("_next", &ProjectileWeapon::_next);
}
