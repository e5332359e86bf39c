#pragma once
#include <vector>

#include "combat/droids/small_object_pool.h"
#include "combat/droids/weapon_ai.h"

// Fires pooled projectiles from its spawn positions in turn, each rotated like the weapon (so
// their pitch follows Seek), after a muzzle flash and a short delay.
class ProjectileWeapon : public WeaponAI {
    MB_CLASS(ProjectileWeapon, WeaponAI)
public:
    mb::Ref<mb::GameObject> projectilePrefab;
    std::vector<mb::Ref<mb::GameObject>> spawnPositions;
    mb::Ref<mb::GameObject> muzzle;
    float projectileDelay = 0.3f;
    int32_t _next = 0;

    bool CanFire() override;
    const SmallObjectPool& pool() const { return pool_; }

protected:
    void OnCreate() override;
    mb::Sequence FireSequence() override;

private:
    SmallObjectPool pool_;
};
