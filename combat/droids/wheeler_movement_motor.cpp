/*
 * Turns the wheels from what the body really did, not from what it was told to do: each ready
 * frame compares position and yaw with those stored on the last one. The animator's floats come
 * from the physics body instead.
 */
#include "combat/droids/wheeler_movement_motor.h"

#include "combat/droids/ai.h"
#include "platform/game.h"

using namespace mb;

// Seeds the stored pose, so the first update doesn't measure from the origin.
void WheelerMovementMotor::start() {
    oldPosition = gameObject()->position();
    oldAngle = gameObject()->eulerAngles().y;
}

void WheelerMovementMotor::update() {
    AI* brain = ai();
    if (!brain || !brain->IsReady()) return;
    GameObject& self = *gameObject();
    const Vec3 forward = self.forward();
    const Vec3 moved = self.position() - oldPosition;
    // Keeps only the part of the move along the droid's facing, so sideways sliding doesn't roll
    // the wheels. A move of (3, 0, 4) facing (0, 0, 1) leaves (0, 0, 4).
    const Vec3 m = forward * dot(moved, forward);
    // magnitude() loses the sign, so driving backward is restored here as a negative roll.
    const float s = angle(m, forward) > 90 ? -1.0f : 1.0f;
    const float yaw = self.eulerAngles().y;
    const float t = yaw - oldAngle;  // no wrap-around: a turn through north spins the wheels once
    const float roll = s * m.magnitude() * wheelMoveSpeed;
    // Turning on the spot by 10 degrees at wheelTurnSpeed 1 gives -10 on the right wheel and +10
    // on the left.
    if (rightWheel) rightWheel->rotate({roll - t * wheelTurnSpeed, 0, 0});
    if (leftWheel) leftWheel->rotate({roll + t * wheelTurnSpeed, 0, 0});
    oldAngle = yaw;
    oldPosition = self.position();
    if (Animator* a = animator()) {
        PhysicsBody* b = body();
        a->setFloat("horizontal", b ? b->angularVelocity().y * horizontalAxisScale : 0);
        a->setFloat("vertical", b ? b->velocity().magnitude() * verticalAxisScale : 0);
    }
}

MB_REGISTER(WheelerMovementMotor) {
    c.field("horizontalAxisScale", &WheelerMovementMotor::horizontalAxisScale);
    c.field("verticalAxisScale", &WheelerMovementMotor::verticalAxisScale);
    c.field("rightWheel", &WheelerMovementMotor::rightWheel);
    c.field("leftWheel", &WheelerMovementMotor::leftWheel);
    c.field("wheelMoveSpeed", &WheelerMovementMotor::wheelMoveSpeed);
    c.field("wheelTurnSpeed", &WheelerMovementMotor::wheelTurnSpeed);
    c.field("oldPosition", &WheelerMovementMotor::oldPosition);
    c.field("oldAngle", &WheelerMovementMotor::oldAngle);
}
