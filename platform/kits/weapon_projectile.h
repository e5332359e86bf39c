#pragma once
// What a weapon fires: a bullet, a shell or a rocket. It flies from where it is enabled along
// its forward axis (or as its physics body carries it), and each frame tests the stretch it
// travelled with a ray, so however fast it goes it cannot pass through what lies in its way.
// Trigger volumes do not stop it; nor does the object that fired it.
//
// On impact it sends `damageMessage` (by name, with `damage` as the argument) to what it hit:
// the nearest object, from the hit collider's own up through its parents, that has a
// component answering that message. With an `explosionRadius` every such object with a
// collider within the radius gets it, once. `damageTag` limits who takes damage (an enemy's
// bullets hurt only the player). Then the `impactEffect` appears at the point of impact,
// turned along the surface, and the projectile is done: back to its launcher's pool, or
// destroyed when it was made on its own. It is done too, without an impact, after `lifeTime`.
//
// Paths: `speed`, `damage`, `explosionRadius`, `lifeTime`, `gravity`, `impactEffect`,
// `impactEffectTime`, `damageMessage`, `damageTag`, `hitLayers`, `isFlying`.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace mb {

class WeaponLauncher;
class PhysicsBody;
struct RaycastHit;

class WeaponProjectile : public Component {
    MB_CLASS(WeaponProjectile, Component)
public:
    float speed = 60;  // units per second along its forward axis at launch
    int damage = 10;
    float explosionRadius = 0;     // 0: only what it hits
    float lifeTime = 3;            // seconds of scaled time
    float gravity = 0;             // units per second², downwards (a shell drops, a bullet does not)
    Ref<GameObject> impactEffect;  // template
    float impactEffectTime = 2;    // seconds the effect stays
    std::string damageMessage = "ApplyDamage";
    std::string damageTag;  // "" : anything takes damage
    int hitLayers = -1;     // layer mask of what stops it; -1: every layer rays see by default

    bool isFlying() const { return flying_; }
    // Set by the launcher that fires it: where it goes back to, and whose colliders it ignores.
    void launchedBy(WeaponLauncher* launcher, GameObject* shooter);

    void onEnable() override;
    void update() override;

private:
    // The first solid collider on the stretch, leaving out the shooter's and its own.
    bool cast(Vec3 from, Vec3 to, RaycastHit& hit) const;
    void impact(const RaycastHit& hit);
    void damageAt(GameObject* hitObject) const;
    void finish();

    Ref<WeaponLauncher> launcher_;
    Ref<GameObject> shooter_;
    Ref<PhysicsBody> body_;
    Vec3 velocity_, last_;
    float age_ = 0;
    bool flying_ = false;
};

}  // namespace mb
