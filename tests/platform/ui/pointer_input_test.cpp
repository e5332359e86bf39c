#include "platform/ui/pointer_input.h"

#include "platform/kits/joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/ui_test_scene.h"

namespace mb::ui {
namespace {

constexpr int kFinger = 0;

class PointerTest : public testing::UiScene {
protected:
    Button* button(const std::string& name, Vec3 position, int& clicks, GameObject* parent = nullptr) {
        RectTransform* rect = element(name, {200, 100}, position, parent);
        rect->gameObject()->addComponent<Image>();
        auto* b = rect->gameObject()->addComponent<Button>();
        b->onClick.addListener([&clicks] { ++clicks; });
        return b;
    }
    Vec2 centreOf(Component* c) { return c->getComponent<RectTransform>()->rect().centre(); }
    void tap(Vec2 at) {
        PointerInput::down(kFinger, at);
        PointerInput::up(kFinger, at);
    }
};

TEST_F(PointerTest, ReleaseOverTheButtonClicksAndSlidingOffTakesThePressBack) {
    int clicks = 0;
    Button* play = button("Play", {}, clicks);
    Vec2 at = centreOf(play);

    PointerInput::down(kFinger, at);
    EXPECT_TRUE(play->isPressed());
    EXPECT_EQ(play->tint(), play->pressedColor);
    EXPECT_EQ(clicks, 0);  // a click happens on release
    PointerInput::up(kFinger, at);
    EXPECT_EQ(clicks, 1);

    PointerInput::down(kFinger, at);
    PointerInput::move(kFinger, at + Vec2{400, 0});
    PointerInput::up(kFinger, at + Vec2{400, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(play->isPressed());

    play->interactable = false;
    tap(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, PressAndReleaseEventsBracketAHoldWhereverItLifts) {
    int clicks = 0, presses = 0, releases = 0;
    Button* fire = button("Fire", {}, clicks);
    fire->onPress.addListener([&] { ++presses; });
    fire->onRelease.addListener([&] { ++releases; });
    Vec2 at = centreOf(fire);

    PointerInput::down(kFinger, at);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);
    // A second finger takes the press over without a second press; the first one lifting is no release.
    PointerInput::down(kFinger + 1, at);
    PointerInput::up(kFinger, at);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);
    // Lifting off the button releases it (and does not click).
    PointerInput::move(kFinger + 1, at + Vec2{400, 0});
    PointerInput::up(kFinger + 1, at + Vec2{400, 0});
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 0);

    // Switched off while held, the button lets go.
    PointerInput::down(kFinger, at);
    fire->gameObject()->setActive(false);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 2);
    PointerInput::up(kFinger, at);
    EXPECT_EQ(releases, 2);
}

TEST_F(PointerTest, PressReachesTheTopElementAndBubblesUpFromLabels) {
    int below = 0, above = 0;
    Button* back = button("Back", {}, below);
    Button* front = button("Front", {50, 0, 0}, above);  // later in the hierarchy: drawn on top
    auto* label = element("Label", {200, 100}, {}, front->gameObject())->gameObject()->addComponent<Text>();
    label->raycastTarget = true;

    tap(centreOf(front));
    EXPECT_EQ(above, 1);
    tap(centreOf(back) - Vec2{90, 0});  // only the back button lies there
    EXPECT_EQ(below, 1);

    // A loading panel over everything swallows presses.
    RectTransform* panel = element("Loading", {1920, 1080});
    panel->gameObject()->addComponent<Image>();
    tap(centreOf(front));
    EXPECT_EQ(above, 1);
    panel->gameObject()->setActive(false);
    tap(centreOf(front));
    EXPECT_EQ(above, 2);
}

TEST_F(PointerTest, HigherSortingOrderCanvasIsOnTop) {
    int onDialog = 0, onBackground = 0;
    canvas->sortingOrder = 5;  // first in the hierarchy, yet drawn over the later canvas
    Button* resume = button("Resume", {}, onDialog);
    GameObject* backgroundCanvas = World::create("BackgroundCanvas");
    backgroundCanvas->addComponent<Canvas>()->sortingOrder = 0;
    button("Pause", {}, onBackground, backgroundCanvas);

    tap(centreOf(resume));
    EXPECT_EQ(onDialog, 1);
    EXPECT_EQ(onBackground, 0);
}

// Among canvases of one sorting order the later in the hierarchy is on top, whatever order they
// were switched on in.
TEST_F(PointerTest, AmongEqualCanvasesTheLaterInTheHierarchyIsOnTop) {
    int onFirst = 0, onLater = 0;
    canvasObject->setActive(false);
    GameObject* later = World::create("LaterCanvas");
    later->addComponent<Canvas>();
    button("Under", {}, onFirst);
    Button* over = button("Over", {}, onLater, later);
    canvasObject->setActive(true);  // on after the later one

    tap(centreOf(over));
    EXPECT_EQ(onLater, 1);
    EXPECT_EQ(onFirst, 0);
}

TEST_F(PointerTest, SliderFollowsTheThumb) {
    RectTransform* bar = element("Volume", {400, 40});
    auto* slider = bar->gameObject()->addComponent<Slider>();
    Rect r = bar->rect();
    PointerInput::down(kFinger, {r.x + 100, r.y + 20});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    PointerInput::move(kFinger, {r.x + 1000, r.y + 300});  // the thumb may leave the bar
    EXPECT_FLOAT_EQ(slider->value(), 1);
    PointerInput::up(kFinger, {r.x, r.y});
}

TEST_F(PointerTest, JoystickTracksItsThumbUntilItLifts) {
    RectTransform* pad = element("playerjoystick", {240, 240}, {-600, -200, 0});
    auto* stick = pad->gameObject()->addComponent<Joystick>();
    stick->radius = 100;
    Vec2 centre = pad->rect().centre();

    PointerInput::down(kFinger, centre + Vec2{50, 0});
    EXPECT_TRUE(stick->isTouched());
    EXPECT_EQ(stick->value(), (Vec2{0.5f, 0}));
    PointerInput::move(kFinger, centre + Vec2{0, 300});  // beyond the rim: full stick
    EXPECT_EQ(stick->value(), (Vec2{0, 1}));
    EXPECT_EQ(stick->knobPosition(), (Vec2{0, 100}));
    PointerInput::up(kFinger, centre);
    EXPECT_FALSE(stick->isTouched());
    EXPECT_EQ(stick->value(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace mb::ui
