/*
 * Keeps a rigid body's settings and passes changes on to the scene's physics world while the body
 * is in it. Enabling hands the body to PhysicsScene and disabling takes it out; in between, id_
 * names it in the world and liveWorld decides where every call goes. Settings are written to desc_
 * first and then forwarded, so they outlast the body's time in the world. Velocities live in one
 * place at a time: the world while live, the fields otherwise. Forces and sleep calls have no
 * stored form and do nothing while the body is out.
 */
#include "platform/physics/physics_body.h"

#include <algorithm>

#include "platform/core/class_builder.h"
#include "platform/physics/physics_scene.h"

namespace mb {

// A body disabled before it is destroyed comes through removeBody twice, so that call must accept
// a body already taken out.
PhysicsBody::~PhysicsBody() { PhysicsScene::removeBody(*this); }

void PhysicsBody::onEnable() { PhysicsScene::addBody(*this); }

void PhysicsBody::onDisable() {
    PhysicsScene::removeBody(*this);
    // The setters fill these only while the body is out, as the speed to start with; cleared here,
    // they cannot launch it again on the next enable.
    velocity_ = angularVelocity_ = {};
}

// Setters keep the description (for the next time the body goes live) and tell physics when
// the body is live.
PhysicsWorld* PhysicsBody::liveWorld() const { return id_ ? PhysicsScene::existing() : nullptr; }

Vec3 PhysicsBody::velocity() const {
    if (PhysicsWorld* w = liveWorld()) return w->velocity(id_);
    return velocity_;
}

// A live kinematic body ignores the new velocity, and it is not stored either. A nonzero velocity
// wakes a sleeping body; zero does not.
void PhysicsBody::setVelocity(Vec3 v) {
    if (PhysicsWorld* w = liveWorld())
        w->setVelocity(id_, v);
    else
        velocity_ = v;
}

Vec3 PhysicsBody::angularVelocity() const {
    if (PhysicsWorld* w = liveWorld()) return w->angularVelocity(id_);
    return angularVelocity_;
}

void PhysicsBody::setAngularVelocity(Vec3 v) {
    if (PhysicsWorld* w = liveWorld())
        w->setAngularVelocity(id_, v);
    else
        angularVelocity_ = v;
}

void PhysicsBody::setMass(float mass) {
    // Bullet takes a mass of zero to mean an immovable body, hence the tiny floor.
    desc_.mass = std::max(mass, 1e-6f);
    if (PhysicsWorld* w = liveWorld()) w->setMass(id_, desc_.mass);
}

void PhysicsBody::setDrag(float drag) {
    desc_.drag = std::max(drag, 0.0f);
    if (PhysicsWorld* w = liveWorld()) w->setDrag(id_, desc_.drag);
}

void PhysicsBody::setAngularDrag(float drag) {
    desc_.angularDrag = std::max(drag, 0.0f);
    if (PhysicsWorld* w = liveWorld()) w->setAngularDrag(id_, desc_.angularDrag);
}

void PhysicsBody::setUseGravity(bool use) {
    desc_.useGravity = use;
    if (PhysicsWorld* w = liveWorld()) w->setUseGravity(id_, use);
}

void PhysicsBody::setKinematic(bool kinematic) {
    desc_.isKinematic = kinematic;
    if (PhysicsWorld* w = liveWorld()) w->setKinematic(id_, kinematic);
}

void PhysicsBody::setConstraints(std::uint32_t constraints) {
    desc_.constraints = constraints & kFreezeAll;
    if (PhysicsWorld* w = liveWorld()) w->setConstraints(id_, desc_.constraints);
}

// Unfreezing clears all three rotation bits, even if only one was set; frozen position axes stay
// as they are.
void PhysicsBody::setFreezeRotation(bool freeze) {
    setConstraints(freeze ? desc_.constraints | kFreezeRotation : desc_.constraints & ~std::uint32_t(kFreezeRotation));
}

void PhysicsBody::setMaxAngularVelocity(float limit) {
    // The world applies the limit after each step by scaling the spin, which keeps its axis: at a
    // limit of 7, a spin of 14 is halved.
    desc_.maxAngularVelocity = std::max(limit, 0.0f);
    if (PhysicsWorld* w = liveWorld()) w->setMaxAngularVelocity(id_, desc_.maxAngularVelocity);
}

Vec3 PhysicsBody::position() const {
    if (PhysicsWorld* w = liveWorld()) return w->position(id_);
    return gameObject()->position();
}

Quat PhysicsBody::rotation() const {
    if (PhysicsWorld* w = liveWorld()) return w->rotation(id_);
    return gameObject()->rotation();
}

Vec3 PhysicsBody::worldCenterOfMass() const {
    if (PhysicsWorld* w = liveWorld()) return w->centerOfMass(id_);
    return gameObject()->position();
}

// Includes the spin around the centre of mass. While the body is out this is zero, even if a
// starting velocity is stored.
Vec3 PhysicsBody::pointVelocity(Vec3 point) const {
    if (PhysicsWorld* w = liveWorld()) return w->pointVelocity(id_, point);
    return {};
}

// Acceleration and VelocityChange are multiplied by the mass, so 10 on a body of mass 2 is applied
// as 20 and the effect does not depend on mass. Kinematic bodies ignore forces.
void PhysicsBody::addForce(Vec3 force, ForceMode mode) { if (PhysicsWorld* w = liveWorld()) w->addForce(id_, force, mode); }
void PhysicsBody::addRelativeForce(Vec3 force, ForceMode mode) { if (PhysicsWorld* w = liveWorld()) w->addRelativeForce(id_, force, mode); }
void PhysicsBody::addTorque(Vec3 torque, ForceMode mode) { if (PhysicsWorld* w = liveWorld()) w->addTorque(id_, torque, mode); }
void PhysicsBody::addRelativeTorque(Vec3 torque, ForceMode mode) { if (PhysicsWorld* w = liveWorld()) w->addRelativeTorque(id_, torque, mode); }
void PhysicsBody::addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (PhysicsWorld* w = liveWorld()) w->addForceAtPosition(id_, force, position, mode);
}
// Distance is measured to the nearest point of the body's bounding box: force 100 and radius 10 at
// distance 4 give 100 * (1 - 0.4) = 60. A positive upwardsModifier lowers the point the push comes
// from, which tilts it upwards.
void PhysicsBody::addExplosionForce(float force, Vec3 center, float radius, float upwardsModifier, ForceMode mode) {
    if (PhysicsWorld* w = liveWorld()) w->addExplosionForce(id_, force, center, radius, upwardsModifier, mode);
}

