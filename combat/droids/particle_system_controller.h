#pragma once
#include "platform/game.h"

// Removes an effect once its particles are gone (or only switches it off, for pooled effects
// and effects that are shown again), checking every checkFrequency seconds.
class ParticleSystemController : public mb::Component {
    MB_CLASS(ParticleSystemController, mb::Component)
public:
    float checkFrequency = 0.5f;
    bool OnlyDeactivate = false;

    void onEnable() override;
    mb::Sequence CheckIfAlive();
};
