#pragma once
#include "platform/game.h"

// Fills an image from empty to full over `seconds` of game time each time it is switched on:
// the "get ready" bar of a wait that the player should see running.
class FillOverTime : public mb::Component {
    MB_CLASS(FillOverTime, mb::Component)
public:
    mb::Ref<mb::ui::Image> image;
    float seconds = 1;

    void onEnable() override;
    void update() override;
};
