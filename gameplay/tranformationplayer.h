#pragma once
#include "platform/game.h"

// On the transformation model (Animrobot): starts and stops its change-of-form animation
// through the animator's bool "start".
class Tranformationplayer : public mb::Component {
    MB_CLASS(Tranformationplayer, mb::Component)
public:
    mb::Ref<mb::Animator> anim;

    void start() override;

    void play_transformation();
    void off_transformation();
};