bool PhysicsBody::isSleeping() const {
    if (PhysicsWorld* w = liveWorld()) return w->isSleeping(id_);
    return false;
}
// Also zeroes both velocities, so a later wakeUp does not resume the old motion.
void PhysicsBody::sleep() { if (PhysicsWorld* w = liveWorld()) w->sleep(id_); }
void PhysicsBody::wakeUp() { if (PhysicsWorld* w = liveWorld()) w->wakeUp(id_); }

}  // namespace mb

using mb::PhysicsBody;
MB_REGISTER(PhysicsBody) {
    c.property("mass", &PhysicsBody::mass, &PhysicsBody::setMass);
    c.property("drag", &PhysicsBody::drag, &PhysicsBody::setDrag);
    c.property("angularDrag", &PhysicsBody::angularDrag, &PhysicsBody::setAngularDrag);
    c.property("useGravity", &PhysicsBody::useGravity, &PhysicsBody::setUseGravity);
    c.property("isKinematic", &PhysicsBody::isKinematic, &PhysicsBody::setKinematic);
    // Before constraints, so that a copy takes the exact bits last.
    c.property("freezeRotation", &PhysicsBody::freezeRotation, &PhysicsBody::setFreezeRotation);
    // With only one rotation axis frozen, freezeRotation reads false, and setting that clears the
    // axis; this line then puts it back.
    c.property("constraints", &PhysicsBody::constraints, &PhysicsBody::setConstraints);
    c.property("maxAngularVelocity", &PhysicsBody::maxAngularVelocity, &PhysicsBody::setMaxAngularVelocity);
    c.property("velocity", &PhysicsBody::velocity, &PhysicsBody::setVelocity);
    c.property("angularVelocity", &PhysicsBody::angularVelocity, &PhysicsBody::setAngularVelocity);
    c.property("position", &PhysicsBody::position);
    c.property("isSleeping", &PhysicsBody::isSleeping);
    c.op("AddForce", &PhysicsBody::addForce);
    c.op("AddTorque", &PhysicsBody::addTorque);
    c.op("Sleep", &PhysicsBody::sleep);
    c.op("WakeUp", &PhysicsBody::wakeUp);
}
