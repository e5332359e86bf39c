#pragma once
#include "combat/droids/damage_info.h"
#include "platform/game.h"

// What droid weapons hurt: a component that takes damage records. Found with
// getComponent<IHealth>() on the object that was hit.
class IHealth {
public:
    virtual ~IHealth() = default;
    virtual bool Dead() const = 0;
    virtual void setDead(bool dead) = 0;
    virtual void OnDamage(DamageInfo& info) = 0;
};
