/*
 * Moves scaled and unscaled time on frame by frame and cuts the scaled part into fixed physics
 * steps.
 */
#include "platform/time/clock.h"

namespace mb {

void Time::beginFrame(double unscaledDt) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDt;
    deltaTime_ = unscaledDt * timeScale_;
    unscaledTime_ += unscaledDt;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
}

int Time::takeFixedSteps() {
    // A small tolerance so that 0.02 s frames give exactly one step despite rounding.
    constexpr double step = fixedDeltaTime;
    int steps = 0;
    // From an empty accumulator, a 0.05 s frame at time scale 1 gives two steps and leaves about
    // 0.01 s for later frames.
    while (accumulator_ >= step - 1e-7) {
        accumulator_ -= step;
        ++steps;
    }
    if (accumulator_ < 0) accumulator_ = 0;
    return steps;
}

void Time::beginFixedStep() {
    fixedTime_ += fixedDeltaTime;
    inFixedStep_ = true;
}

void Time::reset() {
    timeScale_ = 1.0f;
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = fixedTime_ = accumulator_ = 0;
    frameCount_ = 0;
    inFixedStep_ = false;
}

}  // namespace mb
