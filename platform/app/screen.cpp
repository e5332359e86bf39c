/*
 * Forwards size and fullscreen calls to one shared window pointer and registers them as static
 * properties.
 */
#include "platform/app/screen.h"

#include "platform/core/class_builder.h"
#include "platform/render/window.h"

namespace mb {

namespace {
// Borrowed from GameWindow, which sets it back to null before closing the window.
Window* current = nullptr;
}

int Screen::width() { return current ? current->width() : 0; }
int Screen::height() { return current ? current->height() : 0; }
bool Screen::fullScreen() { return current && current->fullscreen(); }
void Screen::setFullScreen(bool fullScreen) {
    // Without a window the request is dropped, not kept for a later attach().
    if (current) current->setFullscreen(fullScreen);
}
void Screen::attach(Window* window) { current = window; }

MB_REGISTER(Screen) {
    c.staticProperty("width", &Screen::width);
    c.staticProperty("height", &Screen::height);
    c.staticProperty("fullScreen", &Screen::fullScreen, &Screen::setFullScreen);
}

}  // namespace mb
