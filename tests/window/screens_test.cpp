// Every screen of the game drawn at 1280×720 in a real window and read back: each is more
// than a blank frame, every text on it that nothing covers shows in its colour where its
// element is, the level scene draws its city, and a click lands on the button under it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "platform/core/world.h"
#include "platform/render/bitmap.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/window/game_window_fixture.h"

namespace mb {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class ScreensTest : public windowtest::GameWindowTest {
protected:
    static void SetUpTestSuite() { startGame(kWidth, kHeight, "screens_test"); }
    static void TearDownTestSuite() { stopGame(); }

    // Loads a screen and lets it settle as a player would see it: a second of frames.
    static Bitmap show(const std::string& scene) {
        EXPECT_TRUE(Scenes::load(scene)) << scene;
        for (int i = 0; i < 60; ++i) {
            window_->step(1.0 / 60);
            window_->draw();
            window_->present();
        }
        return window_->capture();
    }

    static Color pixel(const Bitmap& img, int x, int y) {
        const uint8_t* p = img.pixel(x, y);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    static bool near(Color a, Color b, float tolerance) {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
    }

    // Something was drawn: many colours, no one of them nearly everywhere.
    static void expectNotBlank(const Bitmap& img, const std::string& scene) {
        std::map<int, int> counts;
        for (int y = 0; y < img.height; y += 2)
            for (int x = 0; x < img.width; x += 2) {
                const uint8_t* p = img.pixel(x, y);
                ++counts[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
            }
        int total = ((img.height + 1) / 2) * ((img.width + 1) / 2), most = 0;
        for (auto& [colour, n] : counts) most = std::max(most, n);
        EXPECT_GE(counts.size(), 8u) << scene << " looks blank";
        EXPECT_LT(most, total * 97 / 100) << scene << " is nearly one colour";
    }

    // Each text that is meant to show: active, opaque, large enough, on screen, and with no
    // image drawn over it later. Its colour must be there inside its rectangle.
    static int expectTextsShow(const Bitmap& img, const std::string& scene) {
        struct Drawn {
            GameObject* object;
            Rect pixels;  // top-left origin, y down
            float scale;  // pixels per canvas unit
        };
        std::vector<Drawn> order;
        ui::forEachInDrawOrder([&](GameObject& o, ui::Canvas& canvas) {
            auto* element = o.getComponent<ui::RectTransform>();
            if (!element) return;
            Rect r = element->rect();
            float s = canvas.scale();
            order.push_back({&o, {r.x * s, kHeight - (r.y + r.height) * s, r.width * s, r.height * s}, s});
        });
        auto overlaps = [](const Rect& a, const Rect& b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        };
        int checked = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            auto* text = order[i].object->getComponent<ui::Text>();
            if (!text || !text->isActiveAndEnabled() || text->color.a < 0.9f) continue;
            if (text->text.find_first_not_of(" \n\t") == std::string::npos) continue;
            const Rect& r = order[i].pixels;
            if (r.x < 0 || r.y < 0 || r.x + r.width > kWidth || r.y + r.height > kHeight) continue;
            if (text->fontSize * order[i].scale < 8) continue;
            bool covered = false;
            for (size_t j = i + 1; j < order.size() && !covered; ++j) {
                auto* over = order[j].object->getComponent<ui::Image>();
                covered = over && over->isActiveAndEnabled() && over->color.a >= 0.5f && overlaps(order[j].pixels, r);
            }
            if (covered) continue;
            int hits = 0;
            for (int y = int(r.y); y < int(r.y + r.height); ++y)
                for (int x = int(r.x); x < int(r.x + r.width); ++x) hits += near(pixel(img, x, y), text->color, 0.1f);
            EXPECT_GE(hits, 12) << scene << ": the text \"" << text->text << "\" of /" << order[i].object->path()
                                << " does not show in its colour";
            ++checked;
        }
        return checked;
    }
};

TEST_F(ScreensTest, EveryScreenOfTheBuildListIsDrawnWithItsTexts) {
    ASSERT_FALSE(Scenes::buildList().empty());
    for (const std::string& scene : Scenes::buildList()) {
        SCOPED_TRACE(scene);
        Bitmap img = show(scene);
        ASSERT_EQ(img.width, kWidth);
        // The start-up screen hands over to the menu by itself; check what is shown now.
        const std::string& shown = Scenes::activeName();
        expectNotBlank(img, shown);
        int texts = expectTextsShow(img, shown);
        EXPECT_GT(texts, 0) << shown << " shows no text at all";
        if (::testing::Test::HasFailure()) {
            std::string error;
            savePng(img, dataDir() / ("failed-" + shown + ".png"), error);
            std::filesystem::copy_file(dataDir() / ("failed-" + shown + ".png"),
                                       std::filesystem::temp_directory_path() / ("morphbot-failed-" + shown + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}

TEST_F(ScreensTest, TheLevelSceneDrawsItsCityInAFewHundredDrawCallsAtMost) {
    Bitmap img = show("Wix03GamePlay");
    const FrameStats& stats = window_->frameStats();
    EXPECT_GT(stats.meshesDrawn, 300) << "the city in view";
    EXPECT_LT(stats.drawCalls, 300);
    // The sky above the rooftops: bluish pixels in the upper part of the frame.
    int sky = 0;
    for (int y = 0; y < kHeight / 4; ++y)
        for (int x = 0; x < kWidth; x += 4) {
            Color c = pixel(img, x, y);
            sky += c.b > c.r + 0.05f && c.b > 0.4f;
        }
    EXPECT_GT(sky, 100);
}

TEST_F(ScreensTest, AMouseClickLandsOnTheMenuButtonUnderIt) {
    show("Wix03MainMenu");
    ui::Button* target = nullptr;
    for (ui::Button* b : World::findObjectsOfType<ui::Button>())
        if (b->canPress()) {
            target = b;
            break;
        }
    ASSERT_NE(target, nullptr) << "the main menu has a button";
    int clicks = 0;
    target->onClick.addListener([&] { ++clicks; });
    std::string path = target->gameObject()->path();  // the click may well change the scene
    Rect r = target->getComponent<ui::RectTransform>()->rect();
    auto* canvas = target->getComponent<ui::RectTransform>()->canvas();
    Vec2 centre = r.centre() * canvas->scale();
    Uint32 id = SDL_GetWindowID(window_->window().sdlWindow());
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(centre.x), e.button.y = int(kHeight - centre.y);
        SDL_PushEvent(&e);
        window_->step(1.0 / 60);
    }
    EXPECT_EQ(clicks, 1) << "/" << path;
}

}  // namespace
}  // namespace mb
