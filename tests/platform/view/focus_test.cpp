// The keyboard and gamepad focus on a canvas of the test's own: which button it is on, how the
// keys move it, when it is on at all.
#include "platform/view/focus.h"

#include <string>

#include "platform/input/input_state.h"
#include "platform/kits/joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "tests/platform/ui/ui_test_scene.h"

namespace mb {
namespace {

class FocusTest : public ui::testing::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        Focus::reset();
    }
    void TearDown() override {
        Focus::reset();
        UiScene::TearDown();
    }
    ui::Button* button(const std::string& name, Vec3 position) {
        ui::RectTransform* rect = element(name, {200, 100}, position);
        rect->gameObject()->addComponent<ui::Image>();
        auto* b = rect->gameObject()->addComponent<ui::Button>();
        b->onClick.addListener([this, name] { clicked += name + " "; });
        return b;
    }
    void stick() {
        ui::RectTransform* rect = element("playerjoystick", {300, 300}, {-700, -300, 0});
        rect->gameObject()->addComponent<ui::Image>();
        rect->gameObject()->addComponent<Joystick>()->radius = 100;
    }
    void frame() {
        input.nextFrame();
        Focus::update(input.state());
    }
    // A key pressed and let go over two frames.
    void press(const std::string& key) {
        input.setKey(key, true);
        frame();
        input.setKey(key, false);
        frame();
    }
    std::string focused() {
        GameObject* o = Focus::currentObject();
        return o ? o->name : "none";
    }

    Input input;
    std::string clicked;
};

TEST_F(FocusTest, TabStepsInDrawingOrderAndWrapsBothWays) {
    button("A", {-400, 0, 0});
    button("B", {0, 0, 0});
    button("C", {400, 0, 0});
    frame();
    EXPECT_EQ(focused(), "A") << "the first button to begin with";
    std::string walk;
    for (int i = 0; i < 4; ++i) {
        press("tab");
        walk += focused();
    }
    EXPECT_EQ(walk, "BCAB");
    input.setKey("shift", true);
    walk.clear();
    for (int i = 0; i < 3; ++i) {
        press("tab");
        walk += focused();
    }
    EXPECT_EQ(walk, "ACB") << "Shift+Tab goes back over the start";
    EXPECT_TRUE(clicked.empty());
}

TEST_F(FocusTest, TheArrowsGoToTheNearestButtonThatWayAndNeverDeadEndOnOneOffToTheSide) {
    // Two arrows high at the screen's sides, Play low in the middle, back at the bottom left.
    button("Play", {0, -400, 0});
    button("Left", {-850, 0, 0});
    button("Right", {850, 0, 0});
    button("Back", {-800, -440, 0});
    frame();
    struct Case {
        const char* key;
        const char* to;
    };
    for (Case c : {Case{"up", "Left"} /* beyond 60 degrees, yet the only way up */,
                   Case{"right", "Play"} /* nearer than the far arrow */, Case{"right", "Right"}, Case{"left", "Play"},
                   Case{"left", "Back"}, Case{"left", "Back"} /* the arrow straight above is no step left: it stays */,
                   Case{"pad_dpup", "Left"}, Case{"pad_dpdown", "Back"}}) {
        press(c.key);
        EXPECT_EQ(focused(), c.to) << c.key;
    }
}

TEST_F(FocusTest, ReturnPressesTheFocusedButtonAsAClickWhenLetGo) {
    button("A", {-400, 0, 0});
    button("B", {400, 0, 0});
    frame();
    press("right");
    input.setKey("return", true);
    frame();
    EXPECT_TRUE(Focus::tookKey("return")) << "the window's bindings leave it alone";
    EXPECT_TRUE(Focus::current()->isPressed());
    EXPECT_EQ(clicked, "");
    frame();
    EXPECT_TRUE(Focus::tookKey("return")) << "held, still the focus's";
    input.setKey("return", false);
    frame();
    EXPECT_EQ(clicked, "B ");
    press("pad_a");
    EXPECT_EQ(clicked, "B B ");
}

TEST_F(FocusTest, UntilMovedItRestsOnTheFirstButtonAndGoesBackThereWhenItsButtonGoes) {
    // The first waits off the screen, as a tile does before it flies in.
    ui::Button* first = button("First", {1200, 0, 0});
    button("Second", {0, 0, 0});
    ui::Button* third = button("Third", {400, 0, 0});
    frame();
    EXPECT_EQ(focused(), "Second");
    // It arrives: the focus the player never moved goes to it.
    first->getComponent<ui::RectTransform>()->anchoredPosition = {-400, 0, 0};
    frame();
    EXPECT_EQ(focused(), "First");
    // Moved by the player, it stays where it was put.
    press("tab");
    press("tab");
    first->gameObject()->setActive(false);
    first->gameObject()->setActive(true);
    frame();
    EXPECT_EQ(focused(), "Third");
    // Its button gone or no longer pressable: the first again.
    third->interactable = false;
    frame();
    EXPECT_EQ(focused(), "First");
    // A button under a dialog's backdrop is out of reach.
    ui::RectTransform* shade = element("Shade", {2000, 1200});
    shade->gameObject()->addComponent<ui::Image>();
    button("Ok", {0, -200, 0});
    frame();
    EXPECT_EQ(focused(), "Ok");
    press("tab");
    EXPECT_EQ(focused(), "Ok") << "the only button of what is on top";
}

TEST_F(FocusTest, WithASticksShownTabTurnsItOnAndAPointerTurnsItOff) {
    button("Pause", {800, 400, 0});
    button("Fire", {700, -300, 0});
    stick();
    frame();
    EXPECT_FALSE(Focus::on());
    EXPECT_EQ(Focus::current(), nullptr);
    press("right");
    EXPECT_FALSE(Focus::tookKey("right")) << "the arrows are the stick's";
    input.setKey("return", true);
    frame();
    EXPECT_FALSE(Focus::tookKey("return"));
    input.setKey("return", false);
    frame();

    press("tab");
    EXPECT_TRUE(Focus::on());
    EXPECT_EQ(focused(), "Pause") << "the first Tab turns it on where it rests";
    press("tab");
    EXPECT_EQ(focused(), "Fire");
    input.setKey("down", true);
    frame();
    EXPECT_FALSE(Focus::tookKey("down")) << "turned on over a stick, the arrows still drive";
    input.setKey("down", false);
    frame();

    input.setPointer(kMousePointer, {10, 10}, true);
    frame();
    EXPECT_FALSE(Focus::on());
    input.setPointer(kMousePointer, {10, 10}, false);
    frame();
    EXPECT_FALSE(Focus::on()) << "off until Tab again";
    EXPECT_EQ(clicked, "");
}

}  // namespace
}  // namespace mb
