#pragma once
#include "platform/game.h"

// Follows only the z coordinate of its target, smoothly and without overshooting, per physics step.
class TargetFollow : public mb::Component {
    MB_CLASS(TargetFollow, mb::Component)
public:
    mb::Ref<mb::GameObject> targetToFollow;
    float dampTime = 0.15f;
    mb::Vec3 velocity;

    void fixedUpdate() override;
};
