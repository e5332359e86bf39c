#pragma once
// The game clock. Scaled time stops at time scale 0 (pause); unscaled time never does.
// Headless runs advance it by a fixed frame step, so a scripted run replays exactly. The
// engine moves it on through time/frame_clock.h.
#include <cstdint>

namespace mb {

struct Time {
    static constexpr float fixedDeltaTime = 0.02f;

    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Frame time in scaled seconds; inside a physics step, the fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime : float(deltaTime_); }
    static float unscaledDeltaTime() { return float(unscaledDeltaTime_); }
    // Scaled seconds since start, as of the start of this frame (of this physics step inside one).
    static float time() { return float(inFixedStep_ ? fixedTime_ : time_); }
    static double timeAsDouble() { return inFixedStep_ ? fixedTime_ : time_; }
    static float unscaledTime() { return float(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    // Seconds since the application started, whatever the time scale.
    static float realtimeSinceStartup() { return float(unscaledTime_); }
    static int64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixedStep_; }

private:
    friend struct FrameClock;
    static inline float timeScale_ = 1.0f;
    static inline double deltaTime_ = 0, unscaledDeltaTime_ = 0;
    static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, accumulator_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace mb
