// The game clock: scaled and unscaled time, frame count, and the fixed physics step.
#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

using namespace coretest;

// Records the clock as seen from inside each fixed step, so a test can check the steps after the
// frames have run; both callbacks check that inFixedStep tells a step from a frame update.
struct StepCounter : Component {
    MB_CLASS(StepCounter, Component)
public:
    int steps = 0;
    std::vector<float> stepTimes, stepDeltas;
    void fixedUpdate() override {
        ++steps;
        stepTimes.push_back(Time::time());
        stepDeltas.push_back(Time::deltaTime());
        EXPECT_TRUE(Time::inFixedStep());
    }
    void update() override { EXPECT_FALSE(Time::inFixedStep()); }
};
MB_REGISTER(StepCounter) {}

class Clock : public WorldTest {};

TEST_F(Clock, FrameTimeScaledAndUnscaled) {
    frames(3, 0.1);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_NEAR(Time::time(), 0.3, 1e-6);
    EXPECT_NEAR(Time::deltaTime(), 0.1, 1e-6);

    Time::setTimeScale(0.5f);
    frames(2, 0.1);
    EXPECT_NEAR(Time::deltaTime(), 0.05, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1, 1e-6);
    // 0.3 s from the first three frames plus 2 x 0.05 s scaled; the unscaled clock adds 2 x 0.1 s
    // instead and reaches 0.5 s.
    EXPECT_NEAR(Time::time(), 0.4, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.5, 1e-6);

    Time::setTimeScale(0);
    frames(10, 0.1);
    EXPECT_EQ(Time::deltaTime(), 0);
    EXPECT_NEAR(Time::time(), 0.4, 1e-6) << "game time stands still while paused";
    // The pause adds 10 x 0.1 s to the 0.5 s of unscaled time, and its frames still count: 3 + 2 +
    // 10 = 15.
    EXPECT_NEAR(Time::unscaledTime(), 1.5, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.5, 1e-6);
    EXPECT_EQ(Time::frameCount(), 15);

    Time::setTimeScale(-2);
    EXPECT_EQ(Time::timeScale(), 0) << "no running backwards";
}

struct StepCase {
    double frameTime;
    float timeScale;
    int frames;
    // Whole steps of 0.02 s in frames x frameTime x timeScale: 7 frames of 0.01 s make 0.07 s, so
    // 3 steps run and 0.01 s is left over.
    int steps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in StepCase's namespace;
// otherwise a failing case is printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.frames << " frames of " << c.frameTime << " s at scale " << c.timeScale << ": " << c.steps << " steps";
}

class FixedStep : public Clock, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStep, AnAccumulatorOfScaledTimeRunsTheSteps) {
    const StepCase& c = GetParam();
    auto* counter = World::create()->addComponent<StepCounter>();
    Time::setTimeScale(c.timeScale);
    frames(c.frames, c.frameTime);
    EXPECT_EQ(counter->steps, c.steps);
    for (size_t i = 0; i < counter->stepDeltas.size(); ++i) {
        // The step length is the same at scale 0.5 as at 1: slow motion makes steps rarer, not
        // shorter.
        EXPECT_FLOAT_EQ(counter->stepDeltas[i], 0.02f);
        EXPECT_NEAR(counter->stepTimes[i], 0.02 * double(i + 1), 1e-5) << "each step is 0.02 s of game time";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FixedStep,
                         ::testing::Values(StepCase{0.02, 1, 50, 50},        // one a frame
                                           StepCase{1.0 / 60, 1, 60, 50},    // a second of 60 Hz frames
                                           StepCase{1.0 / 30, 1, 30, 50},    //   ... and of 30 Hz frames
                                           StepCase{0.05, 1, 10, 25},        // several in one frame
                                           StepCase{0.01, 1, 7, 3},          // the rest waits
                                           StepCase{0.02, 0.5f, 100, 50},    // slow motion
                                           StepCase{0.1, 0, 20, 0}));        // paused: none

TEST_F(Clock, PausingKeepsThePartialStep) {
    auto* counter = World::create()->addComponent<StepCounter>();
    // 0.015 s is short of a step, the paused frames add nothing, and the last 0.005 s completes
    // 0.02 s. Were the remainder dropped by the pause, the final frame would run no step.
    frames(1, 0.015);
    EXPECT_EQ(counter->steps, 0);
    Time::setTimeScale(0);
    frames(5, 0.015);
    EXPECT_EQ(counter->steps, 0);
    Time::setTimeScale(1);
    frames(1, 0.005);
    EXPECT_EQ(counter->steps, 1);
}

TEST_F(Clock, TheConsoleReachesTheClockThroughTheRegistry) {
    const ClassInfo* time = Registry::find("Time");
    ASSERT_NE(time, nullptr);
    const FieldInfo* scale = time->staticField("timeScale");
    ASSERT_NE(scale, nullptr);
    std::string error;
    ASSERT_TRUE(scale->set(nullptr, Value(0.25), error)) << error;
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    EXPECT_EQ(scale->get(nullptr), Value(0.25));
    frames(4, 0.1);
    EXPECT_EQ(time->staticField("frameCount")->get(nullptr), Value(4));
    // 4 frames x 0.1 s x 0.25 = 0.1 s.
    EXPECT_NEAR(time->staticField("time")->get(nullptr).asNumber(), 0.1, 1e-6);
    // Compared with the float 0.02f, because the double 0.02 is a different number.
    EXPECT_EQ(time->staticField("fixedDeltaTime")->get(nullptr), Value(0.02f));
    EXPECT_FALSE(time->staticField("time")->set) << "read only";
}

}  // namespace
}  // namespace mb
