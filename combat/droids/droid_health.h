#pragma once
#include "combat/droids/health.h"

class AI;

// A droid's health: a droid that is not awake and ready ignores blows; a ready one takes them
// and turns on its attacker; a dead one leaves its debris in its place.
class DroidHealth : public Health {
    MB_CLASS(DroidHealth, Health)
public:
    mb::Ref<mb::GameObject> debris;  // the debris template, with a DroidDestroyer

    void OnDamage(DamageInfo& info) override;
    void OnDeath() override;

private:
    AI* ai();
    mb::Ref<AI> ai_;
};
