#pragma once
#include <vector>

#include "platform/game.h"

// A path shooter's health bar: touched by the robot's hand ("PlayerHand") with the bar empty,
// the shooter dies, once.
class ShooterHealth : public mb::Component {
    MB_CLASS(ShooterHealth, mb::Component)
public:
    mb::Ref<mb::GameObject> HealthBar;
    std::vector<mb::Ref<mb::GameObject>> Target;

    void onTriggerEnter(mb::Collider& other) override;
};
