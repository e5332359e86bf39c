#pragma once
#include <vector>

#include "combat/droids/damage_info.h"
#include "combat/droids/small_object_pool.h"
#include "combat/droids/weapon_ai.h"

// One barrel of a gatling gun: where its shots come from and its flash and smoke.
struct Barrel {
    mb::Ref<mb::GameObject> barrel;
    float offset = 0;
    mb::Ref<mb::ParticleSystem> muzzle;
    mb::Ref<mb::ParticleSystem> smoke;
    std::vector<mb::Ref<mb::ParticleSystem>> shellsSubParticles;
    mb::RaycastHit hit;
    // A line on the barrel's object, if it has one, drawn along each shot while the burst shows.
    mb::Ref<mb::LineRenderer> tracer;
};

// A gatling gun: a short burst of hit-scan shots, one from every barrel, each a Bullet blow of
// damagePerShot to what it hits, with a flash of light, smoke, and an impact where it lands.
class GatlingWeapon : public WeaponAI {
    MB_CLASS(GatlingWeapon, WeaponAI)
public:
    float damagePerShot = 1;
    float offset = 0.01f;  // spread of the shots
    mb::Ref<mb::GameObject> hitParticles;
    mb::Ref<mb::Light> fireLight;
    // The barrels, each a designer-set barrel transform and its muzzle and smoke effects, in
    // three parallel lists (a list of records does not fit a scene file's fields).
    std::vector<mb::Ref<mb::GameObject>> barrelTransforms;
    std::vector<mb::Ref<mb::ParticleSystem>> barrelMuzzles;
    std::vector<mb::Ref<mb::ParticleSystem>> barrelSmokes;
    std::vector<Barrel> barrels;
    SmallObjectPool hits;

    int shotsFired() const { return shotsFired_; }

protected:
    void OnCreate() override;
    mb::Sequence FireSequence() override;

private:
    void shoot(Barrel& b);
    int shotsFired_ = 0;
};
