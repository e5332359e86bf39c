#pragma once
// A rigid body: makes its object (and the colliders on it and below it that have no nearer
// body) move under gravity, forces and contacts.
//
// A kinematic body is moved only by its object: code moves the object and the body follows,
// pushing dynamic bodies on the way. A dynamic body moves its object after each physics step;
// code that moves the object puts the body there (keeping its velocity). Angular values are in
// radians per second; forces in world axes unless named relative.
//
// Values set while the body is not live (a template, an inactive object) apply when it goes
// live; a body switched off and on again starts at rest.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/physics/physics_world.h"

namespace mb {

class Collider;

class PhysicsBody : public Component {
    MB_CLASS(PhysicsBody, Component)
public:
    ~PhysicsBody() override;

    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 velocity);
    float mass() const { return desc_.mass; }
    void setMass(float mass);
    float drag() const { return desc_.drag; }
    void setDrag(float drag);
    float angularDrag() const { return desc_.angularDrag; }
    void setAngularDrag(float drag);
    bool useGravity() const { return desc_.useGravity; }
    void setUseGravity(bool use);
    bool isKinematic() const { return desc_.isKinematic; }
    void setKinematic(bool kinematic);
    // BodyConstraints bits.
    std::uint32_t constraints() const { return desc_.constraints; }
    void setConstraints(std::uint32_t constraints);
    // All three rotation axes frozen.
    bool freezeRotation() const { return (desc_.constraints & kFreezeRotation) == kFreezeRotation; }
    void setFreezeRotation(bool freeze);
    float maxAngularVelocity() const { return desc_.maxAngularVelocity; }
    void setMaxAngularVelocity(float limit);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    Vec3 pointVelocity(Vec3 worldPoint) const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // Pushes away from `center`, fading to nothing at `radius` (0: no fading).
    void addExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // Whether the body is in the scene's physics now.
    bool inPhysics() const { return id_ != 0; }

    void onEnable() override;
    void onDisable() override;

private:
    friend struct PhysicsScene;
    PhysicsWorld* liveWorld() const;

    BodyDesc desc_;
    Vec3 velocity_, angularVelocity_;  // while not live

    // --- kept by PhysicsScene while live ---
    BodyId id_ = 0;
    int slot_ = -1;
    bool awake_ = true;            // not asleep after the last step
    bool changed_ = false;         // its object was heard of since the last step
    std::vector<Collider*> attached_;
    Vec3 lastPosition_;            // the object's world pose as physics last saw it
    Quat lastRotation_;
};

}  // namespace mb

#include "platform/reflect/named_enum.h"

MB_NAMED_ENUM(mb::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")
