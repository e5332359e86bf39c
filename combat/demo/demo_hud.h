#pragma once
#include "platform/game.h"

class Health;
namespace mb::ui {
class Image;
class Text;
}  // namespace mb::ui

// The test arena's HUD: the player's health as a bar and a number, and, once it is gone, a
// panel that says so; R (or the gamepad's Start) then plays the arena again.
class DemoHud : public mb::Component {
    MB_CLASS(DemoHud, mb::Component)
public:
    mb::Ref<Health> health;
    mb::Ref<mb::ui::Image> bar;
    mb::Ref<mb::ui::Text> label;
    mb::Ref<mb::GameObject> deadPanel;

    void update() override;
};
