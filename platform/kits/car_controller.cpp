/*
 * Lists the four wheels for DriveController to work on and adds an anti-roll force in each physics
 * step. Wheels are stored left then right, axle by axle, and stabilise pairs them by index, so the
 * order of the list matters. The list must be full before the base start runs, which records each
 * wheel's rest pose.
 */
#include "platform/kits/car_controller.h"

#include "platform/core/class_builder.h"
#include "platform/physics/physics_body.h"

namespace mb {

void CarController::start() {
    // A second start would otherwise append four more wheels.
    wheels_.clear();
    auto add = [&](const Ref<GameObject>& model, const char* role, bool steers) {
        Wheel w;
        w.model = model;
        w.role = role;
        w.steers = steers;
        w.driven = true;
        wheels_.push_back(w);
    };
    add(frontLeftWheel, "frontLeftWheel", true);
    add(frontRightWheel, "frontRightWheel", true);
    add(rearLeftWheel, "rearLeftWheel", false);
    add(rearRightWheel, "rearRightWheel", false);
    DriveController::start();
}

void CarController::stabilise(PhysicsBody& body, float) {
    const Vec3 up = gameObject()->up();
    for (size_t axle = 0; axle + 1 < wheels_.size(); axle += 2) {
        Wheel& left = wheels_[axle];
        Wheel& right = wheels_[axle + 1];
        if (!left.grounded && !right.grounded) continue;
        // The more compressed side is pushed up, the other pulled down by the same force.
        float push = antiRoll * (left.length - right.length);
        // With lengths 0.15 left and 0.25 right, push is 8000 * -0.1 = -800: the right is pulled
        // down by 800 N, the left pushed up.
        if (right.grounded) body.addForceAtPosition(up * push, right.contact);
        if (left.grounded) body.addForceAtPosition(up * -push, left.contact);
    }
}

MB_REGISTER(CarController) {
    c.field("frontLeftWheel", &CarController::frontLeftWheel);
    c.field("frontRightWheel", &CarController::frontRightWheel);
    c.field("rearLeftWheel", &CarController::rearLeftWheel);
    c.field("rearRightWheel", &CarController::rearRightWheel);
    c.field("antiRoll", &CarController::antiRoll);
}

MB_REGISTER(CarCamera) {}

}  // namespace mb
