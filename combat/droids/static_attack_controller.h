#pragma once
#include "combat/droids/ai_behaviour.h"

// A turret's attack: turns its head toward the player within its turning arc and fires when
// the player is within its weapon's reach.
class StaticAttackController : public AIBehaviour {
    MB_CLASS(StaticAttackController, AIBehaviour)
public:
    bool lockVerticalRotation = true;
    float rotationSpeed = 1;
    float rotationAngle = 360;  // the head's full arc around this object's direction, degrees
    mb::Ref<mb::GameObject> head;

    void onEnable() override;
    void update() override;
};
