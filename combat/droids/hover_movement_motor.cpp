/*
 * Turns the direction set by the behaviours into accelerations on the droid's body at each physics
 * step. fixedUpdate pulls the velocity toward a target, lets steer handle rotation when turn is
 * set, and pushes up while touching_ holds a collider. The collision callbacks keep touching_
 * current between steps.
 */
#include "combat/droids/hover_movement_motor.h"

#include <algorithm>
#include <cmath>

#include "combat/droids/ai.h"
#include "platform/game.h"

using namespace mb;

namespace {
constexpr float kRadians = 3.14159265f / 180;
constexpr float kMaxBank = 35;  // degrees
}  // namespace

AI* HoverMovementMotor::ai() {
    if (!ai_) ai_ = getComponentInChildren<AI>(true);
    return ai_;
}

void HoverMovementMotor::fixedUpdate() {
    AI* brain = ai();
    PhysicsBody* b = body();
    if (!brain || !b || !brain->IsReady()) return;
    const float dt = Time::deltaTime();
    Vec3 target = movementDirection * flyingSpeed;
    // The ray starts at the centre of mass, so hoverHeight is measured from there and not from the
    // droid's underside.
    if (Physics::raycast(b->worldCenterOfMass(), Vec3::down(), hoverHeight)) target += Vec3::up() * (dt * flyingSpeed);
    // The push is proportional to the velocity error: at rest, wanting 5 with a snappyness of 2,
    // the droid accelerates at 10, and less as it nears the target. A zero direction therefore
    // brakes it and also works against falling.
    b->addForce((target - b->velocity()) * flyingSnappyness, ForceMode::Acceleration);
    if (turn) steer(*b);
    // A collider destroyed or disabled during contact may bring no exit callback, and its stale
    // entry would keep the droid rising.
    std::erase_if(touching_, [](const Ref<Collider>& c) { return !c || !c->isActiveAndEnabled(); });
    // With a step of 0.02 s this adds 1 unit per second upward per step, however many colliders
    // are touched.
    if (!touching_.empty()) b->setVelocity(b->velocity() + Vec3::up() * (dt * 50));
}

// Yaw toward the facing direction at no more than turningSpeed, and a lean about the forward
// axis that follows the sideways motion; the lean also keeps the droid upright.
void HoverMovementMotor::steer(PhysicsBody& b) {
    GameObject& self = *gameObject();
    const Vec3 facing = facingDirection == Vec3::zero() ? movementDirection : facingDirection;
    const Vec3 w = b.angularVelocity();
    float wantedYaw = 0;
    // A facing that is zero or vertical has no heading; wantedYaw then stays 0 and the present yaw
    // is braked.
    if (Vec3{facing.x, 0, facing.z}.sqrMagnitude() > 1e-8f) {
        const Vec3 forward = self.forward();
        const float a = signedAngle(Vec3{forward.x, 0, forward.z}, Vec3{facing.x, 0, facing.z}, Vec3::up());
        // A heading 90 degrees off gives 1.57 × 3 = 4.7 radians per second, which the default
        // turningSpeed cuts to 3.
        wantedYaw = std::clamp(a * kRadians * turningSnappyness, -turningSpeed, turningSpeed);
    }
    const float sideways = dot(b.velocity(), self.right());
    // Drifting right at 2 units per second with bankingAmount 1 gives -16 degrees; the limit of 35
    // is reached at about 4.4.
    const float bank = std::clamp(-sideways * bankingAmount * 8, -kMaxBank, kMaxBank);
    const Vec3 flatForward = Vec3{self.forward().x, 0, self.forward().z}.normalized();
    const Vec3 wantedUp = flatForward == Vec3::zero() ? Vec3::up() : Quat::angleAxis(bank, flatForward) * Vec3::up();
    // The turn that brings the droid's up axis onto the wanted one, less its present tumbling.
    const Vec3 level = cross(self.up(), wantedUp) * (turningSnappyness * 4);
    const Vec3 tumbling{w.x, 0, w.z};
    Vec3 accel = level - tumbling * turningSnappyness;
    // Replaces whatever the levelling put into y, so that yaw follows the wanted rate alone.
    accel.y = (wantedYaw - w.y) * turningSnappyness;
    b.addTorque(accel, ForceMode::Acceleration);
}

void HoverMovementMotor::onCollisionEnter(const Collision& collision) {
    // Colliders with a body are left out, so only static geometry makes the droid bounce.
    if (collision.body || !collision.collider) return;
    for (auto& c : touching_)
        if (c.get() == collision.collider) return;
    touching_.push_back(collision.collider);
}

void HoverMovementMotor::onCollisionExit(const Collision& collision) {
    std::erase_if(touching_, [&](const Ref<Collider>& c) { return !c || c.get() == collision.collider; });
}

MB_REGISTER(HoverMovementMotor) {
    c.field("hoverHeight", &HoverMovementMotor::hoverHeight);
    c.field("flyingSpeed", &HoverMovementMotor::flyingSpeed);
    c.field("flyingSnappyness", &HoverMovementMotor::flyingSnappyness);
    c.field("turn", &HoverMovementMotor::turn);
    c.field("turningSpeed", &HoverMovementMotor::turningSpeed);
    c.field("turningSnappyness", &HoverMovementMotor::turningSnappyness);
    c.field("bankingAmount", &HoverMovementMotor::bankingAmount);
    c.property("touchingStatic", &HoverMovementMotor::touchingStatic);
}
