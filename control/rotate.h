#pragma once
#include "platform/game.h"

// Spins its object about its own y axis by 50 degrees every frame: a fixed step, not scaled
// by the frame time, so it keeps turning while the game is paused.
class Rotate : public mb::Component {
    MB_CLASS(Rotate, mb::Component)
public:
    mb::Ref<mb::GameObject> cube;

    void update() override;
};
