/*
 * Injected presses go to the one main Input object, and key and axis queries read the state it
 * holds, so nothing is stored here and a query sees just what that state has.
 */
#include "platform/input/keys.h"

#include "platform/input/input_state.h"

namespace mb {

void Keys::inject(const std::string& name, bool down) { Input::main().setKey(name, down); }
bool Keys::held(const std::string& name) { return Input::main().state().key(name); }
bool Keys::down(const std::string& name) { return Input::main().state().keyDown(name); }
bool Keys::up(const std::string& name) { return Input::main().state().keyUp(name); }

float Axes::get(std::string_view name) {
    const Vec2 stick = Input::main().state().mainStick();
    if (name == "Horizontal") return stick.x;
    if (name == "Vertical") return stick.y;
    return 0;
}

}  // namespace mb
