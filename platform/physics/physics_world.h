#pragma once
// Rigid bodies, colliders, characters and queries on top of Bullet.
//
// Everything is addressed by plain ids (0 = none), so a component can own a body id or a
// collider id and the engine can map ids back to components when events arrive. Ids are never
// reused within one world.
//
// A collider without a body is static: it never moves by itself, but the caller may place it.
// A collider attached to a body moves with it; the solid colliders of one body form a single
// compound shape, and trigger colliders ride along without any contact response.
// Units are metres, kilograms and seconds; world axes as in vec.h (y up, z forward).
// Removing or testing an unknown id is harmless; any other call with one throws
// std::invalid_argument, since it means the caller lost track of what it owns.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/vec.h"

namespace mb {

using BodyId = std::uint32_t;
using ColliderId = std::uint32_t;
using JointId = std::uint32_t;

constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = 0xffffffffu;

// A triangle soup. Front faces are wound so that cross(b - a, c - a) points out of the surface.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh };

// Sizes are final: the caller has already multiplied them by its object's scale.
struct ColliderDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center;                // the shape's centre in the collider's own frame
    Vec3 size{1, 1, 1};         // box
    float radius = 0.5f;        // sphere, capsule
    float height = 2.0f;        // capsule, from end to end
    int direction = 1;          // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const TriangleMesh> mesh;  // shared between colliders of the same mesh
    bool convex = false;        // use the mesh's convex hull; dynamic bodies always do
    bool isTrigger = false;
    int layer = 0;
    float friction = 0.6f;
    float bounciness = 0.0f;
};

// Constraint bits, in world axes.
enum BodyConstraints : std::uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

struct BodyDesc {
    float mass = 1.0f;
    float drag = 0.0f;           // velocity loses drag * dt of itself per unit of time, any value >= 0
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;    // moved only by the caller (movePose), pushes dynamic bodies
    std::uint32_t constraints = kFreezeNone;
    float maxAngularVelocity = 7.0f;  // rad/s; spinning bodies are clamped to it after each step
};

enum class ForceMode : std::uint8_t {
    Force,           // newtons, over the next step
    Acceleration,    // m/s², over the next step, whatever the mass
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
};

struct PhysicsHit {
    ColliderId collider = 0;
    BodyId body = 0;  // the body the collider is attached to, if any
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

enum class ContactKind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// One change of contact between two colliders during the last step; a < b.
// `normal` points from b towards a; `relativeVelocity` is a's velocity minus b's, as it was
// before the step (the impact speed, not what the solver left). Exits repeat the last contact.
struct ContactEvent {
    ContactKind kind = ContactKind::CollisionEnter;
    ColliderId a = 0, b = 0;
    BodyId bodyA = 0, bodyB = 0;
    Vec3 point;
    Vec3 normal;
    Vec3 relativeVelocity;
};

// An upright capsule moved only by moveCharacter. Its position is the foot of its object;
// the capsule sits at position + center.
struct CharacterDesc {
    Vec3 center{0, 1, 0};
    float radius = 0.5f;
    float height = 2.0f;       // end to end
    float stepOffset = 0.3f;   // tallest ledge it walks up
    float slopeLimit = 45.0f;  // steepest ground, in degrees, that it walks up
    float skinWidth = 0.01f;   // gap it keeps from what it touches
    int layer = 0;
};

enum CollisionFlags : std::uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Everything taken out: the world is as a new one (its ids start again at 1), but keeps
    // the memory it grew, so the next scene is put into it quickly.
    void clear();

    void setGravity(Vec3 gravity);
    Vec3 gravity() const;

    // --- layers: which layer pairs collide (all of them at first); queries ignore this ---
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // --- bodies: position and rotation are those of the body's object ---
    BodyId addBody(const BodyDesc& desc, Vec3 position, Quat rotation);
    // Its colliders stay where they are, as static colliders.
    void removeBody(BodyId body);
    bool hasBody(BodyId body) const;

    // A teleport: no velocity is derived from it; the body wakes up.
    void setPose(BodyId body, Vec3 position, Quat rotation);
    // Kinematic bodies: the pose to reach during the next step, moving (and pushing) on the way.
    void movePose(BodyId body, Vec3 position, Quat rotation);
    Vec3 position(BodyId body) const;
    Quat rotation(BodyId body) const;
    Vec3 velocity(BodyId body) const;
    void setVelocity(BodyId body, Vec3 velocity);
    Vec3 angularVelocity(BodyId body) const;  // rad/s
    void setAngularVelocity(BodyId body, Vec3 velocity);
    Vec3 centerOfMass(BodyId body) const;  // in world space
    // Velocity of the body's material at a world point.
    Vec3 pointVelocity(BodyId body, Vec3 point) const;

