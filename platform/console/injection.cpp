/*
 * Turns names and objects given by console commands into button presses, key events and stick
 * holds. A key name passes through chordKeys, which splits it at '+', maps short gamepad names and
 * returns the parts in the order they go down; isInjectableKey and injectKey both rest on it, so
 * what one accepts the other does too. Names are checked before anything is injected: a rejected
 * key or stick name sets the error and sends nothing.
 */
#include "platform/console/injection.h"

#include <algorithm>
#include <utility>

#include "platform/console/value_path.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input_state.h"
#include "platform/input/keys.h"
#include "platform/kits/joystick.h"
#include "platform/reflect/type.h"
#include "platform/ui/button.h"

namespace mb {

// The first test that fails names the result: an inactive object whose button also cannot be
// pressed gives NotActive. press() can still refuse after canPress() agreed, which counts as
// NotInteractable.
ClickResult pressButton(GameObject& object, std::string& error) {
    auto* button = object.getComponent<ui::Button>();
    if (!button) return ClickResult::NoButton;
    if (!object.activeInHierarchy()) return ClickResult::NotActive;
    if (!button->canPress()) return ClickResult::NotInteractable;
    return button->press() ? ClickResult::Clicked : ClickResult::NotInteractable;
}

namespace {

// The gamepad's buttons by the short names scripts use, and the input's names for them.
constexpr std::pair<std::string_view, std::string_view> kPadAliases[] = {
    {"pad_back", "escape"},     {"pad_lb", "pad_leftshoulder"}, {"pad_rb", "pad_rightshoulder"}, {"pad_up", "pad_dpup"},
    {"pad_down", "pad_dpdown"}, {"pad_left", "pad_dpleft"},     {"pad_right", "pad_dpright"},
};

std::string_view inputName(std::string_view name) {
    for (auto [alias, input] : kPadAliases)
        if (alias == name) return input;
    return name;
}

bool isModifier(std::string_view name) { return name == "shift" || name == "ctrl" || name == "alt"; }

// The input's names of a chord's keys, modifiers first; empty when `name` is no key or chord.
std::vector<std::string> chordKeys(std::string_view name) {
    std::vector<std::string> keys;
    for (;;) {
        size_t plus = name.find('+');
        std::string_view part = name.substr(0, plus);
        std::string key(inputName(part));
        // One bad part rejects the whole name, with an empty list as the sign of it. The backquote
        // is refused alone and in a chord.
        if (!isKeyName(key) || part == "backquote") return {};
        // For "alt+return" the first round keeps alt and removes four characters; the second finds
        // no '+', adds return and gives {alt, return}.
        if (plus == std::string_view::npos) {
            keys.push_back(key);
            return keys;
        }
        // Before a '+' only a modifier may stand, and only once: "tab+return" and
        // "shift+shift+tab" both give an empty list.
        if (!isModifier(key) || std::find(keys.begin(), keys.end(), key) != keys.end()) return {};
        keys.push_back(key);
        name.remove_prefix(plus + 1);
    }
}

}  // namespace

const std::vector<std::string>& injectableKeyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const std::string& key : keyNames())
            if (key != "backquote") n.push_back(key);  // the console's own key
        for (auto [alias, input] : kPadAliases) n.emplace_back(alias);
        n.insert(n.end(), {"alt+return", "shift+tab"});
        return n;
    }();
    return names;
}

bool isInjectableKey(std::string_view name) { return !chordKeys(name).empty(); }

bool injectKey(const std::string& name, bool down, std::string& error) {
    std::vector<std::string> keys = chordKeys(name);
    if (keys.empty()) {
        error = "unknown key '" + name + "'";
        return false;
    }
    // Modifiers first on the way down, last on the way up.
    if (!down) std::reverse(keys.begin(), keys.end());
    for (const std::string& key : keys) Keys::inject(key, down);
    return true;
}

bool holdStick(const std::string& objectName, Vec2 at, std::string& error) {
    // (0,0) skips the lookup, so a stick can be released even when its object is gone.
    if (at.x != 0 || at.y != 0) {
        // Holding a stick that is not there is a mistake in the script, not a failed check.
        std::vector<std::string> names;
        bool found = false;
        World::forEachObject([&](GameObject& o) {
            if (!o.getComponent<Joystick>()) return;
            names.push_back(o.name);
            found = found || o.name == objectName;
        });
        if (!found) {
            std::string near = nearestName(objectName, names);
            error = "no on-screen joystick's object is named '" + objectName + "'" +
                    (near.empty() ? std::string() : " (did you mean '" + near + "'?)");
            return false;
        }
    }
    Joystick::hold(objectName, at);
    return true;
}

}  // namespace mb
