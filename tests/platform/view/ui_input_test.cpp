// The window's pointers, keys and sticks on the user interface, without a window: the input
// snapshots are made by injecting into an Input of the test's own.
#include "platform/view/ui_input.h"

#include <filesystem>
#include <fstream>

#include "platform/input/input_state.h"
#include "platform/kits/joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "tests/platform/temp_folder.h"
#include "tests/platform/ui/ui_test_scene.h"

namespace mb {
namespace {

// A 16:9 window, so 1920 / 1280 = 1.5 canvas units go to one pixel in both directions.
constexpr int kWindowW = 1280, kWindowH = 720;

// Drives UiInput from an injected Input. A test sets keys or pointers, then calls frame() to have
// them handled, so a press and its release need a frame each.
class UiInputTest : public ui::testing::UiScene {
protected:
    // Joystick holds are static and would carry over into the next test. Both releases come before
    // the base class takes the scene's objects down.
    void TearDown() override {
        ui.release();
        Joystick::releaseHolds();
        UiScene::TearDown();
    }
    // The listener keeps a reference to clicks, so the counter has to outlive the button's last
    // click.
    ui::Button* button(const std::string& name, Vec3 position, int& clicks) {
        ui::RectTransform* rect = element(name, {200, 100}, position);
        rect->gameObject()->addComponent<ui::Image>();
        auto* b = rect->gameObject()->addComponent<ui::Button>();
        b->onClick.addListener([&clicks] { ++clicks; });
        return b;
    }
    // With a radius of 100, a push of 60 canvas units reads as 0.6.
    Joystick* stick(const std::string& name, Vec3 position) {
        ui::RectTransform* rect = element(name, {300, 300}, position);
        rect->gameObject()->addComponent<ui::Image>();
        auto* j = rect->gameObject()->addComponent<Joystick>();
        j->interaction = JoystickInteraction::Events;
        j->radius = 100;
        return j;
    }
    // One frame of window input, handled as the window loop does.
    void frame(int windowW = kWindowW, int windowH = kWindowH, int drawableW = kWindowW, int drawableH = kWindowH) {
        // The new frame has to begin before the state is read, so that the update sees what was
        // injected since the last one.
        input.nextFrame();
        ui.update(input.state(), windowW, windowH, drawableW, drawableH);
    }
    // Loads bindings through a real file, the way the program gets them. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void bind(const std::string& json) {
        tests::TempFolder dir("keys");
        std::filesystem::path file = dir / "keys.json";
        tests::writeText(file, json);
        std::string error;
        ASSERT_TRUE(ui.loadBindings(file.string(), error)) << error;
    }

    Input input;
    UiInput ui;
};

// Window pixels are top-left and y down; canvas units bottom-left and y up, 1920×1080 on 16:9.
TEST_F(UiInputTest, AClickInTheWindowReachesTheButtonUnderItOnAnyWindowShape) {
    int clicks = 0;
    button("Right", {600, 300, 0}, clicks);  // right of and above the centre
    struct Case {
        int windowW, windowH, drawableW, drawableH;
    };
    // The window size and the drawable size differ on high density screens. Pointers arrive in
    // window points while the canvas is fitted to the drawable.
    for (Case c : {Case{1280, 720, 1280, 720}, Case{640, 360, 1280, 720} /* high density */,
                   Case{1000, 1000, 1000, 1000} /* square: the canvas grows taller */}) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        clicks = 0;
        CanvasFit fit = CanvasFit::fit(c.drawableW, c.drawableH);
        Vec2 buttonCentre = fit.size * 0.5f + Vec2{600, 300};
        Vec2 pixel = fit.toPixels(buttonCentre);
        // In the first case the button's centre (1560, 840) becomes pixel (1040, 160), since y
        // turns over: (1080 - 840) / 1.5. In the second the drawable is twice the window, so the
        // pointer goes to (520, 80).
        Vec2 windowPoint{pixel.x * c.windowW / c.drawableW, pixel.y * c.windowH / c.drawableH};

        input.setPointer(kMousePointer, windowPoint, true);
        frame(c.windowW, c.windowH, c.drawableW, c.drawableH);
        EXPECT_EQ(clicks, 0) << "a button clicks on release";
        input.setPointer(kMousePointer, windowPoint, false);
        frame(c.windowW, c.windowH, c.drawableW, c.drawableH);
        EXPECT_EQ(clicks, 1);
        frame(c.windowW, c.windowH, c.drawableW, c.drawableH);

        // Pressed on it, dragged off and let go elsewhere: taken back.
        input.setPointer(kMousePointer, windowPoint, true);
        frame(c.windowW, c.windowH, c.drawableW, c.drawableH);
        // Close to the window's top left corner, well away from the button in each of the three
        // shapes.
        input.movePointer(kMousePointer, {5, 5});
        frame(c.windowW, c.windowH, c.drawableW, c.drawableH);
        input.setPointer(kMousePointer, {5, 5}, false);
        frame(c.windowW, c.windowH, c.drawableW, c.drawableH);
        // Still the one click from before: the release off the button added none.
        EXPECT_EQ(clicks, 1);
    }
}

