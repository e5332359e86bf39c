#pragma once
#include "combat/droids/i_health.h"
#include "platform/game.h"

class DamageManager;

// A player form's health as droid weapons see it. The forms keep integer hit points (their
// DamageManager); a damage record's amount, rounded and at least 1, comes off them, so a droid's
// gun, laser, blow or blast hurts the player as the level's enemies do. Damage of 0 or less is
// ignored, as droid damage always is. The form is dead once its hit points are gone.
class FormHealth : public mb::Component, public IHealth {
    MB_CLASS(FormHealth, mb::Component)
public:
    bool Dead() const override;
    void setDead(bool dead) override { dead_ = dead; }
    void OnDamage(DamageInfo& info) override;

    // The hit points a record of `amount` takes: rounded, at least 1; 0 for none.
    static int32_t hitPointsOf(float amount);

private:
    DamageManager* hitPoints() const;
    bool dead_ = false;
};
