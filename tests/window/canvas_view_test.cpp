// Canvases of scenes built by hand, drawn in a real window and read back, and the window
// loop's own handling of input: the mouse and touches through SDL, focus, the console, F12.
#include <filesystem>

#include "platform/audio/mixer.h"
#include "platform/console/in_game_console.h"
#include "platform/core/class_builder.h"
#include "platform/core/lifecycle.h"
#include "platform/core/paths.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/kits/minimap_controller.h"
#include "platform/input/keys.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/view/focus.h"
#include "tests/platform/temp_folder.h"
#include "tests/window/window_fixture.h"

namespace mb {

// Hears what the window tells every object when it loses or regains the focus.
struct FocusProbe : Component {
    MB_CLASS(FocusProbe, Component)
public:
    // Kept in order of arrival, so a test can check how many calls came as well as which.
    std::vector<bool> heard;
    void OnApplicationFocus(bool focused) { heard.push_back(focused); }
};
MB_REGISTER(FocusProbe) { c.op("OnApplicationFocus", &FocusProbe::OnApplicationFocus); }

namespace windowtest {
namespace {

class CanvasViewTest : public SceneWindowTest {
protected:
    void SetUp() override {
        SceneWindowTest::SetUp();
        // Pointer state is static and outlives a test, so a press left over from an earlier one
        // must not hold a control here.
        ui::PointerInput::reset();
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave the console open, so it is closed here,
        // while the window is still at hand and before the base class tears down.
        if (window_ && window_->console().isOpen()) window_->console().setOpen(false);
        SceneWindowTest::TearDown();
    }
    GameObject* canvas() {
        GameObject* o = World::create("Canvas");
        o->addComponent<ui::Canvas>();
        return o;
    }
    // An element at `position` from the canvas centre, in canvas units.
    ui::RectTransform* element(GameObject* parent, const std::string& name, Vec2 size, Vec2 position = {}) {
        // The parent takes ownership, so the raw pointers handed out by these helpers stay good
        // only as long as the canvas object lives.
        GameObject* o = Lifecycle::adopt(std::make_unique<GameObject>(name), parent);
        auto* r = o->addComponent<ui::RectTransform>();
        r->sizeDelta = size;
        r->anchoredPosition = {position.x, position.y, 0};
        return r;
    }
    ui::Image* image(GameObject* parent, const std::string& name, Vec2 size, Vec2 position, Color color) {
        // element() has already given the object its RectTransform; the image joins it on the same
        // object, and callers add a button or joystick there in turn.
        auto* i = element(parent, name, size, position)->gameObject()->addComponent<ui::Image>();
        i->color = color;
        return i;
    }
};

TEST_F(CanvasViewTest, ATextIsDrawnInItsColourInsideItsRectOnly) {
    GameObject* c = canvas();
    auto* label = element(c, "Label", {900, 200}, {0, 200})->gameObject()->addComponent<ui::Text>();
    label->text = "MORPHBOT";
    label->fontSize = 120;
    label->color = Color{1, 0.83f, 0.3f, 1};
    label->alignment = TextAlign::MiddleCenter;
    Bitmap img = window_->capture();
    // The label's rect spans x from -450 to 450 and y from 100 to 300. Canvas y grows upwards and
    // window y downwards, so the top left corner takes the larger y, 300.
    Vec2 lo = toWindow({-450, 300}), hi = toWindow({450, 100});
    int inside = countNear(img, int(lo.x), int(lo.y), int(hi.x), int(hi.y), label->color);
    int everywhere = countNear(img, 0, 0, kWidth, kHeight, label->color);
    // Equal counts alone would also hold if nothing were drawn at all, so a minimum is asked for
    // first.
    EXPECT_GT(inside, 300);
    EXPECT_EQ(inside, everywhere);
}

TEST_F(CanvasViewTest, ButtonsLookPressedWhileHeldAndFadedWhenDisabled) {
    GameObject* c = canvas();
    ui::Image* face = image(c, "Play", {400, 200}, {}, Color::white());
    auto* button = face->gameObject()->addComponent<ui::Button>();
    Vec2 centre = toWindow({0, 0});
    // Each call draws and reads back a new frame, so it sees the button's state at that moment.
    // The face is white, so one channel is enough to measure how far it is dimmed.
    auto shade = [&] { return at(window_->capture(), centre).r; };

    EXPECT_EQ(shade(), 255);
    ui::PointerInput::down(0, Vec2{960, 540});
    EXPECT_NEAR(shade(), 0.78 * 255, 3) << "pressed";
    // Released before the button is disabled, so that the next shade comes from the disabled state
    // and not from a press still held. The expected values are about 199 when pressed and 99 when
    // disabled.
    ui::PointerInput::up(0, Vec2{960, 540});
    button->interactable = false;
    EXPECT_NEAR(shade(), 0.78 * 0.5 * 255, 3) << "disabled: dimmed and half see-through over black";
}

TEST_F(CanvasViewTest, TabMovesAGoldFrameBetweenButtonsAndReturnClicksTheFramedOneOnce) {
    GameObject* c = canvas();
    int clicks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        ui::Image* face =
            image(c, i == 0 ? "Play" : "Exit", {400, 200}, {i == 0 ? -400.0f : 400.0f, 0}, Color::white());
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives; the counters are captured by reference and outlive the steps below.
        face->gameObject()->addComponent<ui::Button>()->onClick.addListener([&clicks, i] { ++clicks[i]; });
    }
    const Color gold{1.0f, 0.83f, 0.3f, 1};
    // Just outside each button's right edge, in the middle of the frame's line.
    auto framed = [&](float centreX) { return near(at(window_->capture(), toWindow({centreX + 200 + 13, 0})), gold); };
    // The focus is static state, so it is cleared first. The next step then picks the first
    // button, with no key pressed.
    Focus::reset();
    window_->step(1.0 / 60);
    EXPECT_TRUE(framed(-400)) << "the first button, framed";
    EXPECT_FALSE(framed(400));

