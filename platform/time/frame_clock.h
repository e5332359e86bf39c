#pragma once
// The engine's side of the game clock (time/clock.h): one call per frame, and around each
// physics step.
#include "platform/time/clock.h"

namespace mb {

struct FrameClock {
    static void beginFrame(double unscaledDt);
    // Physics steps due this frame (the accumulator keeps the rest for later frames).
    static int takeFixedSteps();
    static void beginFixedStep();
    static void endFixedStep() { Time::inFixedStep_ = false; }
    // Back to the start: no time passed, time scale 1.
    static void reset();
};

}  // namespace mb
