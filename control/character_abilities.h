#pragma once
#include "platform/game.h"

// The running ability of a character: each call of Run() is one step of a speed ramp that
// drives the animator's playback speed ("animspeed") and stretches a running effect, with a
// pause of 3 s at full speed and again after the wind-down. The scene decides what calls Run.
class characterAbilities : public mb::Component {
    MB_CLASS(characterAbilities, mb::Component)
public:
    mb::Ref<mb::GameObject> Runningparticle;
    mb::Ref<mb::Animator> anim;
    float m_CurrentSpeed = 0;
    bool running = true;
    bool stopping = false;

    void start() override;

    void Run();
    mb::Sequence waiting();
    mb::Sequence newwaiting();
};
