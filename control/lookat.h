#pragma once
#include "platform/game.h"

// Keeps its object turned toward the player.
class Lookat : public mb::Component {
    MB_CLASS(Lookat, mb::Component)
public:
    mb::Ref<mb::GameObject> player;

    void update() override;
};
