#pragma once
// The engine's side of the scene's physics: the one PhysicsWorld of the loaded scene, which
// component owns which id, and the step with its transform sync and contact callbacks.
// The physics components call it as they go live and change; game code uses physics.h.
#include <cstdint>

#include "platform/math/vec.h"
#include "platform/physics/physics_world.h"

namespace mb {

class CharacterController;
class Collider;
class Joint;
class PhysicsBody;
struct ContactEvent;

struct PhysicsScene {
    // The loaded scene's world, made on first use (and dropped when the scene is torn down).
    static PhysicsWorld& world();
    static PhysicsWorld* existing();

    static void addCollider(Collider& collider);
    static void removeCollider(Collider& collider);
    static void reshapeCollider(Collider& collider);
    static void addBody(PhysicsBody& body);
    static void removeBody(PhysicsBody& body);
    static void addJoint(Joint& joint);
    static void removeJoint(Joint& joint);
    static std::uint32_t moveCharacter(CharacterController& character, Vec3 motion);

    static Collider* collider(ColliderId id);
    static PhysicsBody* body(BodyId id);

    // Objects moved by code since the last step carry their bodies and colliders along now.
    static void syncTransforms();
    // One physics step: objects moved by code to physics, the simulation, simulated poses back
    // to the objects, then the contact callbacks.
    static void step(float dt);
    // Forgets the world and every id in it (scene teardown).
    static void reset();

private:
    static PhysicsBody* nearestBody(const Collider& collider);
    static void attach(Collider& collider, PhysicsBody& body);
    static void detach(Collider& collider);
    static void resolve(Collider& collider);
    static void hold(Joint& joint);
    static void syncAfterStep();
    static void writePose(PhysicsBody& body);
    static void deliver(const ContactEvent& event);
    static void compact();
};

}  // namespace mb
