#pragma once
#include "platform/game.h"

// The damage of an explosion: on each appearance, `amount` to everything whose object has a
// collider within `radius` of the blast, each once: as an explosion's damage record to a health
// that takes them (a droid, a player form), else to its hit-point managers.
class ExplosionDamage : public mb::Component {
    MB_CLASS(ExplosionDamage, mb::Component)
public:
    float radius = 4;
    float amount = 50;

    void onEnable() override;
};
