#pragma once
#include "platform/game.h"

// Points its object (the guide arrow) at the goal of the road-clearing level being played.
class LookAtFInalPos : public mb::Component {
    MB_CLASS(LookAtFInalPos, mb::Component)
public:
    mb::Ref<mb::GameObject> target1, target2, target3, target4, target5;

    void update() override;
};
