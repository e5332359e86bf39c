/*
 * Gathers SDL's events and injected input into pending state, then turns that into one snapshot
 * per frame. poll() translates events: keys and pointers join an ordered queue, while text, wheel,
 * sticks, focus, quit and size collect in members of their own. nextFrame() then applies the queue
 * to the snapshot under the rule of one change per key or pointer, keeps the rest of the queue for
 * later, and copies the collected values over. Key names, scancodes and pad buttons all meet in
 * one table of key numbers, which also index the snapshot's key bits. Input polled after
 * nextFrame() shows one frame later.
 */
#include "platform/input/input_state.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/core/paths.h"

namespace mb {

namespace {

// Numbers the keys: a key's number is its place in `names`, and the two arrays lead to it from
// SDL's codes, with -1 for a code that stands for no key. The views in `index` point into the
// strings of `names`, so `names` must stay unchanged once `index` is filled, and a copied table
// would still refer to the original's strings.
struct KeyTable {
    std::vector<std::string> names;
    std::unordered_map<std::string_view, int> index;
    std::array<int, SDL_NUM_SCANCODES> byScancode;
    std::array<int, SDL_CONTROLLER_BUTTON_MAX> byPadButton;

    KeyTable() {
        byScancode.fill(-1);
        byPadButton.fill(-1);
        names.reserve(96);
        // Gives the next free number to a new name. The calls below make 81 names, and each number
        // indexes InputState::keyBits, which has 96 places; going past that needs a larger array
        // there.
        auto add = [&](std::string name) {
            names.push_back(std::move(name));
            return static_cast<int>(names.size() - 1);
        };
        // The order of the add() calls is the order that keyNames() shows, and it decides every
        // key's number.
        int escape = add("escape");
        byScancode[SDL_SCANCODE_ESCAPE] = escape;
        byScancode[SDL_SCANCODE_AC_BACK] = escape;  // Android's back key arrives as this
        byPadButton[SDL_CONTROLLER_BUTTON_BACK] = escape;
        // Counts on SDL numbering the letters' scancodes without gaps: 'c' is two after 'a', so it
        // lands on SDL_SCANCODE_A + 2.
        for (char c = 'a'; c <= 'z'; ++c) byScancode[SDL_SCANCODE_A + (c - 'a')] = add(std::string(1, c));
        // SDL's scancodes run 1..9 then 0.
        for (char c = '1'; c <= '9'; ++c) byScancode[SDL_SCANCODE_1 + (c - '1')] = add(std::string(1, c));
        byScancode[SDL_SCANCODE_0] = add("0");
        byScancode[SDL_SCANCODE_SPACE] = add("space");
        // One add() for two scancodes: both keys share a number, so to the game they are the same
        // key.
        byScancode[SDL_SCANCODE_RETURN] = byScancode[SDL_SCANCODE_KP_ENTER] = add("return");
        byScancode[SDL_SCANCODE_UP] = add("up");
        byScancode[SDL_SCANCODE_DOWN] = add("down");
        byScancode[SDL_SCANCODE_LEFT] = add("left");
        byScancode[SDL_SCANCODE_RIGHT] = add("right");
        byScancode[SDL_SCANCODE_GRAVE] = add("backquote");
        for (int f = 1; f <= 12; ++f) byScancode[SDL_SCANCODE_F1 + (f - 1)] = add("f" + std::to_string(f));
        byScancode[SDL_SCANCODE_TAB] = add("tab");
        byScancode[SDL_SCANCODE_BACKSPACE] = add("backspace");
        byScancode[SDL_SCANCODE_DELETE] = add("delete");
        byScancode[SDL_SCANCODE_HOME] = add("home");
        byScancode[SDL_SCANCODE_END] = add("end");
        byScancode[SDL_SCANCODE_PAGEUP] = add("pageup");
        byScancode[SDL_SCANCODE_PAGEDOWN] = add("pagedown");
        byScancode[SDL_SCANCODE_LSHIFT] = byScancode[SDL_SCANCODE_RSHIFT] = add("shift");
        byScancode[SDL_SCANCODE_LCTRL] = byScancode[SDL_SCANCODE_RCTRL] = add("ctrl");
        byScancode[SDL_SCANCODE_LALT] = byScancode[SDL_SCANCODE_RALT] = add("alt");
        byScancode[SDL_SCANCODE_MINUS] = add("minus");
        byScancode[SDL_SCANCODE_EQUALS] = add("equals");
        byPadButton[SDL_CONTROLLER_BUTTON_A] = add("pad_a");
        byPadButton[SDL_CONTROLLER_BUTTON_B] = add("pad_b");
        byPadButton[SDL_CONTROLLER_BUTTON_X] = add("pad_x");
        byPadButton[SDL_CONTROLLER_BUTTON_Y] = add("pad_y");
        byPadButton[SDL_CONTROLLER_BUTTON_START] = add("pad_start");
        byPadButton[SDL_CONTROLLER_BUTTON_LEFTSHOULDER] = add("pad_leftshoulder");
        byPadButton[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER] = add("pad_rightshoulder");
        byPadButton[SDL_CONTROLLER_BUTTON_LEFTSTICK] = add("pad_leftstick");
        byPadButton[SDL_CONTROLLER_BUTTON_RIGHTSTICK] = add("pad_rightstick");
        byPadButton[SDL_CONTROLLER_BUTTON_DPAD_UP] = add("pad_dpup");
        byPadButton[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = add("pad_dpdown");
        byPadButton[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = add("pad_dpleft");
        byPadButton[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = add("pad_dpright");
        // Filled last, when no further name can make the vector move its strings and leave the
        // views dangling.
        for (size_t i = 0; i < names.size(); ++i) index.emplace(names[i], static_cast<int>(i));
    }
};

// Built on first use and then shared, so it is ready even for a call made during static
// initialisation.
const KeyTable& keys() {
    static const KeyTable table;
    return table;
}

// The name must match exactly, case included; -1 means there is no such key, and callers test for
// it before indexing.
int keyIndex(std::string_view name) {
    const auto& t = keys();
    auto it = t.index.find(name);
    return it == t.index.end() ? -1 : it->second;
}

// A key's bits read 3 in the frame it goes down, 1 while it stays held, 4 in the frame it goes up,
// then 0.
constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;

// Sticks rest a little off centre; below this they read as centred, above it they are
// rescaled so that a full push still reads 1.
constexpr float kDeadZone = 0.15f;

// The raw range is lopsided: -32768 / 32767 comes out just under -1, hence the clamp.
float axisValue(Sint16 raw) { return std::max(-1.0f, raw / 32767.0f); }

Vec2 shapeStick(Vec2 v) {
    float m = v.magnitude();
    if (m < kDeadZone) return {};
    float shaped = std::min(1.0f, (m - kDeadZone) / (1.0f - kDeadZone));
    return v * (shaped / m);
}

}  // namespace

bool isKeyName(std::string_view name) { return keyIndex(name) >= 0; }

const std::vector<std::string>& keyNames() { return keys().names; }

// An unknown name reads as not held; the test of k comes first so that -1 never indexes the array.
bool InputState::key(std::string_view name) const {
    int k = keyIndex(name);
    return k >= 0 && (keyBits[k] & kHeld);
}

bool InputState::keyDown(std::string_view name) const {
    int k = keyIndex(name);
    return k >= 0 && (keyBits[k] & kDown);
}

bool InputState::keyUp(std::string_view name) const {
    int k = keyIndex(name);
    return k >= 0 && (keyBits[k] & kUp);
}

// Opposite keys cancel out. W with D gives (1, 1), which is scaled to about (0.71, 0.71), so a
// diagonal is no faster than a straight push; shorter vectors pass unchanged.
Vec2 InputState::mainStick() const {
    auto held = [&](const char* a, const char* b) { return key(a) || key(b); };
    Vec2 v{float(held("d", "right")) - float(held("a", "left")), float(held("w", "up")) - float(held("s", "down"))};
    v += leftStick;
    float m = v.magnitude();
    return m > 1 ? v / m : v;
}

// Null when no such contact exists. A pointer released this frame is still found, with `up` set.
// The result points into the snapshot's vector, so don't keep it past the next nextFrame().
const Pointer* InputState::pointer(int id) const {
    for (const Pointer& p : pointers)
        if (p.id == id) return &p;
    return nullptr;
}

// The pads are closed before their subsystem goes, and the subsystem is quit only if poll()
// managed to start it, which keeps SDL's count of starts and quits even.
Input::~Input() {
    for (void* pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Input::setKey(std::string_view name, bool down) {
    int k = keyIndex(name);
    if (k < 0) return false;
    queueKey(k, down);
    return true;
}

void Input::setPointer(int id, Vec2 position, bool down) {
    queue_.push_back({down ? Kind::PointerDown : Kind::PointerUp, id, down, position});
}

void Input::movePointer(int id, Vec2 position) { queue_.push_back({Kind::PointerMove, id, false, position}); }

void Input::addText(std::string_view utf8) { pendingText_ += utf8; }

void Input::setTextInput(bool on) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// Maps SDL's finger to our small number. With 0 and 1 down, lifting 0 frees it, and the next
// finger gets 0 again while the other stays 1. A finger that is unknown and not just beginning
// yields -1. On the end of a touch the number is still returned, so that the caller can queue the
// release under it.
int Input::touchPointer(int64_t finger, bool begin, bool end) {
    auto it = fingers_.find(finger);
    int id = -1;
    if (it != fingers_.end()) {
        id = it->second;
    } else if (begin) {
        // Numbers are reused, lowest first, as players' fingers come and go.
        std::set<int> used;
        for (auto& [f, n] : fingers_) used.insert(n);
        id = 0;
        while (used.count(id)) ++id;
        fingers_[finger] = id;
    }
    if (end && id >= 0) fingers_.erase(finger);
    return id;
}

namespace {

// A gamecontrollerdb.txt in the data folder (SDL's format, one pad a line) maps pads SDL does
// not know. Read before the pads start, so that those already plugged in are mapped by it too.
void loadPadMappings() {
    std::filesystem::path db = Paths::data() / "gamecontrollerdb.txt";
    // The error_code form reports a missing or unreadable path as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(db, ec)) return;
    int added = SDL_GameControllerAddMappingsFromFile(db.c_str());
    if (added < 0) mb::log("input: " + db.string() + ": " + SDL_GetError());
    else mb::log("input: " + std::to_string(added) + " gamepad mappings from " + db.string());
}

}  // namespace

void Input::updateFocus() {
    bool now = windowFocus_ && !hidden_ && !minimized_;
    // Several window events can tell of one loss, such as minimised followed by focus lost; only
    // the first one changes the combined state and gets reported.
    if (now == focused_) return;
    focused_ = now;
    // Lost and back within one poll (a hidden page's events wait until it shows again): both are
    // told, the loss first. Back and lost again: only the loss.
    if (now)
        pendingFocusGained_ = true;
    else
        pendingFocusLost_ = true, pendingFocusGained_ = false;
}

void Input::poll() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (!started_) {
        // Pads already plugged in announce themselves with device-added events.
        started_ = true;
        loadPadMappings();
        // If this fails, the game goes on without pads, and the destructor leaves the subsystem
        // alone.
        padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GetWindowSize(w, &windowWidth_, &windowHeight_);
        // Reports the starting size as a resize, since nextFrame() copies the size only along with
        // that flag.
        pendingResize_ = windowWidth_ > 0;
    }
    const KeyTable& table = keys();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: pendingQuit_ = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: pendingQuit_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: windowFocus_ = false, updateFocus(); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: windowFocus_ = true, updateFocus(); break;
                    case SDL_WINDOWEVENT_HIDDEN: hidden_ = true, updateFocus(); break;
                    case SDL_WINDOWEVENT_SHOWN: hidden_ = false, updateFocus(); break;
                    case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true, updateFocus(); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false, updateFocus(); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        pendingResize_ = true;
                        windowWidth_ = e.window.data1, windowHeight_ = e.window.data2;
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // The system's auto-repeat is no new press.
                if (e.key.repeat) break;
                int k = table.byScancode[e.key.keysym.scancode];
                if (k >= 0) queueKey(k, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_TEXTINPUT: pendingText_ += e.text.text; break;
            case SDL_MOUSEWHEEL:
                // A flipped wheel (natural scrolling) reports the opposite sign, so it is turned
                // back to keep positive away from the player.
                if (e.wheel.which != SDL_TOUCH_MOUSEID)
                    addWheel(float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
                break;
            // Touches also arrive as synthetic mouse events (and, with the hint on, clicks as
            // synthetic touches): each physical contact is taken from one source only.
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    movePointer(kMousePointer, {float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Only the left button acts as a pointer.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    setPointer(kMousePointer, {float(e.button.x), float(e.button.y)}, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                // Finger positions come normalised to the window.
                SDL_Window* w = SDL_GetWindowFromID(e.tfinger.windowID);
                // An event may name no window; the one being drawn to then gives the scale.
                if (!w) w = SDL_GL_GetCurrentWindow();
                int ww = 1, wh = 1;
                if (w) SDL_GetWindowSize(w, &ww, &wh);
                Vec2 pos{e.tfinger.x * ww, e.tfinger.y * wh};
                int id = touchPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN, e.type == SDL_FINGERUP);
                // The finger's beginning was never seen, so its motion or release has no pointer
                // to apply to.
                if (id < 0) break;
                if (e.type == SDL_FINGERMOTION) movePointer(id, pos);
                else setPointer(id, pos, e.type == SDL_FINGERDOWN);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // Here `which` is a device index, while in the removal event it is an instance id;
                // that is why the removal below looks through the open pads for a match.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                for (size_t i = 0; i < pads_.size(); ++i) {
                    auto* pad = static_cast<SDL_GameController*>(pads_[i]);
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
                        SDL_GameControllerClose(pad);
                        pads_.erase(pads_.begin() + static_cast<long>(i));
                        break;
                    }
                }
                // With no pad left, no axis event would come to centre the sticks again.
                if (pads_.empty()) leftStick_ = rightStick_ = {};
                break;
            case SDL_CONTROLLERAXISMOTION: {
                // Kept raw: the dead zone needs both axes, and they arrive in separate events, so
                // nextFrame() shapes the pair.
                float v = axisValue(e.caxis.value);
                switch (e.caxis.axis) {
                    case SDL_CONTROLLER_AXIS_LEFTX: leftStick_.x = v; break;
                    case SDL_CONTROLLER_AXIS_LEFTY: leftStick_.y = -v; break;  // SDL's y points down
                    case SDL_CONTROLLER_AXIS_RIGHTX: rightStick_.x = v; break;
                    case SDL_CONTROLLER_AXIS_RIGHTY: rightStick_.y = -v; break;
                    default: break;
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
                    int k = table.byPadButton[e.cbutton.button];
                    if (k >= 0) queueKey(k, e.type == SDL_CONTROLLERBUTTONDOWN);
                }
                break;
            default: break;
        }
    }
}

// Order matters here: last frame's edges are cleared first, then the queue is applied, then the
// collected values are copied and reset so that each is told once.
void Input::nextFrame() {
    InputState& s = state_;
    ++s.frame;
    if (source_) {
        // The source may overwrite the whole snapshot, the frame number included, so our own count
        // is put back afterwards.
        int64_t frame = s.frame;
        source_(s);
        s.frame = frame;
        queue_.clear();
        pendingText_.clear();
        pendingWheel_ = 0;
        pendingQuit_ = pendingFocusLost_ = pendingFocusGained_ = pendingResize_ = false;
        return;
    }
    // Drops the down and up bits and keeps held: 3 becomes 1, 4 becomes 0.
    for (uint8_t& bits : s.keyBits) bits &= kHeld;
    std::erase_if(s.pointers, [](const Pointer& p) { return p.up; });
    for (Pointer& p : s.pointers) p.down = false;

    // One change per key or pointer and frame; anything after a second change waits, in order.
    auto identity = [](const Event& e) {
        // Keys and pointers get separate ranges: key 5 is 5, touch 5 is 2^32 + 5. The unsigned
        // cast keeps the mouse's -1 in the low half; sign-extended, it would fill the high half as
        // well.
        return (int64_t(e.kind == Kind::Key ? 0 : 1) << 32) | uint32_t(e.code);
    };
    // `changed` holds those that had their change this frame, `waiting` those with an event put
    // off. Down, up, down queued at once on one key takes three frames: the first shows down, the
    // second up, the third down again.
    std::set<int64_t> changed, waiting;
    std::vector<Event> later;
    auto find = [&](int id) -> Pointer* {
        for (Pointer& p : s.pointers)
            if (p.id == id) return &p;
        return nullptr;
    };
    for (const Event& e : queue_) {
        int64_t who = identity(e);
        // Once one event is put off, all later ones of the same key or pointer must follow it,
        // moves too, or they would overtake it.
        if (waiting.count(who)) {
            later.push_back(e);
            continue;
        }
        bool isChange = false;
        // Looked up afresh for each event, because adding a pointer may move the vector's
        // elements.
        Pointer* p = e.kind == Kind::Key ? nullptr : find(e.code);
        switch (e.kind) {
            case Kind::Key: isChange = bool(s.keyBits[e.code] & kHeld) != e.down; break;
            case Kind::PointerDown: isChange = !p || !p->held; break;
            case Kind::PointerUp: isChange = p && p->held; break;
            case Kind::PointerMove:
                if (e.code == kMousePointer) s.mousePosition = e.position;
                // A move matters only to a pressed pointer and doesn't count as a change, so any
                // number of moves fold into the last position.
                if (p && p->held) p->position = e.position;
                continue;
        }
        // Pressing what is held or releasing what isn't uses up no change; a repeated press only
        // moves the pointer.
        if (!isChange) {
            if (p && e.kind == Kind::PointerDown) p->position = e.position;
            continue;
        }
        if (changed.count(who)) {
            waiting.insert(who);
            later.push_back(e);
            continue;
        }
        changed.insert(who);
        switch (e.kind) {
            // Assigned rather than or-ed: a release thereby clears the held bit too.
            case Kind::Key: s.keyBits[e.code] = e.down ? (kHeld | kDown) : kUp; break;
            case Kind::PointerDown:
                if (e.code == kMousePointer) s.mousePosition = e.position;
                if (p) *p = Pointer{e.code, e.position, true, true, false};
                else s.pointers.push_back(Pointer{e.code, e.position, true, true, false});
                break;
            case Kind::PointerUp:
                if (e.code == kMousePointer) s.mousePosition = e.position;
                // `p` can't be null here, as isChange required it. The entry stays in the list for
                // this frame so that the release can be seen.
                p->position = e.position, p->held = false, p->up = true;
                break;
            case Kind::PointerMove: break;
        }
    }
    queue_ = std::move(later);

    s.text = std::move(pendingText_);
    // A moved-from string has no guaranteed content, so it is emptied explicitly before the next
    // text is added.
    pendingText_.clear();
    s.wheel = pendingWheel_;
    pendingWheel_ = 0;
    // Sticks send events only when they move, so the raw values stay in place and are shaped anew
    // each frame.
    s.leftStick = shapeStick(leftStick_);
    s.rightStick = shapeStick(rightStick_);
    s.gamepadConnected = !pads_.empty();
    s.quitRequested = pendingQuit_;
    s.focusLost = pendingFocusLost_;
    s.focusGained = pendingFocusGained_;
    // The state now, beside the two edges above: after a loss and a return between two frames,
    // both edges and this are true.
    s.focused = focused_;
    s.resized = pendingResize_;
    if (pendingResize_) s.windowWidth = windowWidth_, s.windowHeight = windowHeight_;
    pendingQuit_ = pendingFocusLost_ = pendingFocusGained_ = pendingResize_ = false;
}

}  // namespace mb

namespace mb {
// Created on the first call and destroyed at program exit, when the destructor closes any pads
// still open.
Input& Input::main() {
    static Input input;
    return input;
}
}  // namespace mb
