#pragma once
#include "platform/game.h"

// Spins its object about its own x axis at `speed` degrees per second of game time, so it
// stops while the game is paused.
class rotation : public mb::Component {
    MB_CLASS(rotation, mb::Component)
public:
    int speed = 50;

    void update() override;
};
