/*
 * Looks up the body that the motors push, trying again while none is found, and registers the
 * three steering vectors.
 */
#include "combat/droids/movement_motor.h"

using namespace mb;

PhysicsBody* MovementMotor::body() {
    if (!body_) body_ = getComponent<PhysicsBody>();
    return body_;
}

MB_REGISTER(MovementMotor) {
    c.field("movementDirection", &MovementMotor::movementDirection);
    c.field("movementTarget", &MovementMotor::movementTarget);
    c.field("facingDirection", &MovementMotor::facingDirection);
}
