#pragma once
#include "combat/droids/i_movement_motor.h"
#include "platform/game.h"

// The base of the physics motors: the directions the behaviours set, and the body they push.
class MovementMotor : public mb::Component, public IMovementMotor {
    MB_CLASS(MovementMotor, mb::Component)
public:
    mb::Vec3 movementDirection;
    mb::Vec3 movementTarget;
    mb::Vec3 facingDirection;

    mb::Vec3 getMovementDirection() const override { return movementDirection; }
    void setMovementDirection(mb::Vec3 d) override { movementDirection = d; }
    mb::Vec3 getMovementTarget() const override { return movementTarget; }
    void setMovementTarget(mb::Vec3 t) override { movementTarget = t; }
    mb::Vec3 getFacingDirection() const override { return facingDirection; }
    void setFacingDirection(mb::Vec3 d) override { facingDirection = d; }

    // The body on this object, found on first use.
    mb::PhysicsBody* body();

private:
    mb::Ref<mb::PhysicsBody> body_;
};
