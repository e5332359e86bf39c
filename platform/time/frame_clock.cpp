/*
 * Moves on the clock state that Time holds and its readers see. takeFixedSteps only counts the
 * steps due; fixed time itself advances in beginFixedStep, once per step, and Time reports it
 * until endFixedStep.
 */
#include "platform/time/frame_clock.h"

namespace mb {

void FrameClock::beginFrame(double unscaledDt) {
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = unscaledDt;
    Time::deltaTime_ = unscaledDt * Time::timeScale_;
    Time::unscaledTime_ += unscaledDt;
    Time::time_ += Time::deltaTime_;
    Time::accumulator_ += Time::deltaTime_;
}

int FrameClock::takeFixedSteps() {
    // A small tolerance so that 0.02 s frames give exactly one step despite rounding.
    constexpr double step = Time::fixedDeltaTime;
    int steps = 0;
    while (Time::accumulator_ >= step - 1e-7) {
        Time::accumulator_ -= step;
        ++steps;
    }
    // The tolerance can grant a step up to 1e-7 s early, which leaves a tiny negative rest.
    if (Time::accumulator_ < 0) Time::accumulator_ = 0;
    return steps;
}

void FrameClock::beginFixedStep() {
    Time::fixedTime_ += Time::fixedDeltaTime;
    Time::inFixedStep_ = true;
}

void FrameClock::reset() {
    Time::timeScale_ = 1.0f;
    Time::deltaTime_ = Time::unscaledDeltaTime_ = 0;
    Time::time_ = Time::unscaledTime_ = Time::fixedTime_ = Time::accumulator_ = 0;
    Time::frameCount_ = 0;
    Time::inFixedStep_ = false;
}

}  // namespace mb