// Pointers 0 and 1 are two fingers. The second presses and lets go while the first stays down, and
// neither may disturb the other's target.
TEST_F(UiInputTest, OneFingerHoldsTheStickWhileAnotherPressesFire) {
    int fires = 0;
    Joystick* move = stick("playerjoystick", {-600, -200, 0});
    button("FireButton", {600, -200, 0}, fires);
    // Canvas centre (960, 540) is window (640, 360); 1.5 canvas units a window pixel.
    Vec2 stickCentre{640 - 400, 360 + 133.33f}, fireCentre{640 + 400, 360 + 133.33f};

    // Canvas offsets turn into window offsets by dividing by 1.5 and turning y over: -600 becomes
    // -400, and -200 becomes 133.33 downwards.
    input.setPointer(0, stickCentre, true);
    frame();
    // 40 pixels times 1.5 is 60 units, and 60 of the radius of 100 gives the 0.6 expected below.
    input.movePointer(0, stickCentre + Vec2{40, 0});  // 60 canvas units right of its centre
    input.setPointer(1, fireCentre, true);
    frame();
    input.setPointer(1, fireCentre, false);
    frame();
    EXPECT_EQ(fires, 1);
    EXPECT_TRUE(move->isTouched());
    EXPECT_NEAR(move->value().x, 0.6f, 0.02f);
    EXPECT_NEAR(move->value().y, 0.0f, 0.02f);

    input.setPointer(0, stickCentre + Vec2{40, 0}, false);
    frame();
    EXPECT_FALSE(move->isTouched());
    EXPECT_EQ(fires, 1);
}

// The keys and the console both hold a stick through shared state, so the input has to remember
// which hold it made itself.
TEST_F(UiInputTest, TheKeyboardAndGamepadHoldTheStickAndLetGoOfOnlyTheirOwnHold) {
    Joystick* move = stick("playerjoystick", {-600, -200, 0});
    Joystick* look = stick("player2joystick", {600, -200, 0});

    input.setKey("d", true);
    input.setKey("w", true);
    frame();
    // Right and up together would be (1, 1), of length 1.41. Scaled to length 1, each part is
    // 0.7071.
    EXPECT_NEAR(move->value().x, 0.7071f, 0.01f) << "a diagonal is no longer than a straight push";
    EXPECT_NEAR(move->value().y, 0.7071f, 0.01f);
    EXPECT_EQ(look->value(), Vec2{}) << "the keys drive the main stick only";

    input.setKey("d", false);
    input.setKey("w", false);
    frame();
    EXPECT_EQ(move->value(), Vec2{});

    // A hold the console made is not the keyboard's to release.
    Joystick::hold("playerjoystick", {0, 1});
    // With no key down these updates have nothing to hold, and they must leave the existing hold
    // as it is.
    frame();
    frame();
    EXPECT_EQ(move->value(), (Vec2{0, 1}));
}

TEST_F(UiInputTest, BoundKeysPressTheFirstActiveButtonUnlessSomethingCoversIt) {
    int starts = 0, oks = 0;
    ui::Button* start = button("StartButton", {-300, 0, 0}, starts);
    button("OkButton", {300, 0, 0}, oks);
    // The order of the list matters for return: StartButton is tried first and OkButton is its
    // fallback. pad_a has OkButton alone.
    bind(R"({"buttons": {"return": ["StartButton", "OkButton"], "pad_a": ["OkButton"]}})");

    input.setKey("return", true);
    frame();
    EXPECT_TRUE(start->isPressed()) << "held while the key is";
    EXPECT_EQ(starts, 0);
    input.setKey("return", false);
    frame();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(oks, 0);

    // With StartButton inactive, the same key falls through to the next name in its list.
    start->gameObject()->setActive(false);
    input.setKey("return", true);
    frame();
    input.setKey("return", false);
    frame();
    EXPECT_EQ(oks, 1) << "the first button of the list that is active";

    // A dialog's panel drawn over the button takes the press, as it would a finger's.
    ui::RectTransform* panel = element("Panel", {1920, 1080});
    // The panel is as large as the canvas and was added after the buttons, so it lies over
    // OkButton. The count stays at the 1 reached through return.
    panel->gameObject()->addComponent<ui::Image>();
    input.setKey("pad_a", true);
    frame();
    input.setKey("pad_a", false);
    frame();
    EXPECT_EQ(oks, 1);
}

