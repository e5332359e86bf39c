// One presented frame at a time, as a browser's main loop calls it: the steps the time since
// the frame before asks for, and none after the one that says the game is to stop.
#include <chrono>
#include <thread>

#include "platform/render/window.h"
#include "tests/window/window_fixture.h"

namespace mb::windowtest {
namespace {

class FrameLoopTest : public SceneWindowTest {};

TEST_F(FrameLoopTest, EachFrameRunsTheStepsItsTimeAsksForAndNoneAfterTheGameIsToStop) {
    camera();
    int steps = 0;
    auto counting = [&] {
        ++steps;
        return false;
    };
    ASSERT_TRUE(window_->runFrame(counting));
    EXPECT_EQ(steps, 1) << "the first frame steps at once";

    // A frame that came late catches up, a few steps at most.
    const double step = 1.0 / window_->window().refreshRate();
    std::this_thread::sleep_for(std::chrono::duration<double>(3.5 * step));
    steps = 0;
    ASSERT_TRUE(window_->runFrame(counting));
    EXPECT_GE(steps, 3);
    EXPECT_LE(steps, 4);

    steps = 0;
    std::this_thread::sleep_for(std::chrono::duration<double>(3.5 * step));
    EXPECT_FALSE(window_->runFrame([&] { return ++steps == 1; }));
    EXPECT_EQ(steps, 1) << "no step after the one that asked to stop";
}

}  // namespace
}  // namespace mb::windowtest
