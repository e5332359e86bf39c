#pragma once
#include "combat/droids/ai_behaviour.h"

// A hovering droid's attack: flies at the player, slows to a halt just short of it, and fires
// whenever the player is within its weapon's reach.
class HoverAttackMoveController : public AIBehaviour {
    MB_CLASS(HoverAttackMoveController, AIBehaviour)
public:
    float targetDistanceMin = 0.3f;

    void update() override;
};
