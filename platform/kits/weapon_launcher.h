#pragma once
// A weapon: Shoot() fires when the weapon is ready (one shot per `fireInterval` of scaled
// time), `projectilesPerShot` projectiles from its muzzle points in turn (its own object when
// it has none), each turned by up to `spread` degrees at random, with a muzzle flash and a shot
// sound. Every copy of the projectile template is made when the weapon starts and reused (when
// all are in flight the oldest is taken back), and so are the impact effects: firing makes
// nothing new.
//
// The weapon tells its `owner` of its shots by sending `shotMessage` (by name, no argument):
// once when it shows its muzzle flash and once for every projectile it launches.
//
// With `autoFire` it fires by itself whenever its `target` (or, when none is set, the first
// active object tagged `targetTag`) is within `range` and no more than `aimCone` degrees off its
// muzzle's forward axis, and its shots fly at the target (`aimOffset` above its origin): an
// enemy's gun turns its part toward the player, the launcher sights and pulls the trigger.
//
// Paths: the fields below, `ready`, `projectilesInFlight`, `shotsFired`; operation Shoot().
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace mb {

class AudioClip;
class WeaponProjectile;

class WeaponLauncher : public Component {
    MB_CLASS(WeaponLauncher, Component)
public:
    Ref<GameObject> projectile;  // template with a WeaponProjectile
    std::vector<Ref<GameObject>> muzzlePoints;
    Ref<GameObject> muzzleFlash;  // shown for `muzzleFlashTime` after each shot
    float muzzleFlashTime = 0.06f;
    float fireInterval = 0.2f;  // seconds between shots
    int projectilesPerShot = 1;
    float spread = 0;  // degrees
    int poolSize = 16;
    std::shared_ptr<AudioClip> shotSound;  // none: the clip of the object's audio source
    Ref<GameObject> owner;
    std::string shotMessage;
    bool autoFire = false;
    Ref<GameObject> target;
    std::string targetTag;
    float range = 100;
    float aimCone = 15;
    Vec3 aimOffset{0, 1.5f, 0};  // aimed at this far above the target's origin

    // Fires when ready; false when it did not (not ready, or nothing to fire).
    bool Shoot();
    bool ready() const;
    int projectilesInFlight() const;
    // Shots fired since the weapon started.
    int shotsFired() const { return shotsFired_; }

    // The pool's impact effect at a point, for a projectile of this weapon.
    void showImpact(Vec3 point, Quat rotation);

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void buildPools();
    // Fires along the muzzles, or from each muzzle at `aimPoint` when given.
    bool fire(const Vec3* aimPoint);
    // The index of the copy to fire next, made ready (inactive) for its launch.
    size_t takeProjectile();
    void notifyOwner();
    GameObject* currentTarget();

    Ref<GameObject> pool_;
    std::vector<Ref<GameObject>> projectiles_;
    std::vector<WeaponProjectile*> flights_;
    std::vector<Ref<GameObject>> impacts_;
    std::vector<float> impactUntil_;
    size_t nextProjectile_ = 0, nextImpact_ = 0, nextMuzzle_ = 0;
    float impactTime_ = 2;
    double nextShot_ = -1e9;
    double flashUntil_ = -1e9;
    bool warned_ = false;
    int shotsFired_ = 0;
    Ref<GameObject> foundTarget_;
    double lookAgain_ = -1e9;
};

}  // namespace mb
