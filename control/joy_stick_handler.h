#pragma once
#include <memory>

#include "platform/game.h"

// On the robot's body: turns the main stick ("playerjoystick") into the walk parameters of its
// animator ("horizontal", "vertical"), mirrors fly mode into "flymode", and plays a looping
// footstep sound while the stick is held on the ground.
class JoyStickHandler : public mb::Component {
    MB_CLASS(JoyStickHandler, mb::Component)
public:
    mb::Ref<mb::GameObject> joystick;
    mb::Ref<mb::Animator> anim;
    std::shared_ptr<mb::AudioClip> footstepsound;
    mb::Ref<mb::AudioSource> audio;
    bool soundcheck = false;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void start() override;
    void update() override;

    void On_JoystickMove(const mb::JoystickEvent& move);
    void On_JoystickMoveEnd(const mb::JoystickEvent& move);
};

// Starts `clip` looping on `audio` at the footsteps' volume (shared with the leopard's handler).
void startFootsteps(mb::AudioSource* audio, const std::shared_ptr<mb::AudioClip>& clip);
