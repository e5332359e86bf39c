#pragma once
// Input as the console gives it to the game: through the same doors a touch, a key or a
// joystick would use, so a script sees what a player would.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace mb {

class GameObject;

enum class ClickResult { Clicked, NotActive, NotInteractable, NoButton, Unavailable };

// Presses the button on `object` as a touch would: its click handlers run when it can click.
ClickResult pressButton(GameObject& object, std::string& error);

// The names `key` accepts: every key the input knows (see isKeyName), the gamepad's buttons
// also by their short names (pad_back is the back key, pad_lb and pad_rb the shoulders,
// pad_up, pad_down, pad_left and pad_right the d-pad), and chords of shift, ctrl and alt with
// one of them joined by '+' ("alt+return", "shift+tab").
bool isInjectableKey(std::string_view name);
const std::vector<std::string>& injectableKeyNames();
// The key goes down (or up) in the next frame; a down and an up given together show as down
// in the next frame and up in the one after. A chord's modifiers go down with its key and up
// with it.
bool injectKey(const std::string& name, bool down, std::string& error);

// Holds the on-screen joystick whose object is named `objectName` at `at` from the next frame
// on; (0,0) releases it.
bool holdStick(const std::string& objectName, Vec2 at, std::string& error);

}  // namespace mb
