// Delayed calls of a component's own operation by name, in scaled game time.
#include <gtest/gtest.h>

#include <random>

#include "platform/core/class_builder.h"
#include "platform/core/delayed_calls.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

using namespace coretest;

// Records every operation that runs together with its frame, so that a test can check both how
// often and when a call came.
struct Caller : Component {
    MB_CLASS(Caller, Component)
public:
    std::vector<std::pair<std::string, int64_t>> calls;  // operation, frame
    int repeats = 0;
    void note(const char* op) { calls.emplace_back(op, Time::frameCount()); }
    void Ping() { note("Ping"); }
    void Pong() { note("Pong"); }
    void Again() {
        note("Again");
        // The first two runs schedule another and the third, with repeats at 3, does not, so the
        // chain ends by itself.
        if (++repeats < 3) invoke("Again", 0.5f);
    }
    Sequence Later() {
        note("Later:begin");
        co_await wait(0.2);
        note("Later:end");
    }
    int framesOf(const std::string& op) const {
        int n = 0;
        for (auto& c : calls) n += c.first == op;
        return n;
    }
    // The frame of the first run, or -1 if the operation never ran.
    int64_t frameOf(const std::string& op) const {
        for (auto& c : calls)
            if (c.first == op) return c.second;
        return -1;
    }
};
// invoke is given a name, and these are the names it can find on a Caller.
MB_REGISTER(Caller) {
    c.op("Ping", &Caller::Ping);
    c.op("Pong", &Caller::Pong);
    c.op("Again", &Caller::Again);
    c.op("Later", &Caller::Later);
}

class Delayed : public WorldTest {
protected:
    Caller* c = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        c = World::create("caller")->addComponent<Caller>();
        // With steps of 0.1 s from here on, a call delayed by n tenths is due in frame 1 + n.
        frames(1, 0.1);  // frame 1, game time 0.1 s
    }
};

TEST_F(Delayed, RunsOnceInTheFirstFrameItIsDue) {
    c->invoke("Ping", 0.5f);
    EXPECT_EQ(DelayedCalls::pendingCount(), 1u);
    frames(4, 0.1);
    EXPECT_EQ(c->framesOf("Ping"), 0);
    frames(1, 0.1);
    // Made at 0.1 s with a delay of 0.5 s, the call is due at 0.6 s, which is frame 6. After the
    // four frames above the time is only 0.5 s.
    EXPECT_EQ(c->frameOf("Ping"), 6);
    frames(10, 0.1);
    EXPECT_EQ(c->framesOf("Ping"), 1);
    EXPECT_EQ(DelayedCalls::pendingCount(), 0u);
}

TEST_F(Delayed, ManyPendingEachRunAtItsOwnTimeInOrder) {
    std::mt19937 rng(7);
    struct Planned {
        Caller* owner;
        int tenths;
    };
    std::vector<Planned> plan;
    // The 200 calls share 30 possible delays, so many fall due in the same frame. Each has its own
    // owner, which keeps the counts apart.
    for (int i = 0; i < 200; ++i) {
        Caller* owner = World::create()->addComponent<Caller>();
        plan.push_back({owner, int(rng() % 30) + 1});
    }
    for (auto& p : plan) p.owner->invoke(p.tenths % 2 ? "Ping" : "Pong", 0.1f * float(p.tenths));
    // The longest delay is 30 tenths, due in frame 31, so 40 frames cover them all.
    frames(40, 0.1);
    for (auto& p : plan) {
        const char* op = p.tenths % 2 ? "Ping" : "Pong";
        EXPECT_EQ(p.owner->framesOf(op), 1);
        EXPECT_EQ(p.owner->frameOf(op), 1 + p.tenths);
    }
}

TEST_F(Delayed, CallsDueTogetherRunInTheOrderTheyWereMade) {
    // Ping stands between two Pongs, so an order by name or a merging of equal calls would show.
    c->invoke("Pong", 0.3f);
    c->invoke("Ping", 0.3f);
    c->invoke("Pong", 0.3f);
    frames(5, 0.1);
    ASSERT_EQ(c->calls.size(), 3u);
    EXPECT_EQ(c->calls[0].first, "Pong");
    EXPECT_EQ(c->calls[1].first, "Ping");
    EXPECT_EQ(c->calls[2].first, "Pong");
}

