/*
 * Pushes the body with an acceleration proportional to the velocity it still lacks.
 */
#include "combat/demo/demo_motor.h"

#include "platform/game.h"

using namespace mb;

void DemoMotor::fixedUpdate() {
    PhysicsBody* b = body();
    if (!b) return;
    Vec3 dv = movementDirection * walkingSpeed - b->velocity();
    // Under gravity the vertical speed is left to falling.
    if (b->useGravity()) dv.y = 0;
    b->addForce(dv * walkingSnappyness, ForceMode::Acceleration);
}

MB_REGISTER(DemoMotor) {
    c.field("walkingSpeed", &DemoMotor::walkingSpeed);
    c.field("walkingSnappyness", &DemoMotor::walkingSnappyness);
}
