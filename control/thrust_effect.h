#pragma once
#include "platform/game.h"

// On a player form: shows its thrust (a jet under a car, flames from a plane's engines) while the
// game is in fly mode, and hides it on the ground.
class ThrustEffect : public mb::Component {
    MB_CLASS(ThrustEffect, mb::Component)
public:
    mb::Ref<mb::GameObject> effect;

    void update() override;
};
