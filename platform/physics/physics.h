#pragma once
// The loaded scene's physics, as the game sees it: ray and sphere queries against the live
// colliders, the layer collision matrix and gravity.
//
// Each loaded scene has its own physics world; it steps once per fixed step, after every
// fixedUpdate. Before a step, objects moved by code carry their bodies and colliders with them
// (kinematic bodies move there, pushing what is in the way; others are put there); after it,
// simulated bodies move their objects, and contacts that began or ended reach the components of
// both objects (onTriggerEnter/Exit, onCollisionEnter/Exit), in the order of the colliders'
// creation.
//
// Layers are the objects' layers (0..31). Queries look at every collider on the layers of their
// mask, whatever the collision matrix says, and ignore colliders their ray starts inside.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/base/object.h"
#include "platform/math/vec.h"
#include "platform/physics/physics_world.h"

namespace mb {

class Collider;
class GameObject;
class PhysicsBody;

// Layer 2 is left out of rays unless a mask names it, so that helpers and sensors can be
// invisible to line-of-sight tests.
constexpr int kIgnoreRaycastLayer = 2;
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // of the surface hit, pointing back towards the ray
    float distance = 0;
    Ref<Collider> collider;
    Ref<PhysicsBody> body;  // the body the collider belongs to, if any

    // The hit collider's own object.
    GameObject* gameObject() const;
    // The object of the body the collider belongs to, or else the collider's own object: what
    // was hit, as a whole.
    GameObject* transform() const;
};

struct Physics {
    // The first collider along the ray, within maxDistance.
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                        std::uint32_t layerMask = kDefaultRaycastLayers);
    // The same, deciding for this query alone whether trigger volumes stop the ray (a bullet
    // passes through sensors and zones; a sight line may want them).
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                        bool hitTriggers);
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                        std::uint32_t layerMask = kDefaultRaycastLayers);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                              std::uint32_t layerMask = kDefaultRaycastLayers);
    // The first collider on the segment from `from` to `to`.
    static bool linecast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask = kDefaultRaycastLayers);
    // Colliders touching or inside the sphere, triggers included, in the order of their creation.
    static std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t layerMask = kAllLayers);
    static bool checkSphere(Vec3 center, float radius, std::uint32_t layerMask = kDefaultRaycastLayers);
    // Whether any collider of an object tagged "Player" touches the sphere.
    static bool playerInSphere(Vec3 center, float radius);

    // Queries see objects where they were at the last physics step; this brings every object
    // moved by code since then into physics at once.
    static void syncTransforms();

    // The collision matrix: bodies and colliders on these two layers pass through each other.
    // Kept across scene loads.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);

    static Vec3 gravity();
    static void setGravity(Vec3 gravity);
    // Whether queries see trigger colliders (they do unless told otherwise).
    static inline bool queriesHitTriggers = true;
};

}  // namespace mb
