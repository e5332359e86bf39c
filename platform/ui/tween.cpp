/*
 * Moves elements to target positions over time from one shared list. moveAnchored() appends a
 * move, and step(), run at the end of each frame, advances the moves, writes their positions and
 * drops the finished ones. Scene teardown empties the list.
 */
#include "platform/ui/tween.h"

#include <cmath>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"

namespace mb::ui {

float ease(Ease e, float v) {
    // NaN fails the comparison and becomes 0. The clamp also keeps rest from going negative, where
    // the fractional power below would give NaN.
    v = v >= 0 ? clamp01(v) : 0;
    switch (e) {
        case Ease::Linear:
            return v;
        case Ease::Spring: {
            float rest = 1 - v;
            // At v 0.5 this is about (0.721 * 0.218 + 0.5) * 1.6 = 1.05, already past the target;
            // at v 1 rest is 0 and the result is exactly 1.
            return (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(rest, 2.2f) + v) * (1 + 1.2f * rest);
        }
    }
    return v;
}

namespace {

struct Move {
    Ref<RectTransform> element;
    Vec3 start, target;
    float seconds = 0;
    float elapsed = 0;
    Ease ease = Ease::Linear;
    int64_t startedInFrame = 0;
};

std::vector<Move>& moves() {
    static std::vector<Move> list;
    return list;
}

void step(float dt) {
    auto& list = moves();
    for (Move& m : list) {
        RectTransform* element = m.element.get();
        if (!element || m.startedInFrame == Time::frameCount()) continue;
        m.elapsed += dt;
        // The small allowance keeps a 0.5 s move at 30 steps of 1/60 s despite rounding.
        if (m.seconds <= 0 || m.elapsed >= m.seconds - 1e-6f) {
            // A duration of zero or less ends here on its first step, so the division below never
            // sees it.
            element->anchoredPosition = m.target;
            // A null reference marks the move as finished; erasing it here would invalidate the
            // loop over the list.
            m.element = nullptr;
        } else {
            element->anchoredPosition = m.start + (m.target - m.start) * ease(m.ease, m.elapsed / m.seconds);
        }
    }
    std::erase_if(list, [](const Move& m) { return !m.element; });
}

void hookIntoFrames() {
    // The static initialiser runs once, so however many moves are started, step() is registered a
    // single time and no move advances twice in a frame.
    static const bool hooked = [] {
        Lifecycle::addEndOfFrame([] { step(Time::unscaledDeltaTime()); });
        Lifecycle::addSceneTeardown([] { Tween::stopAll(); });
        return true;
    }();
    (void)hooked;
}

}  // namespace

void Tween::moveAnchored(RectTransform& element, Vec3 target, float seconds, Ease e) {
    hookIntoFrames();
    // The start position is taken now, not at the first step, so a move started while another runs
    // begins from wherever the element stands at this moment.
    moves().push_back(Move{Ref<RectTransform>(&element), element.anchoredPosition, target, seconds, 0, e,
                           Time::frameCount()});
}

void Tween::moveAnchored(GameObject& element, Vec3 target, float seconds, Ease e) {
    auto* rect = element.getComponent<RectTransform>();
    if (!rect) {
        mb::log("Tween: '" + element.name + "' is no user-interface element (it has no RectTransform)");
        return;
    }
    moveAnchored(*rect, target, seconds, e);
}

int Tween::running() {
    int n = 0;
    for (const Move& m : moves()) n += m.element ? 1 : 0;
    return n;
}

int Tween::running(const RectTransform& element) {
    int n = 0;
    for (const Move& m : moves()) n += m.element.get() == &element ? 1 : 0;
    return n;
}

void Tween::stopAll() { moves().clear(); }

}  // namespace mb::ui
