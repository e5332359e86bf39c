// The game's ends in a window: closed under a script, a start-up that failed, and the notice
// that progress cannot be saved. ctest also runs these under the sanitizers (label shutdown):
// the engine's teardown after each must leave nothing behind.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/bitmap.h"
#include "platform/render/window.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/settings_store.h"
#include "tests/window/game_window_fixture.h"

namespace mb {
namespace {

constexpr int kWidth = 640, kHeight = 360;

class ShutdownTest : public windowtest::GameWindowTest {
protected:
    static void SetUpTestSuite() { startGame(kWidth, kHeight, "shutdown_test"); }
    static void TearDownTestSuite() { stopGame(); }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Pixels of about this colour in the rows from y0 to y1.
    static int countNear(const Bitmap& img, int y0, int y1, int r, int g, int b) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* p = img.pixel(x, y);
                n += std::abs(p[0] - r) <= 16 && std::abs(p[1] - g) <= 16 && std::abs(p[2] - b) <= 16;
            }
        return n;
    }
};

TEST_F(ShutdownTest, TheWindowClosedUnderAScriptStopsItAfterThatLineWithTheSceneStillLoaded) {
    std::filesystem::path script = dataDir() / "closed.wscript";
    std::ofstream(script) << "load Wix03MainMenu\nwait 2\necho still running\n";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    testing::internal::CaptureStdout();
    int status = window_->runScript(script.string(), 1.0 / 60);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(script.string() + ":1: stopped (the window was closed)"), std::string::npos) << out;
    EXPECT_EQ(out.find("still running"), std::string::npos) << out;
    // Left for the teardown, which is what the program runs next.
    EXPECT_EQ(Scenes::activeName(), "Wix03MainMenu");
}

TEST_F(ShutdownTest, SavingThatStartsFailingPutsTheNoticeUpAndSavingAgainTakesItDown) {
    SceneLoader::unload();
    auto noticeBar = [] {
        // The bar's bottom edge, across the top of the window.
        Bitmap img = window_->capture();
        return countNear(img, 0, kHeight / 8, 255, 153, 51);
    };
    EXPECT_EQ(noticeBar(), 0);
    // The temporary file the store writes first cannot be made while a folder has its name.
    std::filesystem::path blocker = Prefs::file();
    blocker += ".tmp";
    std::filesystem::create_directories(blocker);
    Prefs::setInt("shutdown_test", 1);
    ASSERT_FALSE(Prefs::savingNotice().empty());
    EXPECT_GT(noticeBar(), 100);
    std::filesystem::remove(blocker);
    Prefs::setInt("shutdown_test", 2);
    ASSERT_EQ(Prefs::savingNotice(), "");
    EXPECT_EQ(noticeBar(), 0);
}

// Last: the failure stays on this window's screen, as the program ends after it.
TEST_F(ShutdownTest, AStartUpFailureStaysOnScreenUntilAKeyOrAClick) {
    const std::string why =
        "content/scenes/Wix03MainMenu.json: line 1, column 50: the number 1e400 is beyond the "
        "range of a double";
    EXPECT_FALSE(window_->showFailure(why, 3)) << "nothing pressed: shown for the frames asked for";
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(window_->window().sdlWindow());
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    push(key);
    EXPECT_TRUE(window_->showFailure(why, 600));
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = key.key.windowID;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.x = kWidth / 2, click.button.y = kHeight / 2;
    push(click);
    EXPECT_TRUE(window_->showFailure(why, 600));

    // The screen shows the title and the reason instead of the game.
    Bitmap img = window_->capture();
    EXPECT_GT(countNear(img, 0, kHeight, 255, 115, 102), 50) << "the title";
    int rowsWithText = 0;
    for (int y = 0; y < kHeight; ++y) rowsWithText += countNear(img, y, y + 1, 220, 222, 230) > 0;
    EXPECT_GT(rowsWithText, 5) << "the reason";
    EXPECT_GT(countNear(img, 0, kHeight, 13, 15, 23), kWidth * kHeight / 2) << "the failure's background";
}

}  // namespace
}  // namespace mb
