#pragma once
// Keys, pointers (mouse and touches), gamepads and window events, as one snapshot per frame.
//
// Everything that happens between two frames, real (SDL events) or injected (the console,
// tests), waits in one queue in the order it came; nextFrame() turns the queue into the next
// snapshot. A key or pointer changes at most once per frame: a later change waits for the
// next frame, so a press and release within one frame still shows as "down" in one frame
// and "up" in the following one, for real keys and injected ones alike.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace mb {

// The names of the keys: "escape" (the back key; a gamepad's back button presses it too),
// "a".."z", "0".."9", "space", "return", "up", "down", "left", "right", "backquote",
// "f1".."f12", "tab", "backspace", "delete", "home", "end", "pageup", "pagedown", "shift",
// "ctrl", "alt", "minus", "equals", and the gamepad's buttons "pad_a", "pad_b", "pad_x",
// "pad_y", "pad_start", "pad_leftshoulder", "pad_rightshoulder", "pad_leftstick",
// "pad_rightstick", "pad_dpup", "pad_dpdown", "pad_dpleft", "pad_dpright".
// Letters and digits are the keys at those places on a US keyboard, so WASD stays WASD.
bool isKeyName(std::string_view name);
// All of them, in the order above.
const std::vector<std::string>& keyNames();

constexpr int kMousePointer = -1;

struct Pointer {
    int id = kMousePointer;  // kMousePointer or a touch: 0, 1, ... the lowest number free when it began
    Vec2 position;           // window coordinates from the top-left corner
    bool down = false;       // pressed this frame
    bool held = false;       // pressed now
    bool up = false;         // released this frame (the pointer is gone the frame after)
};

struct InputState {
    bool key(std::string_view name) const;      // held now
    bool keyDown(std::string_view name) const;  // went down this frame
    bool keyUp(std::string_view name) const;    // went up this frame

    std::string text;               // typed this frame, UTF-8 (for the console)
    std::vector<Pointer> pointers;  // every contact held now or released this frame
    Vec2 mousePosition;             // where the mouse is, pressed or not
    float wheel = 0;                // mouse wheel notches turned this frame, positive away from the player
    // Gamepad sticks with y up, each within the unit circle, dead zone removed.
    Vec2 leftStick, rightStick;
    bool gamepadConnected = false;

    // The main on-screen joystick's keyboard and gamepad stand-in: WASD or the arrows, plus the
    // left stick, no longer than 1. The second joystick's is rightStick.
    Vec2 mainStick() const;
    const Pointer* pointer(int id) const;

    bool quitRequested = false;  // the window's close button, or the system asks the game to end
    bool focusLost = false, focusGained = false;
    bool focused = true;
    bool resized = false;  // the window changed size this frame
    int windowWidth = 0, windowHeight = 0;
    int64_t frame = 0;  // counts nextFrame() calls

    // Per key: bit 0 held, bit 1 went down, bit 2 went up.
    std::array<uint8_t, 96> keyBits{};
};

class Input {
public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input();

    // Moves SDL's pending events into the queue. Needs the window's video system; without it
    // (headless runs) it does nothing, and injected input still works.
    void poll();
    // Builds the next frame's snapshot from the queue.
    void nextFrame();
    const InputState& state() const { return state_; }

    // Injected input, seen from the next frame on exactly as a real event would be.
    // setKey returns false for a name that is no key.
    bool setKey(std::string_view name, bool down);
    void setPointer(int id, Vec2 position, bool down);
    void movePointer(int id, Vec2 position);
    void addText(std::string_view utf8);
    void addWheel(float notches) { pendingWheel_ += notches; }
    void requestQuit() { pendingQuit_ = true; }

    // Text events only arrive while text input is on (the console turns it on while open).
    void setTextInput(bool on);

    // The game's one input, advanced by the engine at the start of every frame.
    static Input& main();

    // Replays: while a source is set, nextFrame() takes each snapshot from it (its frame count
    // aside) and drops whatever was queued, so a replay runs on the recorded input alone.
    using Source = std::function<void(InputState& next)>;
    void setSource(Source source) { source_ = std::move(source); }
    bool replaying() const { return bool(source_); }

private:
    enum class Kind : uint8_t { Key, PointerDown, PointerUp, PointerMove };
    struct Event {
        Kind kind;
        int code;  // key index or pointer id
        bool down;
        Vec2 position;
    };
    void queueKey(int key, bool down) { queue_.push_back({Kind::Key, key, down, {}}); }
    int touchPointer(int64_t finger, bool begin, bool end);

    InputState state_;
    std::vector<Event> queue_;
    std::string pendingText_;
    float pendingWheel_ = 0;
    bool pendingQuit_ = false, pendingFocusLost_ = false, pendingFocusGained_ = false, pendingResize_ = false;
    // The game has the focus while the window has the keyboard's and is in sight: a minimised
    // window, or a page in a tab put in the background, counts as a click elsewhere.
    bool windowFocus_ = true, hidden_ = false, minimized_ = false;
    bool focused_ = true;
    void updateFocus();
    int windowWidth_ = 0, windowHeight_ = 0;
    Vec2 leftStick_, rightStick_;
    std::map<int64_t, int> fingers_;  // SDL finger id -> our touch pointer id
    std::vector<void*> pads_;
    Source source_;
    bool started_ = false, padsStarted_ = false;
};

}  // namespace mb
