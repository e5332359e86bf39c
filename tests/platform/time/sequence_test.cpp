// Timed sequences: what they wait for, in which frame they resume, and what ends them.
#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/time/clock.h"
#include "platform/time/sequence.h"
#include "platform/time/sequences.h"

namespace mb {
namespace {

using namespace coretest;

// The component whose coroutines the tests start. Each coroutine logs a tag with the frame in
// which it got there, so a test can check the order and the frames of the resumes.
struct Sequencer : Component {
    MB_CLASS(Sequencer, Component)
public:
    std::vector<std::string> seen;  // "tag@frame"
    std::function<void()> onUpdate;
    bool flag = false;
    int ticks = 0;

    void mark(const std::string& tag) { seen.push_back(tag + "@" + std::to_string(Time::frameCount())); }
    void update() override {
        if (onUpdate) onUpdate();
    }

    // tag is taken by value: the coroutine keeps its own copy across the wait, where a reference
    // to the caller's temporary string would dangle.
    Sequence Wait(double seconds, std::string tag) {
        mark(tag + ":begin");
        co_await wait(seconds);
        mark(tag + ":end");
    }
    Sequence WaitUnscaled(double seconds) {
        co_await waitUnscaled(seconds);
        mark("unscaled");
    }
    // Has no end of its own, so it runs until something stops it. The tick comes before the wait,
    // so the first one falls in the frame of the start.
    Sequence Ticker() {
        for (;;) {
            ++ticks;
            mark("tick");
            co_await nextFrame();
        }
    }
    Sequence UntilFlag() {
        // The lambda reads flag through this at each check, so a test can change it after the
        // sequence has started.
        co_await until([this] { return flag; });
        mark("flag");
    }
    Sequence Inner(double seconds) {
        co_await wait(seconds);
        mark("inner");
    }
    Sequence Outer() {
        // The caller goes on in the same frame in which the awaited sequence ends, with no frame
        // lost in between.
        co_await Inner(0.5);
        mark("between");
        co_await Inner(0.5);
        mark("outer");
    }
    // Registered: started by name, with and without an argument.
    Sequence Blink(float seconds) {
        mark("blink:on");
        co_await wait(seconds);
        mark("blink:off");
    }
    // Marks count3 at once, then count2, count1 and count0 after 1, 2 and 3 s of game time.
    Sequence Countdown() {
        for (int i = 3; i > 0; --i) {
            mark("count" + std::to_string(i));
            co_await wait(1);
        }
        mark("count0");
    }
    Sequence DisableSelf() {
        co_await nextFrame();
        setEnabled(false);
        mark("after disable");  // the rest of this step still runs
        co_await nextFrame();
        mark("never");
    }

