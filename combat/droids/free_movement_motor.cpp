/*
 * Drives a droid's body in each physics step from its movement and facing directions. fixedUpdate
 * does nothing until the AI is ready; then drive corrects the velocity by a force but sets the
 * spin about the vertical directly. Disabling the motor stops the body at once.
 */
#include "combat/droids/free_movement_motor.h"

#include "combat/droids/ai.h"
#include "platform/game.h"

using namespace mb;

AI* FreeMovementMotor::ai() {
    if (!ai_) ai_ = getComponentInChildren<AI>(true);
    return ai_;
}

Animator* FreeMovementMotor::animator() {
    // The flag, not the pointer, marks the search as done, so an object without an Animator is
    // searched only once.
    if (!lookedUp_) {
        lookedUp_ = true;
        animator_ = getComponent<Animator>();
    }
    return animator_;
}

void FreeMovementMotor::fixedUpdate() {
    AI* brain = ai();
    PhysicsBody* b = body();
    if (!brain || !b || !brain->IsReady()) return;
    drive(*b);
}

void FreeMovementMotor::drive(PhysicsBody& b) {
    // The push grows with the missing velocity: wanting 5, moving at 3 and with a snappyness of
    // 50, the acceleration is 100.
    Vec3 dv = movementDirection * walkingSpeed - b.velocity();
    // Under gravity the vertical part is dropped, so the push does not fight the fall.
    if (b.useGravity()) dv.y = 0;
    // A droid spinning fast (3 radians a second or more) may be told to stop pushing meanwhile.
    if (!(stopOnTurning && b.angularVelocity().sqrMagnitude() >= 9))
        b.addForce(dv * walkingSnappyness, ForceMode::Acceleration);

    const Vec3 facing = facingDirection == Vec3::zero() ? movementDirection : facingDirection;
    if (facing == Vec3::zero()) {
        b.setAngularVelocity(Vec3::zero());
        return;
    }
    const Vec3 forward = gameObject()->forward();
    const float turn = signedAngle(Vec3{forward.x, 0, forward.z}, Vec3{facing.x, 0, facing.z}, Vec3::up());
    b.setAngularVelocity(Vec3::up() * (turn * turningSmoothing));
}

void FreeMovementMotor::onDisable() {
    if (PhysicsBody* b = body()) {
        b->setVelocity(Vec3::zero());
        b->setAngularVelocity(Vec3::zero());
    }
}

MB_REGISTER(FreeMovementMotor) {
    c.field("walkingSpeed", &FreeMovementMotor::walkingSpeed);
    c.field("walkingSnappyness", &FreeMovementMotor::walkingSnappyness);
    c.field("turningSmoothing", &FreeMovementMotor::turningSmoothing);
    c.field("stopOnTurning", &FreeMovementMotor::stopOnTurning);
}
