#pragma once
#include "combat/droids/projectile.h"

// A homing projectile: starts at rest, speeds up toward `speed`, and turns toward the player's
// middle (twice as fast toward a player ahead of it as toward one behind), wobbling from side
// to side by `noise` and dipping onto a player it is about to reach.
class ProjectileTargetable : public Projectile {
    MB_CLASS(ProjectileTargetable, Projectile)
public:
    float acceleration = 1;
    float seekPrecision = 1.3f;
    float noise = 0;
    float effectRadius = 5;
    float effectDamage = 5;
    float effectForce = 5;
    mb::Vec3 dir;
    mb::Ref<mb::GameObject> targetObject;
    mb::Ref<mb::Collider> targetCollider;
    float currentSpeed = 0;

    void onEnable() override;
    void Move() override;
};
