#include "platform/console/injection.h"

#include "platform/console/value_path.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/keys.h"
#include "platform/kits/joystick.h"
#include "platform/reflect/type.h"
#include "platform/ui/button.h"

namespace mb {

ClickResult pressButton(GameObject& object, std::string& error) {
    auto* button = object.getComponent<ui::Button>();
    if (!button) return ClickResult::NoButton;
    if (!object.activeInHierarchy()) return ClickResult::NotActive;
    if (!button->canPress()) return ClickResult::NotInteractable;
    return button->press() ? ClickResult::Clicked : ClickResult::NotInteractable;
}

const std::vector<std::string>& injectableKeyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"escape", "space", "return", "up", "down", "left", "right"};
        for (char c = 'a'; c <= 'z'; ++c) n.push_back(std::string(1, c));
        for (char c = '0'; c <= '9'; ++c) n.push_back(std::string(1, c));
        return n;
    }();
    return names;
}

bool isInjectableKey(std::string_view name) {
    for (auto& n : injectableKeyNames())
        if (n == name) return true;
    return false;
}

bool injectKey(const std::string& name, bool down, std::string& error) {
    Keys::inject(name, down);
    return true;
}

bool holdStick(const std::string& objectName, Vec2 at, std::string& error) {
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
