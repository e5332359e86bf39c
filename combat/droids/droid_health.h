#pragma once
#include "combat/droids/health.h"

class AI;
class DamageManager;

// A droid's health: a droid that is not awake and ready ignores blows; a ready one takes them
// and turns on its attacker; a dead one leaves its debris in its place.
//
// A droid that is a level's counted target also carries the level's integer hit points (a
// DamageManager beside this): then a blow's amount, rounded and at least 1, comes off those
// hit points instead, and the level's kill accounting puts the wreck in the droid's place when
// they are gone. The level's own weapons hit with the message ApplyDamage: the DamageManager
// takes such a hit itself, and this shows it and turns the droid on the player; a droid without
// hit points takes it as a blow of that amount. A droid not yet ready takes no harm from it
// here, but turns on the player all the same, so a droid shot from afar does not stand idle.
class DroidHealth : public Health {
    MB_CLASS(DroidHealth, Health)
public:
    mb::Ref<mb::GameObject> debris;  // the debris template, with a DroidDestroyer

    void OnDamage(DamageInfo& info) override;
    void OnDeath() override;

    void ApplyDamage(int32_t damage);

private:
    AI* ai();
    DamageManager* hitPoints() const;
    // The droid turns on its attacker, unless the blow took it away.
    void turnOnAttacker(AI& brain);
    mb::Ref<AI> ai_;
};
