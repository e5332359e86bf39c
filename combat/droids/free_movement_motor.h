#pragma once
#include "combat/droids/movement_motor.h"

class AI;

// A walking or driving droid's motor: each physics step it pulls the body's velocity toward
// movementDirection × walkingSpeed (mass-independent, so light and heavy droids respond alike)
// and turns it about the vertical toward its facing direction. Nothing happens until the droid
// is ready.
class FreeMovementMotor : public MovementMotor {
    MB_CLASS(FreeMovementMotor, MovementMotor)
public:
    float walkingSpeed = 5;
    float walkingSnappyness = 50;
    float turningSmoothing = 0.3f;
    bool stopOnTurning = false;

    void fixedUpdate() override;
    void onDisable() override;

protected:
    AI* ai();
    mb::Animator* animator();
    // The horizontal push and the turn of one physics step.
    void drive(mb::PhysicsBody& body);

private:
    mb::Ref<AI> ai_;
    mb::Ref<mb::Animator> animator_;
    bool lookedUp_ = false;
};
