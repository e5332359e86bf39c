#pragma once
#include "platform/game.h"

// A droid's weapon as its behaviours drive it: is the target in range, fire, aim at it.
class IWeapon {
public:
    virtual ~IWeapon() = default;
    virtual float getFov() const = 0;
    virtual float getRangeMin() const = 0;
    virtual float getRangeMax() const = 0;
    virtual bool CanFire() = 0;
    virtual bool IsInRange(mb::GameObject* target) = 0;
    virtual void Fire() = 0;
    virtual void Seek(mb::GameObject* target) = 0;
};
