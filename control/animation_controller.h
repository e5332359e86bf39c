#pragma once
#include "platform/game.h"

// Four animator triggers for the scene designer to bind to controls: go, back, left, right.
class AnimationController : public mb::Component {
    MB_CLASS(AnimationController, mb::Component)
public:
    mb::Ref<mb::Animator> animator;
    mb::Ref<mb::CharacterController> character;

    void start() override;

    void go();
    void back();
    void left();
    void right();

private:
    void fire(const char* trigger);
};