    bool has(const std::string& entry) const { return std::find(seen.begin(), seen.end(), entry) != seen.end(); }
    // rfind from position 0 can match only at the start, so this is a prefix test, for checks
    // where the frame does not matter or a tag must not appear at all.
    bool any(const std::string& prefix) const {
        for (auto& s : seen)
            if (s.rfind(prefix, 0) == 0) return true;
        return false;
    }
};
// Blink and Countdown are registered because tests start them by name; the other coroutines are
// started by passing the Sequence itself.
MB_REGISTER(Sequencer) {
    c.op("Blink", &Sequencer::Blink);
    c.op("Countdown", &Sequencer::Countdown);
}

class Sequences_ : public WorldTest {
protected:
    Sequencer* s = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        s = World::create("seq")->addComponent<Sequencer>();
        // The frame numbers expected below rest on this frame: a sequence started right after it
        // begins in frame 1 at 0.1 s, so a 0.5 s wait over 0.1 s frames ends in frame 6.
        frames(1, 0.1);  // started; frame 1 is over
    }
};

TEST_F(Sequences_, WaitSecondsResumesInTheFirstFrameItsTimeIsOver) {
    s->startSequence(s->Wait(1.0, "w"));
    EXPECT_TRUE(s->has("w:begin@1")) << "runs at once up to its first wait";
    frames(9, 0.1);  // started at 0.1 s: due at 1.1 s, frame 11
    EXPECT_FALSE(s->any("w:end"));
    frames(1, 0.1);
    EXPECT_TRUE(s->has("w:end@11"));
}

TEST_F(Sequences_, AWaitOfZeroAndANextFrameWaitResumeInTheNextFrame) {
    // Started between frames ...
    s->startSequence(s->Wait(0, "between"));
    // ... and from inside an update, where it must not resume in the same frame.
    s->onUpdate = [this] {
        if (Time::frameCount() == 3) {
            s->startSequence(s->Wait(0, "inside"));
            s->startSequence(s->Ticker());
        }
    };
    frames(5, 0.1);
    EXPECT_TRUE(s->has("between:end@2"));
    EXPECT_TRUE(s->has("inside:begin@3"));
    EXPECT_TRUE(s->has("inside:end@4"));
    EXPECT_EQ(s->ticks, 4) << "one tick a frame in frames 3 to 6";
    EXPECT_EQ(s->seen.back(), "tick@6");
}

TEST_F(Sequences_, UntilResumesInTheFirstFrameItsConditionHolds) {
    s->flag = true;
    s->startSequence(s->UntilFlag());
    EXPECT_TRUE(s->has("flag@1")) << "a condition that holds does not wait";
    s->flag = false;
    s->seen.clear();
    s->startSequence(s->UntilFlag());
    // Frames 2 to 4 pass with the condition false, so the first frame after the flag is set is 5.
    frames(3);
    EXPECT_TRUE(s->seen.empty());
    s->flag = true;
    frames(1);
    EXPECT_EQ(s->seen, (std::vector<std::string>{"flag@5"}));
}

TEST_F(Sequences_, ASequenceAwaitsAnotherToItsEnd) {
    s->startSequence(s->Outer());
    frames(10, 0.1);  // t = 1.0 at frame 11
    // The first Inner runs from 0.1 s to 0.6 s, frame 6, and the second from there to 1.1 s, frame
    // 11.
    EXPECT_EQ(s->seen, (std::vector<std::string>{"inner@6", "between@6", "inner@11", "outer@11"}));
}

TEST_F(Sequences_, StartedByNameWithOrWithoutAnArgumentAndStoppedByHandle) {
    SequenceHandle blink = s->startSequence("Blink", Value(0.5));
    ASSERT_TRUE(blink);
    EXPECT_TRUE(Sequences::isRunning(blink));
    EXPECT_TRUE(s->has("blink:on@1"));
    frames(5, 0.1);
    EXPECT_TRUE(s->has("blink:off@6"));
    EXPECT_FALSE(Sequences::isRunning(blink));

    SequenceHandle count = s->startSequence("Countdown");
    ASSERT_TRUE(count);
    EXPECT_NE(count, blink);
    // Countdown started at 0.6 s in frame 6, so count2 falls in frame 16, the last of these ten,
    // and count1 would follow at 2.6 s. The 40 frames after the stop go well past that.
    frames(10, 0.1);
    EXPECT_TRUE(s->any("count2"));
    s->stopSequence(count);
    EXPECT_FALSE(Sequences::isRunning(count));
    frames(40, 0.1);
    EXPECT_FALSE(s->any("count1"));
    s->stopSequence(count);  // stopping a stopped one does nothing
    s->stopSequence(blink);

    EXPECT_FALSE(s->startSequence("NoSuchSequence"));
    EXPECT_TRUE(logContains("NoSuchSequence"));
}

TEST_F(Sequences_, StoppingByNameAndStoppingAll) {
    s->startSequence("Countdown");
    s->startSequence(s->Wait(0.5, "plain"));
    s->startSequence(s->Ticker());
    s->stopSequence("Countdown");
    frames(10, 0.1);
    EXPECT_FALSE(s->any("count2"));
    EXPECT_TRUE(s->any("plain:end")) << "only the named one stopped";
    int ticks = s->ticks;
    s->stopAllSequences();
    frames(5, 0.1);
    EXPECT_EQ(s->ticks, ticks);
    EXPECT_EQ(Sequences::pendingCount(), 0u);
}

// The first three leave the component alive but inactive; the last two destroy it, and the test
// must then not touch s again.
enum class Ending { DisableComponent, DeactivateObject, DeactivateParent, DestroyComponent, DestroyObject };

const char* endingName(Ending e) {
    switch (e) {
        case Ending::DisableComponent: return "DisableComponent";
        case Ending::DeactivateObject: return "DeactivateObject";
        case Ending::DeactivateParent: return "DeactivateParent";
        case Ending::DestroyComponent: return "DestroyComponent";
        case Ending::DestroyObject: return "DestroyObject";
    }
    return "?";
}
void PrintTo(Ending e, std::ostream* os) { *os << endingName(e); }

class SequenceEnding : public Sequences_, public ::testing::WithParamInterface<Ending> {};

TEST_P(SequenceEnding, ASequenceEndsWithItsComponentsActiveLife) {
    GameObject* parent = World::create("parent");
    // Parented before the start, so that switching the parent off reaches the component through
    // the hierarchy.
    s->gameObject()->setParent(parent);
    s->startSequence(s->Ticker());
    SequenceHandle h = s->startSequence(s->Wait(1, "long"));
    frames(2);
    // Tells whether the component still exists; the plain pointer s cannot, and dangles once it is
    // destroyed.
    Ref<Component> alive(s);
    switch (GetParam()) {
        case Ending::DisableComponent: s->setEnabled(false); break;
        case Ending::DeactivateObject: s->gameObject()->setActive(false); break;
        case Ending::DeactivateParent: parent->setActive(false); break;
        case Ending::DestroyComponent: World::destroy(s); break;
        case Ending::DestroyObject: World::destroy(s->gameObject()); break;
    }
    int ticks = alive ? s->ticks : 0;
    frames(1);
    if (GetParam() == Ending::DestroyComponent || GetParam() == Ending::DestroyObject) {
        EXPECT_FALSE(alive);
        EXPECT_EQ(Sequences::pendingCount(), 0u);
        frames(100, 0.1);  // a destroyed owner is never resumed (a crash under the sanitizers otherwise)
        return;
    }
    EXPECT_FALSE(Sequences::isRunning(h));
    EXPECT_EQ(s->ticks, ticks);
    // Switching back on does not bring them back.
    s->setEnabled(true);
    // All three switches are turned on, whichever ending was used; 30 frames of 0.1 s then outlast
    // the 1 s wait, so a revived sequence would show.
    s->gameObject()->setActive(true);
    parent->setActive(true);
    frames(30, 0.1);
    EXPECT_EQ(s->ticks, ticks);
    EXPECT_FALSE(s->any("long:end"));
}

INSTANTIATE_TEST_SUITE_P(Endings, SequenceEnding,
                         ::testing::Values(Ending::DisableComponent, Ending::DeactivateObject,
                                           Ending::DeactivateParent, Ending::DestroyComponent,
                                           Ending::DestroyObject),
                         [](const auto& info) { return std::string(endingName(info.param)); });

TEST_F(Sequences_, DisablingItsOwnComponentFromInsideEndsTheSequence) {
    s->startSequence(s->DisableSelf());
    // Frame 2 resumes the sequence, which disables its component and logs once more; in frame 3 it
    // would have logged "never".
    frames(3);
    EXPECT_TRUE(s->any("after disable"));
    EXPECT_FALSE(s->any("never"));
    EXPECT_EQ(Sequences::pendingCount(), 0u);
}

TEST_F(Sequences_, PauseHoldsTheWaitAndResumesWithTheSameRemainingDelay) {
    // Starts at 0.1 s; 0.4 s pass by frame 5, and the pause lasts to frame 35 with 0.6 s left,
    // which takes six more frames: 41. The unscaled wait runs from frame 5 to frame 10.
    s->startSequence(s->Wait(1.0, "p"));
    frames(4, 0.1);  // 0.4 s gone
    Time::setTimeScale(0);
    s->startSequence(s->WaitUnscaled(0.5));
    frames(30, 0.1);
    EXPECT_FALSE(s->any("p:end"));
    EXPECT_TRUE(s->has("unscaled@10")) << "unscaled waits go on in a pause";
    Time::setTimeScale(1);
    frames(5, 0.1);
    EXPECT_FALSE(s->any("p:end"));
    frames(1, 0.1);
    EXPECT_TRUE(s->has("p:end@41"));
}

TEST_F(Sequences_, CannotStartOnAnInactiveObject) {
    s->gameObject()->setActive(false);
    EXPECT_FALSE(s->startSequence(s->Wait(1, "x")));
    EXPECT_FALSE(s->startSequence("Countdown"));
    // Not even the first part ran: calling Wait only makes the Sequence, and its body does not
    // begin before startSequence accepts it.
    EXPECT_FALSE(s->any("x:begin"));
    EXPECT_TRUE(logContains("seq"));
}

TEST_F(Sequences_, OneComponentWithManySequencesEndingInAnyOrder) {
    std::vector<SequenceHandle> handles;
    // 37 and 20 share no factor, so the waits are spread over 0.1 to 2.0 s out of order: 0.1, 1.8,
    // 1.5 s and so on, each length 15 times.
    for (int i = 0; i < 300; ++i) handles.push_back(s->startSequence(s->Wait(0.1 * ((i * 37) % 20 + 1), "many")));
    for (int i = 0; i < 300; i += 3) s->stopSequence(handles[size_t(i)]);
    frames(5, 0.1);
    size_t running = 0;
    for (auto& h : handles) running += Sequences::isRunning(h);
    EXPECT_EQ(Sequences::pendingCount(), running);
    EXPECT_GT(running, 0u);
    s->stopAllSequences();
    EXPECT_EQ(Sequences::pendingCount(), 0u);
    for (auto& h : handles) EXPECT_FALSE(Sequences::isRunning(h));
    // The component goes on starting and stopping sequences normally.
    SequenceHandle again = s->startSequence(s->Wait(0.1, "again"));
    EXPECT_TRUE(Sequences::isRunning(again));
    frames(2, 0.1);
    EXPECT_TRUE(s->any("again:end"));
    EXPECT_EQ(Sequences::pendingCount(), 0u);
}

TEST_F(Sequences_, StoppingAllAfterManyEndedStopsOnlyTheComponentsOwn) {
    // Two that last while a few hundred short ones come and go on the same component, their
    // records handed on to later ones.
    s->startSequence(s->Ticker());
    s->startSequence("Countdown");
    for (int i = 0; i < 300; ++i) {
        s->startSequence(s->Wait(0, "short"));
        // 300 frames of 0.001 s add up to 0.3 s, so each short wait ends in its next frame while
        // Countdown is still in its first 1 s wait.
        frames(1, 0.001);
    }
    auto* other = World::create("other")->addComponent<Sequencer>();
    SequenceHandle others = other->startSequence(other->Wait(5, "other"));
    EXPECT_EQ(Sequences::pendingCount(), 3u);
    s->stopSequence("Countdown");
    EXPECT_EQ(Sequences::pendingCount(), 2u) << "only the one of that name";
    int ticks = s->ticks;
    s->stopAllSequences();
    frames(2, 0.001);
    EXPECT_EQ(s->ticks, ticks);
    EXPECT_TRUE(Sequences::isRunning(others)) << "another component's sequence in a record this one used";
    EXPECT_EQ(Sequences::pendingCount(), 1u);
}

TEST_F(Sequences_, ManySequencesEachResumeAtTheirOwnTime) {
    std::vector<Sequencer*> owners;
    for (int i = 0; i < 50; ++i) owners.push_back(World::create()->addComponent<Sequencer>());
    // 7 and 50 share no factor, so each owner gets a different wait from 0 to 4.9 s; owner 8 has
    // 56 % 50 = 6, so 0.6 s.
    for (int i = 0; i < 50; ++i) owners[size_t(i)]->startSequence(owners[size_t(i)]->Wait(0.1 * ((i * 7) % 50), "m"));
    frames(60, 0.1);
    for (int i = 0; i < 50; ++i) {
        int k = (i * 7) % 50;
        // Started in frame 1, a wait of k tenths ends in frame 1 + k: owner 8 in frame 7. The
        // longest ends in frame 50, before the run stops at frame 61.
        int expectedFrame = 1 + std::max(k, 1);  // a wait of 0 still takes one frame
        EXPECT_TRUE(owners[size_t(i)]->has("m:end@" + std::to_string(expectedFrame))) << i;
    }
}

}  // namespace
}  // namespace mb
