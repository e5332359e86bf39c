#pragma once
// The keys as the game reads them, one snapshot per frame: held, went down this frame, went
// up this frame. Real keys (the window's keyboard, a gamepad) and injected ones (the console)
// go through the same input, so a press shows as down in one frame and up in a later one.
//
// Names: "escape" (the back key), "a".."z", "0".."9", "space", "return", "up", "down", "left",
// "right", and the others platform/input/input_state.h lists (the engine's side of input).
#include <string>
#include <string_view>

namespace mb {

struct Keys {
    static void inject(const std::string& name, bool down);
    static bool held(const std::string& name);
    static bool down(const std::string& name);
    static bool up(const std::string& name);
};

// The named input axes, from -1 to 1: "Horizontal" (A/D, Left/Right, the gamepad's left stick
// x) and "Vertical" (W/S, Up/Down, its y). Any other name reads 0.
struct Axes {
    static float get(std::string_view name);
};

}  // namespace mb
