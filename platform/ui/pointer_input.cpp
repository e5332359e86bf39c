/*
 * Routes each contact to one control from press to lift. down() finds the control through hits()
 * and keeps it in contacts() under the pointer id. move() and up() look it up there without a new
 * hit test, so a contact that began on no control stays without one until its next down().
 */
#include "platform/ui/pointer_input.h"

#include <map>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace mb::ui {

namespace {

std::map<int, Ref<Component>>& contacts() {
    static std::map<int, Ref<Component>> map;
    return map;
}

// The casts go through the components' kept answers (detail::componentAs), not dynamic_cast:
// the focus asks of every element of the screen each frame.
PointerTarget* controlOf(Component* c) {
    return c && c->isActiveAndEnabled() ? detail::componentAs<PointerTarget>(c) : nullptr;
}

// An image or text counts only with its raycastTarget set, an enabled control without any flag;
// disabled components are passed over.
bool takesTouches(const GameObject& o) {
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* image = detail::componentAs<Image>(c.get()); image && image->raycastTarget) return true;
        if (auto* text = detail::componentAs<Text>(c.get()); text && text->raycastTarget) return true;
        if (detail::componentAs<PointerTarget>(c.get())) return true;
    }
    return false;
}

}  // namespace

Component* PointerInput::hit(Vec2 point) { return hits({point}).front(); }

std::vector<Component*> PointerInput::hits(const std::vector<Vec2>& points) {
    // The last element found under a point is the one drawn on top.
    std::vector<GameObject*> top(points.size(), nullptr);
    forEachInDrawOrder([&](GameObject& o, Canvas&) {
        auto* element = o.getComponent<RectTransform>();
        if (!element || !takesTouches(o)) return;
        // What a scroll view cuts off cannot be touched.
        auto clip = ScrollRect::clipOf(o);
        const Rect area = element->rect();
        for (size_t i = 0; i < points.size(); ++i)
            if (area.contains(points[i]) && (!clip || clip->contains(points[i]))) top[i] = &o;
    });
    std::vector<Component*> controls(points.size(), nullptr);
    // Climbs from the top element to the nearest enabled control. If neither it nor an ancestor
    // has one, the result stays null, even when a button lies underneath at that point.
    for (size_t i = 0; i < points.size(); ++i)
        for (GameObject* o = top[i]; o && !controls[i]; o = o->parent())
            for (auto& c : o->components())
                if (controlOf(c.get())) {
                    controls[i] = c.get();
                    break;
                }
    return controls;
}

void PointerInput::down(int pointer, Vec2 point) {
    Component* target = hit(point);
    if (!target) {
        // Drops a target left under this id by a press that never got its up(), so later moves
        // don't reach it.
        contacts().erase(pointer);
        return;
    }
    contacts()[pointer] = Ref<Component>(target);
    controlOf(target)->pointerDown(pointer, point);
}

void PointerInput::move(int pointer, Vec2 point) {
    auto it = contacts().find(pointer);
    if (it == contacts().end()) return;
    if (auto* control = controlOf(it->second.get())) control->pointerDrag(pointer, point);
}

void PointerInput::up(int pointer, Vec2 point) {
    auto it = contacts().find(pointer);
    if (it == contacts().end()) return;
    // Copied out and erased before the call, so a handler that calls reset() or down() cannot
    // upset this lookup.
    Ref<Component> target = it->second;
    contacts().erase(it);
    // Null when the control was disabled since the press; it then gets no pointerUp.
    if (auto* control = controlOf(target.get())) control->pointerUp(pointer, point);
}

void PointerInput::reset() { contacts().clear(); }

}  // namespace mb::ui
