#pragma once
// The window as the game and the console see it: Screen.width and Screen.height (window
// coordinates) and Screen.fullScreen, which can be set. Without a window (headless) the screen
// is 0 by 0 and never fullscreen.
namespace mb {

class Window;

struct Screen {
    static int width();
    static int height();
    static bool fullScreen();
    static void setFullScreen(bool fullScreen);
    // The game's window while it is open (GameWindow attaches it), or none.
    static void attach(Window* window);
};

}  // namespace mb
