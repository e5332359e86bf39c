// The way a player goes through the front end, in a real 1280×720 window with the mouse alone:
// start-up, the main menu's Play, the player selection, the mode selection, the first grid, a
// level loaded behind the bar; the level won and home; the next level open in the grid; and
// back through every screen with the back buttons. Each screen's picture is checked on the way:
// the buttons pressed are drawn where they are pressed, in their colours.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/core/world.h"
#include "platform/render/bitmap.h"
#include "platform/render/window.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/window/game_window_fixture.h"

namespace mb {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class FrontEndFlow : public windowtest::GameWindowTest {
protected:
    static void SetUpTestSuite() { startGame(kWidth, kHeight, "front_end_flow"); }
    static void TearDownTestSuite() { stopGame(); }

    // Seconds of the game as a player sees it: every frame stepped, drawn and shown.
    static void play(double seconds) {
        for (int i = 0; i < int(std::ceil(seconds * 60)); ++i) {
            window_->step(1.0 / 60);
            window_->draw();
            window_->present();
        }
    }

    static GameObject* element(const std::string& path) {
        GameObject* o = World::findByPath(path);
        EXPECT_NE(o, nullptr) << "no /" << path << " in " << Scenes::activeName();
        return o;
    }

    // The element's rectangle in window pixels (top-left origin).
    static Rect onScreen(GameObject& o) {
        auto* e = o.getComponent<ui::RectTransform>();
        Rect r = e->rect();
        float s = e->canvas()->scale();
        return {r.x * s, kHeight - (r.y + r.height) * s, r.width * s, r.height * s};
    }

    // The button is drawn in its colour where it stands: most of a band across it, by default
    // near its lower edge (below its icon and caption), shows the colour of its image.
    static void expectDrawn(const Bitmap& img, const std::string& path, float band = 0.92f) {
        GameObject* o = element(path);
        if (!o) return;
        auto* image = o->getComponent<ui::Image>();
        ASSERT_NE(image, nullptr) << path;
        Rect r = onScreen(*o);
        int hits = 0, samples = 0;
        for (int x = int(r.x + r.width * 0.1f); x < int(r.x + r.width * 0.9f); x += 4) {
            int y = int(r.y + r.height * band);
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
            const uint8_t* p = img.pixel(x, y);
            ++samples;
            hits += std::abs(p[0] - int(image->color.r * 255)) < 40 &&
                    std::abs(p[1] - int(image->color.g * 255)) < 40 && std::abs(p[2] - int(image->color.b * 255)) < 40;
        }
        EXPECT_GT(samples, 0) << path << " is off the screen";
        EXPECT_GT(hits, samples * 2 / 3) << "/" << path << " is not drawn where it is in " << Scenes::activeName();
    }

    // A left click at the element's centre, as the window's mouse delivers it.
    static void click(const std::string& path) {
        GameObject* o = element(path);
        if (!o) return;
        Rect r = onScreen(*o);
        Uint32 id = SDL_GetWindowID(window_->window().sdlWindow());
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(r.x + r.width / 2), e.button.y = int(r.y + r.height / 2);
            SDL_PushEvent(&e);
            play(1.0 / 60);
        }
        play(2.0 / 60);  // a scene asked for in the click's frame is there now
    }

    static void expectScene(const std::string& name) { ASSERT_EQ(Scenes::activeName(), name); }
};

