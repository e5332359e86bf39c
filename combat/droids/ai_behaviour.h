#pragma once
#include "combat/droids/ai.h"
#include "combat/droids/ai_sight.h"
#include "platform/game.h"

// The base of a droid's behaviours: what a behaviour reaches through its brain.
class AIBehaviour : public mb::Component {
    MB_CLASS(AIBehaviour, mb::Component)
public:
    // The AI on the behaviour's parent or below it, found on first use.
    AI* ai();
    mb::GameObject* player();
    mb::GameObject* character();
    IMovementMotor* motor();
    IWeapon* weapon();

protected:
    AIBehaviour() = default;
    AISight* sight();

private:
    mb::Ref<AI> ai_;
};
