#pragma once
#include "combat/droids/free_movement_motor.h"

// A wheeled droid's motor: the free motor's physics, plus wheels that roll with the ground
// covered and turn against each other when the droid turns, and the animator's "horizontal"
// and "vertical" floats (turning and speed) for its lean.
class WheelerMovementMotor : public FreeMovementMotor {
    MB_CLASS(WheelerMovementMotor, FreeMovementMotor)
public:
    float horizontalAxisScale = 0.15f;
    float verticalAxisScale = 0.33f;
    mb::Ref<mb::GameObject> rightWheel;
    mb::Ref<mb::GameObject> leftWheel;
    float wheelMoveSpeed = 1;  // degrees of wheel turn per unit driven
    float wheelTurnSpeed = 1;  // degrees of wheel turn per degree the droid turns
    mb::Vec3 oldPosition;
    float oldAngle = 0;

    void start() override;
    void update() override;
};
