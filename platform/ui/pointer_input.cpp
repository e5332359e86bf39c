#include "platform/ui/pointer_input.h"

#include <map>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace mb::ui {

namespace {

std::map<int, Ref<Component>>& contacts() {
    static std::map<int, Ref<Component>> map;
    return map;
}

PointerTarget* controlOf(Component* c) {
    return c && c->isActiveAndEnabled() ? dynamic_cast<PointerTarget*>(c) : nullptr;
}

bool takesTouches(const GameObject& o) {
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<Image*>(c.get()); image && image->raycastTarget) return true;
        if (auto* text = dynamic_cast<Text*>(c.get()); text && text->raycastTarget) return true;
        if (dynamic_cast<PointerTarget*>(c.get())) return true;
    }
    return false;
}

}  // namespace

Component* PointerInput::hit(Vec2 point) {
    // The last element found under the point is the one drawn on top.
    GameObject* top = nullptr;
    forEachInDrawOrder([&](GameObject& o, Canvas&) {
        if (auto* element = o.getComponent<RectTransform>(); element && takesTouches(o) && element->contains(point))
            top = &o;
    });
    for (GameObject* o = top; o; o = o->parent())
        for (auto& c : o->components())
            if (controlOf(c.get())) return c.get();
    return nullptr;
}

void PointerInput::down(int pointer, Vec2 point) {
    Component* target = hit(point);
    if (!target) {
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
    Ref<Component> target = it->second;
    contacts().erase(it);
    if (auto* control = controlOf(target.get())) control->pointerUp(pointer, point);
}

void PointerInput::reset() { contacts().clear(); }

}  // namespace mb::ui
