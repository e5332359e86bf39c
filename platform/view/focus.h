#pragma once
// Keyboard and gamepad focus on the user interface: one button at a time among the buttons of
// the dialog or screen on top, that is the active, interactable buttons a press at their centre
// would reach (a button under a dialog is not among them).
//
// While no on-screen joystick is shown (menus, dialogs over a paused level) the focus is on:
// Tab and Shift+Tab step through the buttons in drawing order, the d-pad and the arrow keys move
// to the nearest one that way, and Return or the gamepad's A press the focused one as a finger
// at its centre would (held while the key is, a click when it is let go). While a stick is shown
// the arrows and the d-pad drive, and Tab turns the focus on until a finger or the mouse touches
// the screen. Until the player moves it the focus rests on the first button of what is on top,
// and when the focused button can no longer be reached (a dialog opened over it, or closed) it
// goes back there: a dialog opens with its first button focused, and buttons that fly in take
// the focus as they arrive. The back key is never the focus's.
#include <string_view>

namespace mb {

struct InputState;
class GameObject;
namespace ui {
class Button;
}

struct Focus {
    // Once a frame, after the game's updates.
    static void update(const InputState& input);
    // The focused button, null when there is none (no buttons, or the focus is off).
    static ui::Button* current();
    static GameObject* currentObject();
    // Whether the focus takes the keys now (and is drawn).
    static bool on();
    // A key the focus handled this frame; the window's key bindings leave it alone.
    static bool tookKey(std::string_view key);
    // Forgets the focus and lets go of a press it holds (a scene change, tests).
    static void reset();
};

}  // namespace mb
