#include "platform/view/focus.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/input_state.h"
#include "platform/kits/joystick.h"
#include "platform/core/class_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"

namespace mb {

namespace {

// The focus's press, numbered away from the mouse (-1), the fingers (0, 1, ...) and the
// window's key bindings (-100 and below).
constexpr int kFocusPointer = -50;

struct FocusState {
    Ref<ui::Button> current;
    bool on = false;
    bool tabbed = false;   // Tab turned the focus on while a stick is shown
    bool chosen = false;   // the player moved the focus to the current button
    std::string pressKey;  // the key whose press the focus holds, "" when none
    Vec2 pressAt;
    std::vector<std::string> took;
};

FocusState& state() {
    static FocusState* s = new FocusState;
    return *s;
}

Vec2 centreOf(const ui::Button& b) {
    auto* rect = b.getComponent<ui::RectTransform>();
    return rect ? rect->rect().centre() : Vec2{};
}

// The buttons of the dialog or screen on top, in drawing order: those on the screen (a tile
// parked off it waits to fly in) that a press at their centre would reach.
std::vector<ui::Button*> reachable() {
    std::vector<ui::Button*> buttons;
    std::vector<Vec2> centres;
    ui::forEachInDrawOrder([&](GameObject& o, ui::Canvas& canvas) {
        auto* button = o.getComponent<ui::Button>();
        if (!button || !button->canPress() || !o.getComponent<ui::RectTransform>()) return;
        Vec2 centre = centreOf(*button);
        if (!canvas.rect().contains(centre)) return;
        buttons.push_back(button);
        centres.push_back(centre);
    });
    std::vector<Component*> hit = ui::PointerInput::hits(centres);
    std::vector<ui::Button*> found;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (hit[i] == buttons[i]) found.push_back(buttons[i]);
    return found;
}

// The nearest button that way from the current one: ahead of it within 60 degrees either side,
// a step across counting twice a step ahead, so a row is walked before a jump to another. When
// nothing lies within those 60 degrees, the nearest within 75: a button well off to the side
// (the arrows at a screen's edges over its Play) is no dead end, one straight above is no step
// to the left.
ui::Button* nearestToward(const std::vector<ui::Button*>& buttons, ui::Button* from, Vec2 way) {
    Vec2 at = centreOf(*from);
    ui::Button* best = nullptr;
    float bestCost = 0;
    bool bestInCone = false;
    for (ui::Button* b : buttons) {
        if (b == from) continue;
        Vec2 d = centreOf(*b) - at;
        float ahead = d.x * way.x + d.y * way.y;
        float across = std::fabs(d.x * way.y - d.y * way.x);
        if (ahead <= 0 || across > ahead * 3.75f) continue;
        bool inCone = across <= ahead * 1.75f;
        float cost = ahead + 2 * across;
        if (!best || (inCone && !bestInCone) || (inCone == bestInCone && cost < bestCost))
            best = b, bestCost = cost, bestInCone = inCone;
    }
    return best;
}

void release(FocusState& s, Vec2 at) {
    if (s.pressKey.empty()) return;
    ui::PointerInput::up(kFocusPointer, at);
    s.pressKey.clear();
}

}  // namespace

void Focus::update(const InputState& input) {
    FocusState& s = state();
    const bool sticksShown = !Joystick::enabledSticks().empty();
    s.took.clear();
    for (const Pointer& p : input.pointers)
        if (p.down) s.tabbed = false;
    if (!sticksShown) s.tabbed = false;
    bool tabTurnsOn = sticksShown && !s.tabbed && input.keyDown("tab");
    if (tabTurnsOn) s.tabbed = true;
    s.on = !sticksShown || s.tabbed;

    // A press the focus holds ends with its key, a click when the key is let go.
    if (!s.pressKey.empty()) {
        s.took.push_back(s.pressKey);
        if (!input.key(s.pressKey))
            release(s, s.pressAt);
        else if (!s.on)
            release(s, {-1e6f, -1e6f});  // taken back, not a click
    }
    if (!s.on) {
        s.current = nullptr;
        return;
    }

    std::vector<ui::Button*> buttons = reachable();
    ui::Button* current = s.current.get();
    bool reached = false;
    for (ui::Button* b : buttons) reached = reached || b == current;
    // Until the player moves it, the focus rests on the first button: buttons that fly in or
    // appear a moment after their screen take it as they arrive.
    if (!reached || !s.chosen) {
        current = buttons.empty() ? nullptr : buttons.front();
        s.chosen = false;
    }

    if (current && !tabTurnsOn) {
        if (input.keyDown("tab")) {
            s.took.emplace_back("tab");
            size_t i = 0;
            while (buttons[i] != current) ++i;
            size_t n = buttons.size();
            current = buttons[input.key("shift") ? (i + n - 1) % n : (i + 1) % n];
            s.chosen = true;
        }
        // With a stick shown the arrows and the d-pad are the stick's.
        if (!sticksShown) {
            struct Way {
                const char* key;
                const char* pad;
                Vec2 way;
            };
            for (const Way& w : {Way{"up", "pad_dpup", {0, 1}}, Way{"down", "pad_dpdown", {0, -1}},
                                 Way{"left", "pad_dpleft", {-1, 0}}, Way{"right", "pad_dpright", {1, 0}}}) {
                for (const char* key : {w.key, w.pad}) {
                    if (!input.keyDown(key)) continue;
                    s.took.emplace_back(key);
                    if (ui::Button* next = nearestToward(buttons, current, w.way)) current = next;
                    s.chosen = true;
                }
            }
        }
        for (const char* key : {"return", "pad_a"}) {
            if (!input.keyDown(key) || !s.pressKey.empty()) continue;
            s.took.emplace_back(key);
            s.pressKey = key;
            s.pressAt = centreOf(*current);
            ui::PointerInput::down(kFocusPointer, s.pressAt);
        }
    }
    s.current = current;
}

ui::Button* Focus::current() { return state().on ? state().current.get() : nullptr; }

GameObject* Focus::currentObject() {
    ui::Button* b = current();
    return b ? b->gameObject() : nullptr;
}

bool Focus::on() { return state().on; }

bool Focus::tookKey(std::string_view key) {
    for (const std::string& k : state().took)
        if (k == key) return true;
    return false;
}

void Focus::reset() {
    FocusState& s = state();
    release(s, {-1e6f, -1e6f});
    s = FocusState{};
}

MB_REGISTER(Focus) {
    c.staticProperty("current", [] { return Ref<GameObject>(Focus::currentObject()); });
    c.staticProperty("on", &Focus::on);
}

}  // namespace mb
