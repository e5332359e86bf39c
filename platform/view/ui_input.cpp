#include "platform/view/ui_input.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/base/log.h"
#include "platform/base/whole_file.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/input/input_state.h"
#include "platform/kits/joystick.h"
#include "platform/scene/json_reader.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/view/focus.h"
#include "platform/view/scene_renderer.h"

namespace mb {

namespace {

// Contacts made by keys, numbered away from the mouse (-1) and the fingers (0, 1, ...).
constexpr int kFirstKeyPointer = -100;

// Window pixels to canvas units. Canvases share one layout space (the 1920×1080 reference),
// so the first canvas's fit serves them all.
Vec2 toCanvas(Vec2 drawablePixel) {
    std::optional<Vec2> at;
    ui::Canvas::forEachEnabled([&](ui::Canvas& c) {
        if (!at) at = c.fromPixels(drawablePixel);
    });
    return at.value_or(drawablePixel);
}

ui::Button* activeButtonNamed(const std::string& name) {
    GameObject* o = World::find(name);
    if (!o) return nullptr;
    auto* button = o->getComponent<ui::Button>();
    return button && button->isActiveAndEnabled() ? button : nullptr;
}

std::string secondJoystickName() {
    for (Joystick* j : World::findObjectsOfType<Joystick>(true))
        if (j->gameObject()->name != UiInput::kMainJoystick) return j->gameObject()->name;
    return {};
}

// {"buttons": {KEY: [BUTTON NAMES]}} into `out`; a missing file binds nothing.
bool readBindings(const std::string& file, std::map<std::string, std::vector<std::string>>& out, std::string& error) {
    out.clear();
    std::string text;
    if (!readWholeFile(file, text)) return true;
    nlohmann::json doc;
    if (std::string problem = jsonTextProblem(text); !problem.empty()) {
        error = file + ": " + problem;
        return false;
    }
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = file + ": not valid JSON (" + describeJsonError(text, e) + ")";
        return false;
    }
    auto fail = [&](const std::string& where, const std::string& what) {
        error = file + ": " + where + ": " + what;
        out.clear();
        return false;
    };
    if (!doc.is_object() || !doc.contains("buttons") || !doc["buttons"].is_object())
        return fail("/", "expected {\"buttons\": {KEY: [BUTTON NAMES]}}");
    for (auto& [key, names] : doc["buttons"].items()) {
        std::string where = "/buttons/" + key;
        if (!isKeyName(key)) return fail(where, "'" + key + "' is not a key name");
        if (!names.is_array()) return fail(where, "expected an array of button object names");
        std::vector<std::string>& list = out[key];
        for (size_t i = 0; i < names.size(); ++i) {
            if (!names[i].is_string()) return fail(where + "/" + std::to_string(i), "expected a button's object name");
            list.push_back(names[i].get<std::string>());
        }
    }
    return true;
}

}  // namespace

bool UiInput::loadBindings(const std::string& file, std::string& error) {
    bindingsLoaded_ = true;
    return readBindings(file, bindings_, error);
}

bool UiInput::loadOverrides(const std::string& file, std::string& error, int* keys) {
    std::map<std::string, std::vector<std::string>> own;
    if (!readBindings(file, own, error)) return false;
    for (auto& [key, names] : own) bindings_[key] = std::move(names);
    if (keys) *keys = int(own.size());
    return true;
}

void UiInput::update(const InputState& input, int windowWidth, int windowHeight, int drawableWidth,
                     int drawableHeight) {
    if (!bindingsLoaded_) {
        std::string error;
        if (!loadBindings((Paths::content() / "settings" / "keys.json").string(), error)) mb::log(error);
        // The player's own keys.json in the data folder rebinds the keys it names.
        std::string own = (Paths::data() / "keys.json").string();
        int rebound = 0;
        if (!loadOverrides(own, error, &rebound)) mb::log(error + "; the game's own keys stay");
        else if (rebound > 0) mb::log("keys: " + std::to_string(rebound) + " keys bound as " + own + " says");
    }
    // Fitted for the touches, which may arrive before a new scene's canvases were drawn.
    bool touched = !input.pointers.empty();
    for (const auto& [key, names] : bindings_) touched = touched || input.keyDown(key);
    if (touched) SceneRenderer::fitCanvases(drawableWidth, drawableHeight);
    Vec2 scale{windowWidth > 0 ? float(drawableWidth) / windowWidth : 1.0f,
               windowHeight > 0 ? float(drawableHeight) / windowHeight : 1.0f};
    routePointers(input, scale);
    scrollViews(input, scale);
    pressBoundButtons(input);
    holdSticks(input);
}

