/*
 * Checks how raw input events become the steady picture that one frame sees. Events are fed to
 * Input at any time through setKey(), setPointer(), movePointer() and addText(), and state() shows
 * them only after nextFrame(). That call also ends what lasts a single frame, such as down, up,
 * text and the quit request. Most tests therefore go through the same round: feed events, advance
 * a frame, compare the state.
 */
#include "platform/input/input_state.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

// What one frame should report for a key: held lasts as long as the key is pressed, down and up
// mark only the frame of the change.
struct KeyFrame {
    bool held, down, up;
};

// Compares all three flags at once, so a wrong combination cannot slip by. The messages name the
// key and the moment, since one test calls this many times.
void expectKey(const Input& input, const char* name, KeyFrame expected, const char* when) {
    const InputState& s = input.state();
    EXPECT_EQ(s.key(name), expected.held) << name << " held, " << when;
    EXPECT_EQ(s.keyDown(name), expected.down) << name << " down, " << when;
    EXPECT_EQ(s.keyUp(name), expected.up) << name << " up, " << when;
}

TEST(Input, KnowsTheKeyNamesTheConsoleUses) {
    for (const char* name : {"escape", "a", "z", "0", "9", "space", "return", "up", "down", "left", "right",
                             "backquote", "f3", "f12", "pad_a"})
        EXPECT_TRUE(isKeyName(name)) << name;
    // Names are exact: lower case, no short forms, and function keys end before f13.
    for (const char* name : {"", "Escape", "esc", "f13", "aa"}) EXPECT_FALSE(isKeyName(name)) << name;
    Input input;
    // An unknown name is refused with false, so the caller can report a mistyped key.
    EXPECT_FALSE(input.setKey("esc", true));
}

TEST(Input, AHeldKeyGoesDownInTheNextFrameAndUpWhenReleased) {
    Input input;
    ASSERT_TRUE(input.setKey("w", true));
    // Nothing shows yet: a frame under way never sees a key change in its middle.
    expectKey(input, "w", {false, false, false}, "before the next frame");
    input.nextFrame();
    expectKey(input, "w", {true, true, false}, "first frame");
    input.nextFrame();
    expectKey(input, "w", {true, false, false}, "second frame");
    // Keyboards repeat a held key, and such a repeat must not count as a new press.
    input.setKey("w", true);  // a second press while held changes nothing
    input.nextFrame();
    expectKey(input, "w", {true, false, false}, "pressed again while held");
    input.setKey("w", false);
    input.nextFrame();
    expectKey(input, "w", {false, false, true}, "released");
    input.nextFrame();
    expectKey(input, "w", {false, false, false}, "after release");
}

// The console's `key NAME` is a press and a release queued together: down in the next frame,
// up in the one after. A real tap between two frames behaves the same.
TEST(Input, APressAndReleaseBetweenTwoFramesSpanTwoFrames) {
    Input input;
    input.setKey("escape", true);
    // This release cannot share a frame with the press before it, or the key would never be seen
    // held. It waits for the frame after.
    input.setKey("escape", false);
    // The waiting is per key: space was queued after the release of escape, yet it goes down in
    // the first frame.
    input.setKey("space", true);
    input.nextFrame();
    expectKey(input, "escape", {true, true, false}, "first frame");
    expectKey(input, "space", {true, true, false}, "first frame");
    input.nextFrame();
    expectKey(input, "escape", {false, false, true}, "second frame");
    expectKey(input, "space", {true, false, false}, "second frame");
    input.nextFrame();
    expectKey(input, "escape", {false, false, false}, "third frame");
}

TEST(Input, PointersPressMoveAndReleaseOncePerFrame) {
    Input input;
    // Press, move and release all arrive before one frame. The press and the move fit into it; the
    // release, with its own position (30, 40), is left for the next.
    input.setPointer(kMousePointer, {10, 20}, true);
    input.movePointer(kMousePointer, {15, 25});
    input.setPointer(kMousePointer, {30, 40}, false);
    input.nextFrame();
    const Pointer* p = input.state().pointer(kMousePointer);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->down && p->held && !p->up);
    EXPECT_EQ(p->position, Vec2(15, 25)) << "moves before the release still count";
    input.nextFrame();
    // Looked up again after each frame instead of keeping the old pointer, because the list of
    // pointers changes from frame to frame.
    p = input.state().pointer(kMousePointer);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(!p->down && !p->held && p->up);
    EXPECT_EQ(p->position, Vec2(30, 40));
    input.nextFrame();
    EXPECT_EQ(input.state().pointer(kMousePointer), nullptr) << "gone the frame after its release";
    // The mouse position outlives its pointer, so hovering still has a place after the button is
    // let go.
    EXPECT_EQ(input.state().mousePosition, Vec2(30, 40));
}

TEST(Input, SeveralTouchesAtOnce) {
    Input input;
    input.setPointer(0, {100, 100}, true);
    input.setPointer(1, {900, 500}, true);
    input.nextFrame();
    ASSERT_EQ(input.state().pointers.size(), 2u);
    input.movePointer(1, {950, 520});
    // Only touch 0 is lifted. Touch 1 must stay held and take its move in the same frame, which
    // shows that the two are tracked by id.
    input.setPointer(0, {100, 100}, false);
    input.nextFrame();
    const Pointer* first = input.state().pointer(0);
    const Pointer* second = input.state().pointer(1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->up);
    EXPECT_TRUE(second->held && !second->down);
    EXPECT_EQ(second->position, Vec2(950, 520));
    input.nextFrame();
    // The lifted touch stays one frame to report its release and then leaves the list.
    EXPECT_EQ(input.state().pointers.size(), 1u);
}

TEST(Input, KeysDriveTheMainStick) {
    Input input;
    input.setKey("w", true);
    input.nextFrame();
    EXPECT_EQ(input.state().mainStick(), Vec2(0, 1));
    input.setKey("right", true);
    input.nextFrame();
    Vec2 diagonal = input.state().mainStick();
    // Up and right together are scaled back to length 1, so each part is about 0.707; unscaled the
    // length would be 1.414.
    EXPECT_NEAR(diagonal.magnitude(), 1.0f, 1e-5f) << "no faster on the diagonal";
    EXPECT_GT(diagonal.x, 0.7f);
    input.setKey("s", true);  // up and down cancel
    input.nextFrame();
    // w and s cancel before the length is limited, which leaves the full 1 to the right and not
    // 0.707.
    EXPECT_EQ(input.state().mainStick(), Vec2(1, 0));
}

TEST(Input, TextAndQuitLastOneFrame) {
    Input input;
    input.addText("ab");
    // Text is gathered in order within a frame, and bytes beyond ASCII must come through
    // unchanged.
    input.addText("\xE2\x80\xA6");
    input.requestQuit();
    input.nextFrame();
    EXPECT_EQ(input.state().text, "ab\xE2\x80\xA6");
    EXPECT_TRUE(input.state().quitRequested);
    input.nextFrame();
    EXPECT_EQ(input.state().text, "");
    EXPECT_FALSE(input.state().quitRequested);
}

TEST(Input, PollingWithoutAWindowIsHarmless) {
    Input input;
    // With no window poll() has nothing to read, but it must neither crash nor disturb events fed
    // in by hand.
    input.poll();
    input.setKey("a", true);
    input.nextFrame();
    EXPECT_TRUE(input.state().keyDown("a"));
    EXPECT_FALSE(input.state().gamepadConnected);
}

}  // namespace
}  // namespace mb
