#pragma once
#include "platform/game.h"

// How a droid's behaviours steer it: the way to move and the way to face, in world space. The
// motor turns them into forces on the droid's body.
class IMovementMotor {
public:
    virtual ~IMovementMotor() = default;
    virtual mb::Vec3 getMovementDirection() const = 0;
    virtual void setMovementDirection(mb::Vec3 direction) = 0;
    virtual mb::Vec3 getMovementTarget() const = 0;
    virtual void setMovementTarget(mb::Vec3 target) = 0;
    virtual mb::Vec3 getFacingDirection() const = 0;
    virtual void setFacingDirection(mb::Vec3 direction) = 0;
};
