#pragma once
#include "platform/game.h"

// Turns the scene's sky: its angle is game time × `speed`, set (not added) every frame, so it
// holds while the game is paused and grows without bound.
class skyboxrotation : public mb::Component {
    MB_CLASS(skyboxrotation, mb::Component)
public:
    float speed = 0;  // degrees per second

    void update() override;
};
