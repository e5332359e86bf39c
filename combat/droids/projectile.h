#pragma once
#include <vector>

#include "platform/game.h"

// A droid's projectile: flies straight along its forward axis and explodes on the first solid
// collider within `radius` (after its first unit of flight, so it cannot hit its launcher), or
// when its life time or distance is up. The explosion template does whatever damage there is.
// Once its trail has died away it switches itself off, back into its pool.
class Projectile : public mb::Component {
    MB_CLASS(Projectile, mb::Component)
public:
    float speed = 10;
    float lifeTime = 0.5f;
    float dist = 10000;
    float damageAmount = 5;
    float forceAmount = 5;
    float radius = 1;
    int32_t ignoreLayers = 0;  // layer mask
    mb::Ref<mb::GameObject> explosionPrefab;
    mb::Ref<mb::GameObject> particleEffect;
    float spawnTime = 0;
    mb::Ref<mb::GameObject> tr;
    mb::Ref<mb::MeshRenderer> rn;
    float lifeDistance = 0;
    bool collided = false;
    std::vector<mb::Ref<mb::Collider>> hits;
    mb::Ref<mb::Collider> hit;
    std::vector<mb::Ref<mb::ParticleSystem>> particles;
    mb::RaycastHit raycast;

    void onEnable() override;
    void update() override;

    virtual void Move();
    bool exploding() const { return exploding_; }

protected:
    uint32_t layers() const { return ~uint32_t(ignoreLayers); }

private:
    mb::Sequence Explode();
    bool exploding_ = false;
};