TEST_F(FrontEndFlow, FromStartUpIntoALevelAndBackWithTheMouseAlone) {
    Prefs::deleteAll();
    // The start-up screen is up before the main menu is read and built: the window presents it
    // while the start-up scene loads. This hook comes after the window's and looks once.
    struct EarlyFrame {
        bool looking = false;
        long presented = -1;
        std::string scene;
        Bitmap shot;
    };
    static EarlyFrame early;
    SceneLoader::addLoadedHook([] {
        if (!early.looking) return;
        early.looking = false;
        early.presented = window_->presentedFrames();
        early.scene = Scenes::activeName();
        early.shot = window_->capture();
    });
    early.looking = true;
    ASSERT_EQ(window_->presentedFrames(), 0);
    ASSERT_TRUE(Scenes::load(0));
    EXPECT_EQ(early.scene, "Startup");
    EXPECT_EQ(early.presented, 1);
    int title = 0;  // the title's yellow, #ffd34d
    for (int y = 0; y < early.shot.height; ++y)
        for (int x = 0; x < early.shot.width; ++x) {
            const uint8_t* p = early.shot.pixel(x, y);
            title += p[0] > 200 && p[1] > 170 && p[1] < 240 && p[2] < 130;
        }
    EXPECT_GT(title, 2000) << "the start-up screen's title is not drawn";
    EXPECT_EQ(window_->presentedFrames(), 1) << "the main menu waits for its own first frame";
    expectScene("Wix03MainMenu");
    play(1);
    expectScene("Wix03MainMenu");
    Bitmap shot = window_->capture();
    expectDrawn(shot, "Canvas/Column/PlayButton");
    expectDrawn(shot, "Canvas/Column/ExitButton");
    expectDrawn(shot, "Canvas/Links/RateButton");

    // Play leads on after its wait, the bar filling meanwhile.
    click("Canvas/Column/PlayButton");
    play(3);
    expectScene("Wix03MainMenu");
    EXPECT_TRUE(element("Canvas/Column/Starting")->activeInHierarchy());
    play(3.2);
    expectScene("Wix03PlayerSelection");

    // The second robot is locked on a first run; the first one is chosen.
    play(1);
    shot = window_->capture();
    expectDrawn(shot, "Canvas/PlayButton");
    expectDrawn(shot, "Canvas/ArrowRight");
    click("Canvas/ArrowRight");
    play(1);
    EXPECT_FALSE(element("Canvas/PlayButton")->activeSelf());
    EXPECT_TRUE(element("Canvas/LockSign")->activeSelf());
    click("Canvas/ArrowLeft");
    play(1.5);
    click("Canvas/PlayButton");
    expectScene("Wix03LevelSelection");
    EXPECT_EQ(Prefs::getInt("Robot", -1), 0);

    play(0.5);
    shot = window_->capture();
    expectDrawn(shot, "Canvas/Scroll/Mode1Card/Card");
    click("Canvas/Scroll/Mode1Card/Mode1Button");
    expectScene("Zeb666_MissionOneSelection");

    // The tiles fly in; the first is open, the second locked.
    play(2);
    shot = window_->capture();
    expectDrawn(shot, "Canvas/Levels/Slot1/Level1Button", 0.12f);
    EXPECT_FALSE(element("Canvas/Levels/Slot2/Level2Button")->getComponent<ui::Button>()->interactable);
    click("Canvas/Levels/Slot1/Level1Button");
    play(2);
    expectScene("Zeb666_MissionOneSelection");
    EXPECT_TRUE(element("Canvas/LoadingPanel")->activeInHierarchy());
    play(3.2);
    expectScene("Wix03GamePlay");

    // The level won (as its completion test would have it), then home.
    play(1);
    GameObject* camera = World::findWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    camera->sendMessage("Dia_Success");
    play(0.5);
    EXPECT_EQ(Prefs::getInt("Tank1"), 2);
    click("Dialogs/SuccessDialog/Window/HomeButton");
    expectScene("Wix03MainMenu");

    // Through the screens again: the second tile is open now.
    click("Canvas/Column/PlayButton");
    play(6.2);
    expectScene("Wix03PlayerSelection");
    click("Canvas/PlayButton");
    click("Canvas/Scroll/Mode1Card/Mode1Button");
    expectScene("Zeb666_MissionOneSelection");
    play(2);
    EXPECT_TRUE(element("Canvas/Levels/Slot2/Level2Button")->getComponent<ui::Button>()->interactable);
    EXPECT_FALSE(element("Canvas/Levels/Slot2/Level2Button/Lock")->activeSelf());

    // And back, one screen at a time.
    click("Canvas/BackButton");
    expectScene("Wix03LevelSelection");
    click("Canvas/Buttons/BackButton");
    expectScene("Wix03PlayerSelection");
    click("Canvas/BackButton");
    expectScene("Wix03MainMenu");
}

}  // namespace
}  // namespace mb
