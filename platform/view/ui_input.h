#pragma once
// The window's input on the user interface, once a frame from that frame's input snapshot:
//
// - Pointers (the mouse and every touch, several at once) go to the canvases: a contact that
//   went down presses what lies under it, one that is held drags it, one that lifted releases
//   it. A button clicks when released over itself, a joystick follows the thumb wherever it goes.
// - The keyboard and a gamepad stand in for the on-screen sticks: WASD, the arrows and the left
//   stick hold the main joystick ("playerjoystick"), the right stick the second one.
// - Keys press on-screen buttons as a touch at the button's centre would (held while the key
//   is, clicking when it is let go), so the game plays without a pointer. Which key presses
//   which buttons is content/settings/keys.json:
//     {"buttons": {"space": ["FireButton"], "return": ["StartButton", "OkButton"], ...}}
//   a key presses the first of its buttons that is active in the scene. A keys.json of the same
//   shape in the data folder rebinds the keys it names.
// - The mouse wheel scrolls the scroll view under the mouse; the up and down keys the one shown.
#include <map>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace mb {

struct InputState;

class UiInput {
public:
    static constexpr const char* kMainJoystick = "playerjoystick";

    // Window and drawable sizes turn window coordinates into the drawable's pixels (they differ
    // on high-density displays); the canvases are fitted to the drawable.
    void update(const InputState& input, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Lets go of every stick and key press this makes (a scene change, the console opening).
    void release();

    // Reads the key bindings; a missing file binds nothing. On a bad file false, and `error`
    // names the file, the place and the fault (the bindings stay empty).
    bool loadBindings(const std::string& file, std::string& error);
    // The player's bindings over these, key by key: each key the file names is bound as it says
    // ([] unbinds it), the others keep theirs. A missing file changes nothing; on a bad file
    // false, with the bindings as they were. `keys` gets how many keys the file names.
    bool loadOverrides(const std::string& file, std::string& error, int* keys = nullptr);
    const std::map<std::string, std::vector<std::string>>& bindings() const { return bindings_; }

private:
    void routePointers(const InputState& input, Vec2 pixelsPerPoint);
    void scrollViews(const InputState& input, Vec2 pixelsPerPoint);
    void pressBoundButtons(const InputState& input);
    void holdSticks(const InputState& input);

    std::map<std::string, std::vector<std::string>> bindings_;
    bool bindingsLoaded_ = false;
    struct KeyPress {
        int pointer;
        Vec2 at;  // canvas units
    };
    std::map<std::string, KeyPress> keyPresses_;
    int nextKeyPointer_ = 0;
    std::string mainHeld_, secondHeld_;  // the joysticks this holds, "" when none
};

}  // namespace mb
