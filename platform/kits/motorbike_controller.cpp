#include "platform/kits/motorbike_controller.h"

#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"

namespace mb {

void MotorbikeController::start() {
    wheels_.clear();
    Wheel front;
    front.model = frontWheel;
    front.role = "frontWheel";
    front.steers = true;
    wheels_.push_back(front);
    Wheel rear;
    rear.model = rearWheel;
    rear.role = "rearWheel";
    rear.driven = true;
    rear.spins = false;
    wheels_.push_back(rear);
    if (leanPivot) leanRest_ = leanPivot->localRotation();
    if (handlebar) handlebarRest_ = handlebar->localRotation();
    DriveController::start();
}

void MotorbikeController::stabilise(PhysicsBody& body, float) {
    // On two wheels nothing else would hold it up: a damped spring turns it back to upright
    // about its heading, leaving pitch and yaw to the road and the tyres. In the air (a jump,
    // a flight) whatever turns it is left alone.
    if (wheelsOnGround() == 0) return;
    GameObject& root = *gameObject();
    Vec3 heading = root.forward();
    float tilt = std::atan2(-dot(root.right(), Vec3::up()), dot(root.up(), Vec3::up()));
    float rate = dot(body.angularVelocity(), heading);
    body.addTorque(heading * (uprightStiffness * tilt - uprightDamping * rate), ForceMode::Acceleration);
}

void MotorbikeController::animate(float dt) {
    // The lean that balances the curve: tan(lean) = speed × rate of turn / g.
    float yawRate = 0;
    if (PhysicsBody* b = body()) yawRate = dot(b->angularVelocity(), gameObject()->up());
    float speed = currentSpeed / 3.6f;
    float wanted = std::atan(speed * yawRate / 9.81f) * kRad2Deg;
    wanted = clamp(wanted, -maxLean, maxLean);
    lean_ = moveTowards(lean_, wanted, leanSpeed * dt);
    if (leanPivot) leanPivot->setLocalRotation(leanRest_ * Quat::angleAxis(-lean_, Vec3::forward()));
    if (handlebar) handlebar->setLocalRotation(handlebarRest_ * Quat::angleAxis(steer(), Vec3::up()));
}

MB_REGISTER(MotorbikeController) {
    c.field("frontWheel", &MotorbikeController::frontWheel);
    c.field("rearWheel", &MotorbikeController::rearWheel);
    c.field("leanPivot", &MotorbikeController::leanPivot);
    c.field("handlebar", &MotorbikeController::handlebar);
    c.field("maxLean", &MotorbikeController::maxLean);
    c.field("leanSpeed", &MotorbikeController::leanSpeed);
    c.field("uprightStiffness", &MotorbikeController::uprightStiffness);
    c.field("uprightDamping", &MotorbikeController::uprightDamping);
    c.property("lean", &MotorbikeController::lean);
}

MB_REGISTER(MotorbikeCamera) {}

}  // namespace mb
