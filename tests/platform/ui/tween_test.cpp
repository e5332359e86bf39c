#include "platform/ui/tween.h"

#include <cmath>

#include "tests/platform/ui/ui_test_scene.h"

namespace mb::ui {
namespace {

constexpr Vec3 kPlace{0, 0, 0};
constexpr Vec3 kParked{1572, 0, 0};

float springByHand(float v) {
    return (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) * (1 + 1.2f * (1 - v));
}

TEST(Ease, SpringFollowsItsFormulaAndOvershoots) {
    EXPECT_FLOAT_EQ(ease(Ease::Spring, 0), 0);
    EXPECT_FLOAT_EQ(ease(Ease::Spring, 1), 1);
    for (float v : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) EXPECT_FLOAT_EQ(ease(Ease::Spring, v), springByHand(v)) << v;
    EXPECT_NEAR(ease(Ease::Spring, 0.5f), 1.0512f, 1e-3);

    float peak = 0;
    bool dipsBelowOne = false;
    for (int i = 1; i < 1000; ++i) {
        float e = ease(Ease::Spring, i / 1000.0f);
        peak = std::max(peak, e);
        if (peak > 1 && e < 1) dipsBelowOne = true;  // swings back past its place after the overshoot
    }
    EXPECT_NEAR(peak, 1.0842f, 1e-3);  // about 8 % past the place, near v = 0.58
    EXPECT_TRUE(dipsBelowOne);

    // The ratio is clamped: a late step cannot push the element past the formula's ends.
    EXPECT_FLOAT_EQ(ease(Ease::Spring, 1.5f), 1);
    EXPECT_FLOAT_EQ(ease(Ease::Linear, -1), 0);
    EXPECT_FLOAT_EQ(ease(Ease::Linear, 0.25f), 0.25f);
}

using TweenTest = testing::UiScene;

TEST_F(TweenTest, SpringMoveOvershootsThenSettlesOnTheTarget) {
    RectTransform* button = element("Level1", {300, 300}, kParked);
    Tween::moveAnchored(*button, kPlace, 0.5f, Ease::Spring);
    float leftmost = button->anchoredPosition.x;
    for (int i = 0; i < 29; ++i) {
        frames(1);
        leftmost = std::min(leftmost, button->anchoredPosition.x);
        EXPECT_EQ(Tween::running(*button), 1) << "frame " << i + 1;
    }
    EXPECT_LT(leftmost, -100);  // went past its place to the left
    frames(1);                  // 30 frames of 1/60 s: the 0.5 s are over
    EXPECT_EQ(button->anchoredPosition, kPlace);
    EXPECT_EQ(Tween::running(), 0);
}

TEST_F(TweenTest, MovesRunOnUnscaledTime) {
    RectTransform* button = element("Level1", {300, 300}, kParked);
    Time::setTimeScale(0);
    Tween::moveAnchored(*button, kPlace, 0.5f, Ease::Linear);
    frames(15);
    EXPECT_NEAR(button->anchoredPosition.x, 1572 / 2.0f, 0.5f);
    frames(15);
    EXPECT_EQ(button->anchoredPosition, kPlace);
}

TEST_F(TweenTest, MoveStartedInAFrameStepsFromTheNextOne) {
    RectTransform* button = element("Level1", {300, 300}, kParked);
    Tween::moveAnchored(*button, kPlace, 1, Ease::Linear);
    frames(1);  // started between frames: this frame is its first step
    EXPECT_NEAR(button->anchoredPosition.x, 1572 * (1 - 1 / 60.0f), 0.01f);
}

// Page two, then back to page one within half a second: both sets of moves overlap, and each
// button ends where its last-finishing move sends it.
TEST_F(TweenTest, OverlappingMovesEndWhereTheLastToFinishSendsThem) {
    RectTransform* early = element("Level1", {300, 300}, kPlace);
    RectTransform* late = element("Level6", {300, 300}, kParked);

    Tween::moveAnchored(*early, kParked, 0.5f, Ease::Linear);  // out, ends at 0.5 s
    frames(12);                                                 // 0.2 s
    Tween::moveAnchored(*late, kPlace, 0.5f, Ease::Spring);     // in, ends at 0.7 s
    frames(6);                                                  // 0.3 s
    Tween::moveAnchored(*late, kParked, 0.5f, Ease::Spring);    // out again, ends at 0.8 s
    Tween::moveAnchored(*early, kParked, 0.5f, Ease::Spring);   // out again, ends at 0.8 s
    frames(12);                                                 // 0.5 s
    Tween::moveAnchored(*early, kPlace, 0.5f, Ease::Spring);    // back in, ends at 1.0 s
    EXPECT_EQ(Tween::running(*early), 2);

    frames(30);
    EXPECT_EQ(early->anchoredPosition, kPlace);
    EXPECT_EQ(late->anchoredPosition, kParked);
    EXPECT_EQ(Tween::running(), 0);
}

TEST_F(TweenTest, WhileMovesOverlapTheLaterStartedShows) {
    RectTransform* button = element("Level1", {300, 300}, kPlace);
    Tween::moveAnchored(*button, kParked, 1, Ease::Linear);
    Tween::moveAnchored(*button, Vec3{-500, 0, 0}, 0.25f, Ease::Linear);
    frames(6);
    EXPECT_LT(button->anchoredPosition.x, 0);
    frames(10);  // the short move is over; the long one takes the element from here
    EXPECT_GT(button->anchoredPosition.x, 0);
    frames(44);
    EXPECT_EQ(button->anchoredPosition, kParked);
}

TEST_F(TweenTest, MoveOfADestroyedElementEndsQuietly) {
    RectTransform* button = element("Level1", {300, 300}, kParked);
    Tween::moveAnchored(*button, kPlace, 0.5f, Ease::Spring);
    World::destroy(button->gameObject());
    frames(2);
    EXPECT_EQ(Tween::running(), 0);

    GameObject* plain = World::create("NotOnACanvas");
    Tween::moveAnchored(*plain, kPlace, 0.5f, Ease::Spring);
    EXPECT_EQ(Tween::running(), 0);
    EXPECT_FALSE(Log::recorded().empty());
}

}  // namespace
}  // namespace mb::ui