    // One key press is spread over two steps, down in the first and up in the second, and the
    // frame may move only once for both.
    key(SDL_SCANCODE_TAB, true);
    window_->step(1.0 / 60);
    key(SDL_SCANCODE_TAB, false);
    window_->step(1.0 / 60);
    EXPECT_FALSE(framed(-400));
    EXPECT_TRUE(framed(400));

    key(SDL_SCANCODE_RETURN, true);
    window_->step(1.0 / 60);
    key(SDL_SCANCODE_RETURN, false);
    window_->step(1.0 / 60);
    // Checked after the release as well, so a click on both the press and the release would count
    // 2 and fail.
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(clicks[1], 1);
    // Leaves no framed button behind for the tests that follow.
    Focus::reset();
}

TEST_F(CanvasViewTest, AJoysticksKnobFollowsTheThumb) {
    GameObject* c = canvas();
    // The object's name matters: it is the key by which Joystick::hold() finds this stick further
    // down.
    ui::Image* ring = image(c, "playerjoystick", {300, 300}, {-300, 0}, Color{1, 1, 1, 0.25f});
    auto* stick = ring->gameObject()->addComponent<Joystick>();
    stick->radius = 120;
    stick->interaction = JoystickInteraction::Events;
    image(ring->gameObject(), "Knob", {90, 90}, {}, Color{1, 0, 0, 1});

    // A full push moves the knob by the radius, from -300 to -180. The knob is 90 wide and reaches
    // 45 to each side, so after a move of 120 it no longer covers its resting place.
    Vec2 rest = toWindow({-300, 0}), pushed = toWindow({-300 + 120, 0});
    Bitmap img = window_->capture();
    EXPECT_TRUE(near(at(img, rest), Color{1, 0, 0, 1}));
    Joystick::hold("playerjoystick", {1, 0});
    img = window_->capture();
    EXPECT_FALSE(near(at(img, rest), Color{1, 0, 0, 1}));
    EXPECT_TRUE(near(at(img, pushed), Color{1, 0, 0, 1}));
}

TEST_F(CanvasViewTest, TheMinimapShowsTheWorldsBoxesAroundItsTargetItsHeadingAndMarks) {
    // A red block 50 m east of the player, who faces east; a target far to the north.
    GameObject* block = World::create("Block");
    block->setPosition({50, 5, 0});
    // The block covers x from 30 to 70 m. At 3 units a metre that is 90 to 210 on the map, with
    // its middle at 150, where the picture is sampled.
    block->setLocalScale({40, 10, 40});
    auto* mesh = block->addComponent<MeshRenderer>();
    mesh->mesh = "box";
    auto red = std::make_shared<Material>("Red");
    red->setColor(Color{1, 0, 0, 1});
    mesh->setSharedMaterial(red);
    GameObject* player = World::create("robot");
    player->setEulerAngles({0, 90, 0});
    GameObject* target = World::create("Stone");
    target->setTag("Enemy");
    // At true scale this would lie 3000 units up, far beyond the map's half height of 300. The
    // mark is held at the rim instead, its centre half a mark inside: 300 - 15 = 285.
    target->setPosition({0, 0, 1000});

    GameObject* c = canvas();
    auto* map = element(c, "Minimap", {600, 600})->gameObject()->addComponent<MinimapController>();
    map->target = player;
    // The range is the width of ground shown across the whole map, not a radius: 600 units / 200 m
    // = 3.
    map->range = 200;  // 3 canvas units a metre
    map->markTags = {"Enemy"};
    map->opacity = 1;
    map->markSize = 30;
    Bitmap img = window_->capture();
    // Only the block has a mesh; the player and the target have none and so leave no footprint.
    EXPECT_EQ(map->footprints(), 1);
    EXPECT_TRUE(near(at(img, toWindow({150, 0})), Color{1, 0, 0, 1})) << "the block, east of the centre";
    EXPECT_FALSE(near(at(img, toWindow({-150, 0})), Color{1, 0, 0, 1}));
    EXPECT_TRUE(near(at(img, toWindow({0, 0})), map->playerColor));
    EXPECT_TRUE(near(at(img, toWindow({33, 0})), map->playerColor)) << "the heading points east";
    // This point is as far from the centre as the one before but to the north, so a marker that
    // ignored the heading, or was simply a large dot, would fail one of the two.
    EXPECT_FALSE(near(at(img, toWindow({0, 33})), map->playerColor));
    EXPECT_TRUE(near(at(img, toWindow({0, 285})), map->markColor)) << "the far target on the rim, due north";
    EXPECT_FALSE(near(at(img, toWindow({0, 330})), map->markColor)) << "nothing outside the map";

    // Walking on: the map moves under the player.
    player->setPosition({100, 0, 0});
    // The player now stands at x = 100, so the block at 50 is 50 m to the west, which is -150 on
    // the map.
    img = window_->capture();
    EXPECT_TRUE(near(at(img, toWindow({-150, 0})), Color{1, 0, 0, 1}));
}

TEST_F(CanvasViewTest, TheMouseAndTwoFingersAtOnceWorkTheControlsThroughTheWindow) {
    GameObject* c = canvas();
    int clicks = 0;
    ui::Image* face = image(c, "Fire", {300, 200}, {500, 0}, Color::white());
    face->gameObject()->addComponent<ui::Button>()->onClick.addListener([&] { ++clicks; });
    ui::Image* ring = image(c, "playerjoystick", {300, 300}, {-500, 0}, Color{1, 1, 1, 0.25f});
    auto* stick = ring->gameObject()->addComponent<Joystick>();
    stick->radius = 120;
    stick->interaction = JoystickInteraction::Events;

    // The press and the release each get a step of their own, so the button sees the pointer held
    // before it is let go.
    mouse(toWindow({500, 0}), true);
    window_->step(1.0 / 60);
    mouse(toWindow({500, 0}), false);
    window_->step(1.0 / 60);
    EXPECT_EQ(clicks, 1) << "a mouse click";

    finger(1, toWindow({-500, 0}), SDL_FINGERDOWN);
    window_->step(1.0 / 60);
    // The finger moves 60 units of a radius of 120, which gives the 0.5 expected below. The second
    // finger goes down before the same step, so both are handled together.
    finger(1, toWindow({-500, 60}), SDL_FINGERMOTION);  // half the radius up
    finger(2, toWindow({500, 0}), SDL_FINGERDOWN);
    window_->step(1.0 / 60);
    finger(2, toWindow({500, 0}), SDL_FINGERUP);
    window_->step(1.0 / 60);
    EXPECT_EQ(clicks, 2) << "a tap of a second finger";
    // Read after the second finger has been lifted: its release must end its own touch only and
    // leave the stick where the first finger holds it.
    EXPECT_NEAR(stick->value().y, 0.5f, 0.03f) << "while the first one holds the stick";
    finger(1, toWindow({-500, 60}), SDL_FINGERUP);
    window_->step(1.0 / 60);
    EXPECT_FALSE(stick->isTouched());
}

TEST_F(CanvasViewTest, LosingTheFocusTellsEveryObjectAndPausesTheSound) {
    auto* probe = World::create("Dialogs")->addComponent<FocusProbe>();
    auto* asleep = World::create("Off")->addComponent<FocusProbe>();
    asleep->gameObject()->setActive(false);

    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window_->step(1.0 / 60);
    // The whole list is compared, so being told twice would fail as well as not being told.
    EXPECT_EQ(probe->heard, std::vector<bool>{false});
    EXPECT_TRUE(Mixer::main().paused());
    EXPECT_TRUE(asleep->heard.empty()) << "switched-off objects hear nothing, as they hear no other call";

    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window_->step(1.0 / 60);
    EXPECT_EQ(probe->heard, (std::vector<bool>{false, true}));
    EXPECT_FALSE(Mixer::main().paused());
}

// Out of sight counts as out of focus: a minimised window, a page in a background tab (SDL says
// hidden). Each change is told once, however many of the events that mean it come.
TEST_F(CanvasViewTest, HidingOrMinimisingTheWindowCountsAsLosingTheFocus) {
    auto* probe = World::create("Dialogs")->addComponent<FocusProbe>();
    using Steps = std::vector<std::vector<SDL_WindowEventID>>;  // the window's events before each step
    struct Case {
        const char* what;
        Steps steps;
        std::vector<bool> heard;
        // Sound follows the last thing heard: paused after false, playing after true.
        bool pausedAfter;
    } cases[] = {
        {"hidden, then shown", {{SDL_WINDOWEVENT_HIDDEN}, {SDL_WINDOWEVENT_SHOWN}}, {false, true}, false},
        {"a page hidden and shown while its frames stood still",
         {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}},
         {false, true},
         false},
        {"minimised (and the focus gone), restored, the focus back",
         {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST},
          {SDL_WINDOWEVENT_RESTORED},
          {SDL_WINDOWEVENT_FOCUS_GAINED}},
         {false, true},
         false},
        {"shown again, but the focus is elsewhere",
         {{SDL_WINDOWEVENT_HIDDEN}, {SDL_WINDOWEVENT_FOCUS_LOST}, {SDL_WINDOWEVENT_SHOWN}},
         {false},
         true},
    };
    for (const Case& c : cases) {
        // One probe serves all the cases, so this also drops the call caused by restoring the
        // window after the case before.
        probe->heard.clear();
        for (const auto& events : c.steps) {
            // The events of one inner list all arrive before a single step. With hidden and shown
            // together, the window ends as it began, yet both changes must still be told, false
            // and then true.
            for (SDL_WindowEventID e : events) windowEvent(e);
            window_->step(1.0 / 60);
        }
        EXPECT_EQ(probe->heard, c.heard) << c.what;
        EXPECT_EQ(Mixer::main().paused(), c.pausedAfter) << c.what;
        // Brings the window back to shown, restored and focused, whatever state the case ended in.
        // The last case ends paused and without focus, and a case starting from there would hear
        // nothing on being hidden.
        for (SDL_WindowEventID e : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
            windowEvent(e);
        window_->step(1.0 / 60);
    }
}

TEST_F(CanvasViewTest, TheConsoleOpensOverTheGameAndKeepsTheKeysFromIt) {
    // Red fills the whole canvas, so a pixel that is not red near the top can only be something
    // drawn over the game.
    image(canvas(), "Red", {1920, 1080}, {}, Color{1, 0, 0, 1});
    key(SDL_SCANCODE_GRAVE, true);
    window_->step(1.0 / 60);
    key(SDL_SCANCODE_GRAVE, false);
    window_->step(1.0 / 60);
    ASSERT_TRUE(window_->console().isOpen());

    key(SDL_SCANCODE_W, true);
    // SDL reports a key press and the text it types as separate events, so both are sent: the
    // first must not reach the game's keys, and the second must reach the console's input line.
    typed("w");
    window_->step(1.0 / 60);
    EXPECT_FALSE(Keys::down("w"));
    EXPECT_FALSE(Keys::held("w"));
    EXPECT_EQ(window_->console().inputLine(), "w");
    // Let go while the console is open, so that the press near the end of the test is a new one.
    key(SDL_SCANCODE_W, false);
    window_->step(1.0 / 60);

    Bitmap img = window_->capture();
    EXPECT_FALSE(near(at(img, {kWidth / 2.0f, 20}), Color{1, 0, 0, 1})) << "the console covers the top";
    EXPECT_TRUE(near(at(img, {kWidth / 2.0f, kHeight - 20.0f}), Color{1, 0, 0, 1})) << "the game shows below";

    key(SDL_SCANCODE_ESCAPE, true);  // closes the console, and is not the game's back key
    window_->step(1.0 / 60);
    EXPECT_FALSE(window_->console().isOpen());
    EXPECT_FALSE(Keys::down("escape"));
    key(SDL_SCANCODE_ESCAPE, false);
    window_->step(1.0 / 60);

    key(SDL_SCANCODE_W, true);  // the game has its keys back
    window_->step(1.0 / 60);
    EXPECT_TRUE(Keys::down("w"));
    key(SDL_SCANCODE_W, false);
}

TEST_F(CanvasViewTest, F12WritesTheFrameIntoTheDataFolder) {
    // The data folder is a global setting. It is put back before the first ASSERT below, since a
    // failed one leaves the test at once and would leave later tests with the temporary folder.
    std::filesystem::path saved = Paths::data();
    tests::TempFolder dir("window_f12");
    Paths::setData(dir);
    camera();
    // The key stays down through a whole frame and is released in a second step, yet exactly one
    // picture may come of it.
    key(SDL_SCANCODE_F12, true);
    window_->step(1.0 / 60);
    window_->draw();
    window_->present();
    key(SDL_SCANCODE_F12, false);
    window_->step(1.0 / 60);
    Paths::setData(saved);

    std::vector<std::filesystem::path> shots;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".png") shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the name begins with this prefix.
    EXPECT_EQ(shots[0].filename().string().rfind("morphbot-", 0), 0u);
    Bitmap img;
    std::string error;
    ASSERT_TRUE(loadImage(shots[0], img, error)) << error;
    EXPECT_EQ(img.width, kWidth);
    // The scene holds only a camera, so a pixel near the corner must show the background colour.
    // This proves that the file holds the drawn frame and not just an image of the right width.
    EXPECT_TRUE(near(Rgb{img.pixel(3, 3)[0], img.pixel(3, 3)[1], img.pixel(3, 3)[2]}, kBackground));
}

}  // namespace
}  // namespace windowtest
}  // namespace mb