    void setMass(BodyId body, float mass);
    void setDrag(BodyId body, float drag);
    void setAngularDrag(BodyId body, float drag);
    void setUseGravity(BodyId body, bool useGravity);
    void setKinematic(BodyId body, bool kinematic);
    void setConstraints(BodyId body, std::uint32_t constraints);
    void setMaxAngularVelocity(BodyId body, float maxVelocity);

    // Forces in world axes; the Relative ones in the body's own axes.
    void addForce(BodyId body, Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(BodyId body, Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(BodyId body, Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(BodyId body, Vec3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(BodyId body, Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // Pushes away from `center`, fading linearly to nothing at `radius` (0: no fading), measured
    // to the nearest point of the body's bounds. The blast centre is lowered by upwardsModifier,
    // which throws bodies upwards.
    void addExplosionForce(BodyId body, float force, Vec3 center, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    bool isSleeping(BodyId body) const;
    void sleep(BodyId body);
    void wakeUp(BodyId body);

    // --- colliders ---
    // Without a body, position and rotation are in world space; with one, relative to the
    // body's object.
    ColliderId addCollider(const ColliderDesc& desc, Vec3 position, Quat rotation, BodyId body = 0);
    // Pairs it was in vanish without exit events.
    void removeCollider(ColliderId collider);
    bool hasCollider(ColliderId collider) const;
    // A disabled collider takes part in nothing and keeps its id.
    void setColliderEnabled(ColliderId collider, bool enabled);
    void attachCollider(ColliderId collider, BodyId body, Vec3 localPosition, Quat localRotation);
    // Becomes static where it is.
    void detachCollider(ColliderId collider);
    // World pose for static colliders, local to the body for attached ones.
    void setColliderPose(ColliderId collider, Vec3 position, Quat rotation);
    void setColliderShape(ColliderId collider, const ColliderDesc& desc);
    BodyId colliderBody(ColliderId collider) const;
    // The collider's frame in world space.
    Vec3 colliderPosition(ColliderId collider) const;
    Bounds bounds(ColliderId collider) const;

    // --- joints ---
    // Holds body a to body b (to the world when b is 0) in the pose they have now. Removing
    // either body removes its joints.
    JointId addFixedJoint(BodyId a, BodyId b = 0);
    void removeJoint(JointId joint);
    bool hasJoint(JointId joint) const;

    // --- characters: a collider (trigger events included) that moves only when told ---
    ColliderId addCharacter(const CharacterDesc& desc, Vec3 position);
    void setCharacterDesc(ColliderId character, const CharacterDesc& desc);
    // Moves by `motion`, sliding along what it meets, climbing steps and walkable slopes.
    std::uint32_t moveCharacter(ColliderId character, Vec3 motion);
    // A teleport.
    void setCharacterPosition(ColliderId character, Vec3 position);
    Vec3 characterPosition(ColliderId character) const;
    bool characterGrounded(ColliderId character) const;

    // --- stepping ---
    void step(float dt);
    // What changed during the last step, ordered by (a, b).
    const std::vector<ContactEvent>& events() const;

    // --- queries: colliders whose layer is in layerMask; rays ignore colliders they start in ---
    bool raycast(Vec3 origin, Vec3 direction, PhysicsHit& hit, float maxDistance = INFINITY,
                 std::uint32_t layerMask = kAllLayers, bool hitTriggers = true) const;
    // Every collider along the ray, nearest first.
    std::vector<PhysicsHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                       std::uint32_t layerMask = kAllLayers,
                                       bool hitTriggers = true) const;
    // The same without the colliders `leaveOut` answers true for (a body whose colliders are
    // all left out costs the ray no exact test).
    std::vector<PhysicsHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                       bool hitTriggers, const std::function<bool(ColliderId)>& leaveOut) const;
    // Colliders touching or inside the sphere, by id.
    std::vector<ColliderId> overlapSphere(Vec3 center, float radius,
                                          std::uint32_t layerMask = kAllLayers,
                                          bool hitTriggers = true) const;
    bool checkSphere(Vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                     bool hitTriggers = true) const;

    // Triangles of the enabled static solid colliders (boxes and meshes) on the given layers,
    // in world space: the input of a navigation mesh.
    TriangleMesh staticGeometry(std::uint32_t layerMask = kAllLayers) const;

    int bodyCount() const;
    int sleepingBodyCount() const;

    // For the benchmarks: once given a clock (milliseconds), the time Bullet's own simulation
    // took, summed over the steps since; the rest of a step is the engine's.
    void timeSimulation(double (*clock)());
    double simulationMs() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mb
