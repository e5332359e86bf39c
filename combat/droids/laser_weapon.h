#pragma once
#include <vector>

#include "combat/droids/weapon_ai.h"

// A laser: one ray per emitter, shown together for the rays' animation time; the next shot
// waits for the cooldown after the rays have gone.
class LaserWeapon : public WeaponAI {
    MB_CLASS(LaserWeapon, WeaponAI)
public:
    std::vector<mb::Ref<mb::GameObject>> laserTransforms;
    mb::Ref<mb::GameObject> laserPrefab;  // a ray with a LaserRayFX that hides itself at its end
    std::vector<mb::Ref<mb::GameObject>> laserRays;

protected:
    void OnCreate() override;
    mb::Sequence FireSequence() override;
};
