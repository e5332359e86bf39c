#pragma once
// The game's one window with its OpenGL ES 3 context (SDL2).
// Window events (resize, focus, close) arrive through Input, which pumps SDL's event queue.
#include <string>
#include <string_view>

struct SDL_Window;

namespace mb {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() { close(); }

    static constexpr int kCentred = -0x7fffffff;

    // Opens the window and makes its GL ES 3 context current, with vsync when the driver allows.
    // On failure returns false and error() says why (no display: how to run without a window).
    // Fullscreen takes the desktop's resolution; width and height are then the windowed size.
    // A window larger than its screen shrinks to fit (keeping its shape; shrunk() says so), and
    // a place off every screen goes back to the centre of the first one.
    bool open(const std::string& title, int width, int height, bool fullscreen = false, int x = kCentred,
              int y = kCentred);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    const std::string& error() const { return error_; }
    // Things that went less well but need not stop the game (no vsync, for instance).
    const std::string& warning() const { return warning_; }
    // "the window (3000x2000) is larger than the screen (1280x720): shrunk to 1080x720", or "".
    const std::string& shrunk() const { return shrunk_; }

    // Size in window coordinates (where the mouse and touches are), and in pixels of the drawable.
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;
    void resize(int width, int height);
    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    // Where the window is and how large when not fullscreen; while fullscreen, where it was
    // before (x and y kCentred when it has never been windowed).
    void windowedPlace(int& x, int& y, int& width, int& height) const;

    // Presents the frame; blocks for vsync when it is on.
    void swap();
    bool vsync() const { return vsync_; }
    // The display's refresh rate in Hz, 60 when the display does not say.
    int refreshRate() const;
    // "x11", "wayland", "offscreen", ...: tests check they did not fall back to offscreen.
    std::string videoDriver() const;
    // "OpenGL ES 3.2 Mesa ..." as the context reports it.
    const std::string& glVersion() const { return glVersion_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    bool fail(std::string message);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    std::string error_, warning_, shrunk_, glVersion_;
    int windowedX_ = kCentred, windowedY_ = kCentred, windowedWidth_ = 0, windowedHeight_ = 0;
};

// Reads "1280x720" (also "1280×720") as a window size; false when it is not one.
bool parseWindowSize(std::string_view text, int& width, int& height);

}  // namespace mb
