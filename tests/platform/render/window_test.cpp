/*
 * Checks that opening a window without a usable display fails with a message that helps, and that
 * window sizes are parsed strictly. The display tests change the process's environment through a
 * scoped guard, which has to be in place before the window is opened and puts the old values back
 * afterwards.
 */
#include "platform/render/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace mb {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, since setenv may invalidate what getenv returned. An empty
        // optional means the variable was not set, so the destructor removes it again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Window, WithoutADisplaySaysSoAndHowToRunHeadless) {
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    Window window;
    EXPECT_FALSE(window.open("morphbot", 1280, 720));
    EXPECT_FALSE(window.isOpen());
    EXPECT_NE(window.error().find("No display"), std::string::npos) << window.error();
    EXPECT_NE(window.error().find("--headless"), std::string::npos) << window.error();
}

// A display named but not there is no display either: SDL would quietly draw to nowhere.
TEST(Window, ADisplayThatDoesNotAnswerIsNoDisplay) {
    ScopedEnv display("DISPLAY", ":5917"), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    Window window;
    EXPECT_FALSE(window.open("morphbot", 1280, 720));
    EXPECT_FALSE(window.isOpen());
    EXPECT_NE(window.error().find("No display to open a window on (DISPLAY=:5917 does not answer)"), std::string::npos)
        << window.error();
    EXPECT_NE(window.error().find("--headless"), std::string::npos) << window.error();
}

TEST(Window, ParsesSizesFromTheCommandLine) {
    int w = 0, h = 0;
    EXPECT_TRUE(parseWindowSize("1280x720", w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // The multiplication sign is accepted as well as x. The literal is split so that the hex
    // escape does not swallow the digits 600.
    EXPECT_TRUE(parseWindowSize("800\xC3\x97" "600", w, h));
    EXPECT_EQ(w, 800);
    for (const char* bad : {"", "1280", "x720", "1280x", "12a0x720", "0x720", "1280x720x3", "-5x10"})
        EXPECT_FALSE(parseWindowSize(bad, w, h)) << bad;
}

}  // namespace
}  // namespace mb
