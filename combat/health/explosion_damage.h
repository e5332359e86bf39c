#pragma once
#include "platform/game.h"

// The damage of an explosion: on each appearance, `amount` to every hit-point manager whose
// object has a collider within `radius` of the blast, each once.
class ExplosionDamage : public mb::Component {
    MB_CLASS(ExplosionDamage, mb::Component)
public:
    float radius = 4;
    float amount = 50;

    void onEnable() override;
};
