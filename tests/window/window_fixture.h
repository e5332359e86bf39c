/*
 * Opens one window per test suite and shares it among the suite's tests through static pointers,
 * which is why scene, lifecycle and input are cleared around each test. A test body builds its
 * objects, captures a frame and compares pixels with a tolerance. The input helpers only put an
 * event in SDL's queue, where it waits until the window's loop polls it. When the window cannot
 * open, the reason is kept and the suite's tests skip instead of failing.
 */
#pragma once
// A real window for the scene tests, with the helpers they share: scenes built by hand, frames
// read back, and window events pushed into SDL's queue as a person's input would arrive.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/app/window_loop.h"
#include "platform/base/log.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/kits/joystick.h"
#include "platform/render/bitmap.h"
#include "platform/render/window.h"
#include "platform/scene/scene_loader.h"
#include "platform/view/camera.h"

namespace mb::windowtest {

constexpr int kWidth = 640, kHeight = 360;  // 16:9: the canvas is exactly 1920×1080 units
constexpr float kUnitsPerPixel = 3;
const Color kBackground{0.1f, 0.2f, 0.3f, 1};

struct Rgb {
    int r, g, b;
};

class SceneWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = new GameWindow;
        std::string error;
        // The object is kept even when opening fails, so a set skipReason_, not a null window_, is
        // what marks an unusable window.
        if (!window_->open({kWidth, kHeight, false}, error)) skipReason_ = new std::string(error);
    }
    static void TearDownTestSuite() {
        delete window_;
        delete skipReason_;
        // Fixtures derived from this one share these two statics, so a reason left here would make
        // the next suite skip too.
        window_ = nullptr, skipReason_ = nullptr;
    }
    void SetUp() override {
        if (skipReason_) GTEST_SKIP() << "no window: " << *skipReason_;
        Log::setEcho(false);
        SceneLoader::unload();
        Lifecycle::reset();
        settle();
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skipped SetUp as well, and there is no open window to
        // step then.
        if (skipReason_) return;
        Joystick::releaseHolds();
        settle();
        Lifecycle::reset();
    }
    // A few steps, so that input left from a test (or the window's own start) is used up.
    static void settle() {
        for (int i = 0; i < 3; ++i) window_->step(1.0 / 60);
    }

    GameObject* camera(Vec3 position = {0, 0, -5}) {
        GameObject* o = World::create("Main Camera");
        o->setTag("MainCamera");
        o->setPosition(position);
        auto* c = o->addComponent<render::Camera>();
        c->clearFlags = render::Camera::ClearFlags::SolidColor;
        c->backgroundColor = kBackground;
        return o;
    }

    // Canvas units from the centre to window pixels from the top-left.
    static Vec2 toWindow(Vec2 fromCentre) {
        // Canvas y grows upwards and window y downwards, hence the minus: (300, 150) becomes (320
        // + 100, 180 - 50) = (420, 130).
        return {kWidth / 2.0f + fromCentre.x / kUnitsPerPixel, kHeight / 2.0f - fromCentre.y / kUnitsPerPixel};
    }
    static Vec2 centre() { return {kWidth / 2.0f, kHeight / 2.0f}; }
    static Rgb at(const Bitmap& img, Vec2 windowPoint) {
        // Fractions are cut off, so x 320.9 reads column 320; nothing here clamps a point outside
        // the image.
        const uint8_t* p = img.pixel(int(windowPoint.x), int(windowPoint.y));
        return {p[0], p[1], p[2]};
    }
    static bool near(Rgb a, Color c, int tolerance = 12) {
        // Channels are scaled to 0..255 and truncated before comparing: kBackground's red 0.1
        // becomes 25, so 13 to 37 passes.
        return std::abs(a.r - int(c.r * 255)) <= tolerance && std::abs(a.g - int(c.g * 255)) <= tolerance &&
               std::abs(a.b - int(c.b * 255)) <= tolerance;
    }
    static int countNear(const Bitmap& img, int x0, int y0, int x1, int y1, Color c) {
        int n = 0;
        // x1 and y1 are exclusive, and the rectangle is clipped to the image, so one reaching past
        // an edge counts only the pixels that exist.
        for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) n += near(at(img, {float(x), float(y)}), c);
        return n;
    }

    // Real window events, as SDL delivers them to the game.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static Uint32 windowId() { return SDL_GetWindowID(window_->window().sdlWindow()); }
    static void mouse(Vec2 at, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(at.x), e.button.y = int(at.y);
        push(e);
    }
    static void finger(SDL_FingerID id, Vec2 at, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.windowID = windowId();
        // SDL gives touch positions as fractions of the window, unlike the mouse's pixels: (320,
        // 180) is sent as (0.5, 0.5).
        e.tfinger.x = at.x / kWidth, e.tfinger.y = at.y / kHeight;
        push(e);
    }
    static void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        push(e);
    }
    static void typed(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = windowId();
        // The event starts zeroed and the last byte is never written, so the text stays
        // terminated; longer input is cut.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        push(e);
    }
    static void windowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId();
        e.window.event = Uint8(what);
        push(e);
    }

    static inline GameWindow* window_ = nullptr;
    static inline std::string* skipReason_ = nullptr;
};

}  // namespace mb::windowtest