TEST_F(UiInputTest, LettingGoWhenTheConsoleOpensTakesAKeyPressBackWithoutAClick) {
    int fires = 0;
    ui::Button* fire = button("FireButton", {}, fires);
    Joystick* move = stick("playerjoystick", {-600, -200, 0});
    bind(R"({"buttons": {"space": ["FireButton"]}})");
    input.setKey("space", true);
    input.setKey("a", true);
    frame();
    ASSERT_TRUE(fire->isPressed());
    ASSERT_NE(move->value(), Vec2{});

    // Called while both keys are still down, so the button and the stick are let go by release()
    // itself and not by a key going up.
    ui.release();
    EXPECT_FALSE(fire->isPressed());
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(move->value(), Vec2{});
}

// The place is written as a path into the JSON, so /buttons/space/0 is the first entry in the list
// for space. Each error must hold the file's path as well.
TEST_F(UiInputTest, ABadBindingsFileNamesTheFileThePlaceAndTheFault) {
    tests::TempFolder dir("bad_keys");
    std::filesystem::path file = dir / "keys.json";
    struct Case {
        const char* text;
        const char* says;
    };
    for (Case c : {Case{"{\"buttons\": {\"spacebar\": [\"Fire\"]}}", "/buttons/spacebar: 'spacebar' is not a key name"},
                   Case{"{\"buttons\": {\"space\": \"Fire\"}}", "/buttons/space: expected an array"},
                   Case{"{\"buttons\": {\"space\": [3]}}", "/buttons/space/0: expected a button's object name"},
                   Case{"{\"keys\": {}}", "/: expected {\"buttons\""}, Case{"{\"buttons\": ", "not valid JSON"}}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is loaded. Opening it again replaces the previous case's text.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(ui.loadBindings(file.string(), error)) << c.text;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // No earlier load succeeded on this object, so a rejected file must leave the bindings
        // empty.
        EXPECT_TRUE(ui.bindings().empty());
    }
    std::filesystem::remove(file);
    std::string error;
    EXPECT_TRUE(ui.loadBindings(file.string(), error)) << "no file binds nothing";
}

// The player's file is laid over the game's bindings key by key: a named key gets a new list, and
// other keys keep theirs.
TEST_F(UiInputTest, ThePlayersKeyFileRebindsTheKeysItNamesAndAltChordsAreTheWindows) {
    int starts = 0, fires = 0;
    button("StartButton", {-300, 0, 0}, starts);
    button("FireButton", {300, 0, 0}, fires);
    bind(R"({"buttons": {"return": ["StartButton"], "space": ["FireButton"]}})");
    auto press = [&](const char* key) {
        input.setKey(key, true);
        frame();
        input.setKey(key, false);
        frame();
    };

    tests::TempFolder folder("own_keys");
    std::filesystem::path own = folder / "keys.json";
    std::ofstream(own) << R"({"buttons": {"return": [], "k": ["StartButton"]}})";
    std::string error;
    int keys = 0;
    ASSERT_TRUE(ui.loadOverrides(own.string(), error, &keys)) << error;
    // Counts the keys the file names, including return with its empty list.
    EXPECT_EQ(keys, 2);
    press("return");
    EXPECT_EQ(starts, 0) << "[] unbinds the key";
    press("k");
    EXPECT_EQ(starts, 1);
    press("space");
    EXPECT_EQ(fires, 1) << "a key the file does not name keeps the game's binding";

    // Held with Alt a bound key presses nothing: Alt+Return is the window's fullscreen switch.
    input.setKey("alt", true);
    // The same key started the game a moment ago, so only Alt can be what keeps the count at 1.
    press("k");
    input.setKey("alt", false);
    frame();
    EXPECT_EQ(starts, 1);

    // Valid JSON with a string where a list belongs. The load must fail as a whole and keep the
    // earlier binding of k.
    std::ofstream(own) << R"({"buttons": {"k": "StartButton"}})";
    EXPECT_FALSE(ui.loadOverrides(own.string(), error));
    EXPECT_NE(error.find(own.string() + ": /buttons/k: expected an array"), std::string::npos) << error;
    press("k");
    EXPECT_EQ(starts, 2) << "a bad file leaves the bindings as they were";
    std::filesystem::remove(own);
    // A player without a file of their own is the normal case, so this succeeds and k still
    // presses StartButton.
    EXPECT_TRUE(ui.loadOverrides(own.string(), error)) << "no file of the player's changes nothing";
    EXPECT_EQ(ui.bindings().at("k"), std::vector<std::string>{"StartButton"});
}

// Needs no scene, because it only reads names from the file and looks up no button.
TEST(UiInputBindings, TheGamesKeyFileBindsRealKeys) {
    UiInput ui;
    std::string error;
    std::filesystem::path file = "../content/settings/keys.json";  // the tests run in tests/
    // Checked separately, since loading a file that does not exist also reports success.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(ui.loadBindings(file.string(), error)) << error;
    EXPECT_FALSE(ui.bindings().empty());
    EXPECT_EQ(ui.bindings().count("escape"), 0u) << "the back key is the game's own";
}

}  // namespace
}  // namespace mb
