#pragma once
#include "platform/game.h"

// The test player's trigger finger: while space (or Return, or the gamepad's A) is held it
// fires the weapon on its object, with the gun turned toward the nearest living droid in reach.
class DemoShooter : public mb::Component {
    MB_CLASS(DemoShooter, mb::Component)
public:
    mb::Ref<mb::GameObject> gun;  // the part that turns to aim
    float aimRange = 45;
    mb::Ref<mb::GameObject> aimedAt;  // the droid the gun points at now, or none

    void update() override;

private:
    void aim();
    float nextSearch_ = 0;
};
