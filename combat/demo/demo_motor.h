#pragma once
#include "combat/droids/movement_motor.h"

// The test player's motor: each physics step it pulls the body's horizontal velocity toward
// movementDirection × walkingSpeed. It never turns the body.
class DemoMotor : public MovementMotor {
    MB_CLASS(DemoMotor, MovementMotor)
public:
    float walkingSpeed = 5;
    float walkingSnappyness = 50;

    void fixedUpdate() override;
};