TEST_F(Delayed, ACallCanScheduleItselfAgain) {
    c->invoke("Again", 0.5f);
    frames(30, 0.1);
    std::vector<int64_t> at;
    for (auto& call : c->calls) at.push_back(call.second);
    // Each delay counts from the run that asked for it: 0.5 s is five frames, so 6 is followed by
    // 11 and 16.
    EXPECT_EQ(at, (std::vector<int64_t>{6, 11, 16}));
}

TEST_F(Delayed, ZeroDelayRunsNoLaterThanTheNextFrame) {
    c->invoke("Ping", 0);
    frames(1, 0.1);
    EXPECT_EQ(c->frameOf("Ping"), 2);
}

TEST_F(Delayed, PauseHoldsThemAndResumesWithTheSameRemainingDelay) {
    c->invoke("Ping", 1.0f);
    frames(3, 0.1);  // 0.3 s gone
    Time::setTimeScale(0);
    frames(50, 0.1);
    EXPECT_EQ(c->framesOf("Ping"), 0);
    Time::setTimeScale(1);
    frames(6, 0.1);
    EXPECT_EQ(c->framesOf("Ping"), 0);
    frames(1, 0.1);
    // Frames go on counting while the time scale is 0: 1 + 3 + 50 + 6 makes 60, with 0.9 s of the
    // delay gone. Frame 61 brings the last 0.1 s.
    EXPECT_EQ(c->frameOf("Ping"), 61);
}

TEST_F(Delayed, DisabledOrInactiveOwnersStillGetTheirCallsDestroyedOnesDoNot) {
    Caller* off = World::create("off")->addComponent<Caller>();
    Caller* hidden = World::create("hidden")->addComponent<Caller>();
    Caller* gone = World::create("gone")->addComponent<Caller>();
    Caller* partGone = World::create("partGone")->addComponent<Caller>();
    for (Caller* x : {off, hidden, gone, partGone}) x->invoke("Ping", 0.3f);
    off->setEnabled(false);
    hidden->gameObject()->setActive(false);
    World::destroy(gone->gameObject());
    // Here only the component is destroyed and its object stays, yet the call is dropped just as
    // it is for gone.
    World::destroy(partGone);
    frames(5, 0.1);
    EXPECT_EQ(off->framesOf("Ping"), 1) << "no delayed call is cancelled";
    EXPECT_EQ(hidden->framesOf("Ping"), 1);
    EXPECT_EQ(DelayedCalls::pendingCount(), 0u);
}

TEST_F(Delayed, ASequenceOperationStartsTheSequence) {
    c->invoke("Later", 0.1f);
    frames(1, 0.1);
    // The call is due in frame 2 and the sequence runs up to its first wait in that same frame.
    // The 0.2 s then take two more frames.
    EXPECT_EQ(c->frameOf("Later:begin"), 2);
    frames(2, 0.1);
    EXPECT_EQ(c->frameOf("Later:end"), 4);
}

TEST_F(Delayed, AnUnknownOperationIsReportedWhenDue) {
    c->invoke("NoSuchOp", 0.1f);
    frames(2, 0.1);
    EXPECT_TRUE(logContains("NoSuchOp"));
    // The call is dropped once reported, not kept for another try.
    EXPECT_EQ(DelayedCalls::pendingCount(), 0u);
}

TEST_F(Delayed, ALoadedSceneDropsTheOldScenesCalls) {
    c->invoke("Ping", 0.2f);
    Lifecycle::destroyAll();
    frames(5, 0.1);
    // c was destroyed with the scene and must not be touched here, so only the pending count is
    // checked.
    EXPECT_EQ(DelayedCalls::pendingCount(), 0u);
}

}  // namespace
}  // namespace mb
