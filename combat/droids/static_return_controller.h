#pragma once
#include "combat/droids/ai_behaviour.h"

// A turret's return: switches the droid off and turns its head back to where it rested.
class StaticReturnController : public AIBehaviour {
    MB_CLASS(StaticReturnController, AIBehaviour)
public:
    mb::Ref<mb::GameObject> head;
    float rotationSpeed = 1;

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    mb::Quat restRotation_;
};
