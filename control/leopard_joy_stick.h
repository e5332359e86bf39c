#pragma once
#include <memory>

#include "platform/game.h"

// On the leopard (the car-like form): runs while the second stick ("player2joystick") is held
// and stands when it is let go, with a looping footstep sound, on the ground only.
class LeopardJoyStick : public mb::Component {
    MB_CLASS(LeopardJoyStick, mb::Component)
public:
    mb::Ref<mb::GameObject> joystick;
    mb::Ref<mb::Animator> anim;
    mb::Ref<mb::GameObject> charac;
    std::shared_ptr<mb::AudioClip> footstepsound;
    mb::Ref<mb::AudioSource> audio;
    bool soundcheck = false;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void start() override;

    void On_JoystickMove(const mb::JoystickEvent& move);
    void On_JoystickMoveEnd(const mb::JoystickEvent& move);
};