void UiInput::routePointers(const InputState& input, Vec2 pixelsPerPoint) {
    for (const Pointer& p : input.pointers) {
        Vec2 at = toCanvas({p.position.x * pixelsPerPoint.x, p.position.y * pixelsPerPoint.y});
        if (p.down) ui::PointerInput::down(p.id, at);
        else if (p.held) ui::PointerInput::move(p.id, at);
        if (p.up) ui::PointerInput::up(p.id, at);
    }
}

void UiInput::scrollViews(const InputState& input, Vec2 pixelsPerPoint) {
    // The wheel turns the scroll view under the mouse; the up and down keys the one shown.
    if (input.wheel != 0)
        ui::ScrollRect::wheel(
            toCanvas({input.mousePosition.x * pixelsPerPoint.x, input.mousePosition.y * pixelsPerPoint.y}),
            input.wheel);
    float keys = (input.keyDown("up") ? 3.0f : 0.0f) - (input.keyDown("down") ? 3.0f : 0.0f);
    if (keys != 0) ui::ScrollRect::wheel(std::nullopt, keys);
}

void UiInput::pressBoundButtons(const InputState& input) {
    // Keys pressed with Alt are the window's (Alt+Return: fullscreen), not the buttons'.
    const bool alt = input.key("alt");
    for (const auto& [key, names] : bindings_) {
        // Return, Tab and the arrows are the focus's while it is on (menus, dialogs).
        if (input.keyDown(key) && !alt && !keyPresses_.count(key) && !Focus::tookKey(key)) {
            for (const std::string& name : names) {
                ui::Button* button = activeButtonNamed(name);
                auto* element = button ? button->getComponent<ui::RectTransform>() : nullptr;
                if (!element) continue;
                // Through the pointer path, so a dialog over the button keeps it from being pressed.
                KeyPress press{kFirstKeyPointer - nextKeyPointer_, element->rect().centre()};
                nextKeyPointer_ = (nextKeyPointer_ + 1) % 1000;
                ui::PointerInput::down(press.pointer, press.at);
                keyPresses_[key] = press;
                break;
            }
        } else if (!input.key(key)) {
            if (auto it = keyPresses_.find(key); it != keyPresses_.end()) {
                ui::PointerInput::up(it->second.pointer, it->second.at);
                keyPresses_.erase(it);
            }
        }
    }
}

void UiInput::holdSticks(const InputState& input) {
    // Only sticks this holds are let go, so a hold from the console stays.
    auto drive = [](std::string& held, const std::string& name, Vec2 value) {
        bool pushed = value.x != 0 || value.y != 0;
        if (!pushed && held.empty()) return;
        if (!held.empty() && held != name) Joystick::hold(held, {0, 0});
        Joystick::hold(name, pushed ? value : Vec2{0, 0});
        held = pushed ? name : std::string();
    };
    Vec2 main = input.mainStick();
    if (main.x != 0 || main.y != 0 || !mainHeld_.empty()) drive(mainHeld_, kMainJoystick, main);
    Vec2 second = input.rightStick;
    if (second.x != 0 || second.y != 0 || !secondHeld_.empty()) {
        std::string name = secondHeld_.empty() ? secondJoystickName() : secondHeld_;
        if (!name.empty()) drive(secondHeld_, name, second);
    }
}

void UiInput::release() {
    // Lifted far off every button: a press taken back, not a click.
    for (auto& [key, press] : keyPresses_) ui::PointerInput::up(press.pointer, {-1e6f, -1e6f});
    keyPresses_.clear();
    if (!mainHeld_.empty()) Joystick::hold(mainHeld_, {0, 0});
    if (!secondHeld_.empty()) Joystick::hold(secondHeld_, {0, 0});
    mainHeld_.clear();
    secondHeld_.clear();
}

}  // namespace mb
