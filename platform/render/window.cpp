#include "platform/render/window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace mb {

namespace {

constexpr const char* kHowToRunHeadless =
    "Run with --headless to play without a window, or give it a virtual display: xvfb-run -a ./play";

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The usable area of the display that holds the most of the rectangle; display 0's when none does.
SDL_Rect screenFor(int x, int y, int width, int height, bool centred) {
    SDL_Rect best{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &best) != 0) SDL_GetDisplayBounds(0, &best);
    if (centred) return best;
    SDL_Rect window{x, y, width, height};
    int bestArea = 0;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, overlap;
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0) continue;
        if (SDL_IntersectRect(&window, &bounds, &overlap) && overlap.w * overlap.h > bestArea) {
            bestArea = overlap.w * overlap.h;
            best = bounds;
        }
    }
    return best;
}

}  // namespace

bool Window::fail(std::string message) {
    error_ = std::move(message);
    close();
    return false;
}

bool Window::open(const std::string& title, int width, int height, bool fullscreen, int x, int y) {
    close();
    error_.clear();
    warning_.clear();
    shrunk_.clear();
    // Without a display SDL quietly falls back to its offscreen driver, which renders to nowhere:
    // say so instead. Asking for a driver by name (SDL_VIDEODRIVER=offscreen) is a choice and allowed.
    if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY"))
        return fail(std::string("No display to open a window on (DISPLAY is not set). ") + kHowToRunHeadless);
    // Ctrl+C and SIGTERM are the engine's to handle (it ends the game in order), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The video system starts with the first window and stays up until the program ends: when
    // it stops, SDL unloads the X11 and GL libraries, and what they keep until the end would then
    // look leaked to the leak checker, in a library it can no longer name.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string reason = SDL_GetError();
        return fail("Cannot open a window: the video system did not start (" + reason + "). " + kHowToRunHeadless);
    }
    // A display named but not there (DISPLAY=:99 with no X server on it): SDL falls back to the
    // same offscreen driver. It is no display either.
    if (!envSet("SDL_VIDEODRIVER")) {
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        if (name == "offscreen" || name == "dummy" || name.empty()) {
            std::string which = envSet("WAYLAND_DISPLAY")
                                    ? std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY")
                                    : std::string("DISPLAY=") + std::getenv("DISPLAY");
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return fail("No display to open a window on (" + which + " does not answer). " + kHowToRunHeadless);
        }
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // On a screen, and no larger than it: a window remembered from a larger or a second monitor
    // must not open out of reach.
    bool centred = x == kCentred || y == kCentred;
    SDL_Rect screen = screenFor(x, y, width, height, centred);
    // The offscreen driver shows nothing: its made-up 1024x768 display is no screen to fit, and
    // a benchmark or screenshot asked for 1280x720 must get it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "offscreen") screen = SDL_Rect{0, 0, 0, 0};
    if (screen.w > 0 && screen.h > 0 && (width > screen.w || height > screen.h)) {
        double scale = std::min(double(screen.w) / width, double(screen.h) / height);
        int fitWidth = std::max(1, int(width * scale)), fitHeight = std::max(1, int(height * scale));
        shrunk_ = "the window (" + sizeText(width, height) + ") is larger than the screen (" +
                  sizeText(screen.w, screen.h) + "): shrunk to " + sizeText(fitWidth, fitHeight);
        width = fitWidth, height = fitHeight;
    }
    if (!centred && screen.w > 0) {
        SDL_Rect window{x, y, width, height}, overlap;
        if (!SDL_IntersectRect(&window, &screen, &overlap)) {
            centred = true;
        } else {
            x = std::clamp(x, screen.x, screen.x + screen.w - width);
            y = std::clamp(y, screen.y, screen.y + screen.h - height);
        }
    }
    int placeX = centred ? int(SDL_WINDOWPOS_CENTERED) : x, placeY = centred ? int(SDL_WINDOWPOS_CENTERED) : y;
    windowedX_ = centred ? kCentred : x, windowedY_ = centred ? kCentred : y;
    windowedWidth_ = width, windowedHeight_ = height;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), placeX, placeY, width, height, flags);
    if (!window_) {
        std::string reason = SDL_GetError();
        error_ = "Cannot open a window: " + reason + ". " + kHowToRunHeadless;
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail("Cannot create an OpenGL ES 3.0 context: " + std::string(SDL_GetError()));
    SDL_GL_MakeCurrent(window_, context_);

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    glVersion_ = version ? version : "";
    if (glVersion_.rfind("OpenGL ES 3", 0) != 0)
        return fail("The graphics driver gave \"" + glVersion_ + "\"; the game needs OpenGL ES 3.0");

    // Xvfb's GLX refuses swap intervals: the game still runs, paced by its own clock.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) warning_ = "vsync is not available (" + std::string(SDL_GetError()) + ")";
    return true;
}

void Window::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

int Window::width() const {
    int w = 0;
    if (window_) SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    if (window_) SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, nullptr);
    return w;
}

int Window::drawableHeight() const {
    int h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, nullptr, &h);
    return h;
}

void Window::resize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

void Window::setFullscreen(bool fullscreen) {
    if (!window_ || fullscreen == this->fullscreen()) return;
    if (fullscreen) {
        windowedPlace(windowedX_, windowedY_, windowedWidth_, windowedHeight_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    // Without a window manager (and with some) the window keeps the screen's size: put it back.
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    if (windowedX_ == kCentred || windowedY_ == kCentred)
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    else
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
}

void Window::windowedPlace(int& x, int& y, int& width, int& height) const {
    if (window_ && !fullscreen()) {
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &width, &height);
        return;
    }
    x = windowedX_, y = windowedY_, width = windowedWidth_, height = windowedHeight_;
}

bool Window::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    if (window_ && SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(window_), 0), &mode) == 0 &&
        mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

std::string Window::videoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

bool parseWindowSize(std::string_view text, int& width, int& height) {
    size_t split = text.find('x');
    size_t skip = 1;
    if (split == std::string_view::npos) {
        split = text.find("\xC3\x97");  // ×
        skip = 2;
    }
    if (split == std::string_view::npos) return false;
    auto number = [](std::string_view s, int& out) {
        if (s.empty() || s.size() > 5) return false;
        int v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        out = v;
        return v > 0;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, split), w) || !number(text.substr(split + skip), h)) return false;
    width = w, height = h;
    return true;
}

}  // namespace mb
