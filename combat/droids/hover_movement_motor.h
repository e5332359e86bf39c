#pragma once
#include <vector>

#include "combat/droids/movement_motor.h"

class AI;

// A hovering droid's motor: flies toward movementDirection × flyingSpeed, lifted while the
// ground is within hoverHeight below it, and, with `turn`, turns toward where it faces and banks
// into sideways motion. Touching the ground or a wall (a collider without a body) bounces it up.
// Its body should not use gravity: the motor holds it in the air.
class HoverMovementMotor : public MovementMotor {
    MB_CLASS(HoverMovementMotor, MovementMotor)
public:
    float hoverHeight = 1.2f;
    float flyingSpeed = 5;
    float flyingSnappyness = 2;
    bool turn = false;
    float turningSpeed = 3;  // fastest turn, radians per second
    float turningSnappyness = 3;
    float bankingAmount = 1;

    void fixedUpdate() override;
    void onCollisionEnter(const mb::Collision& collision) override;
    void onCollisionExit(const mb::Collision& collision) override;

    // Whether it touches a collider without a body now.
    bool touchingStatic() const { return !touching_.empty(); }

private:
    AI* ai();
    void steer(mb::PhysicsBody& body);
    mb::Ref<AI> ai_;
    std::vector<mb::Ref<mb::Collider>> touching_;
};
