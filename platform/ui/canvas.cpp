#include "platform/ui/canvas.h"

#include <algorithm>
#include <vector>

#include "platform/core/class_builder.h"
#include "platform/core/world.h"

namespace mb::ui {

void Canvas::fitTo(int pixelWidth, int pixelHeight) {
    screen_ = CanvasFit::fit(pixelWidth, pixelHeight, matchWidthOrHeight, referenceResolution);
    fitted_ = true;
}

namespace {

// The canvases switched on, kept by themselves: the focus and the pointer ask for the drawing
// order every frame, and a walk of the whole scene for them cost more than a frame of fifty
// fighting droids.
std::vector<Ref<Canvas>>& liveCanvases() {
    static auto* list = new std::vector<Ref<Canvas>>;
    return *list;
}

// Where an object stands in the hierarchy, as the scene's walk meets it: its index among the
// roots, then among each parent's children, from the top down.
std::vector<size_t> hierarchyKey(const GameObject& o) {
    std::vector<size_t> key;
    for (const GameObject* at = &o; at; at = at->parent()) {
        const auto& siblings = at->parent() ? at->parent()->children() : World::roots();
        size_t index = 0;
        while (index < siblings.size() && siblings[index].get() != at) ++index;
        key.push_back(index);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

void visitTree(GameObject& o, Canvas& canvas, bool canvasRoot,
               const std::function<void(GameObject&, Canvas&)>& visit) {
    if (!o.activeInHierarchy()) return;
    if (!canvasRoot && o.getComponent<Canvas>()) return;
    visit(o, canvas);
    for (size_t i = 0; i < o.children().size(); ++i) visitTree(*o.children()[i], canvas, false, visit);
}
}  // namespace

void Canvas::onEnable() { liveCanvases().emplace_back(this); }

void Canvas::onDisable() {
    std::erase_if(liveCanvases(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

void Canvas::forEachEnabled(const std::function<void(Canvas&)>& visit) {
    auto& live = liveCanvases();
    std::erase_if(live, [](const Ref<Canvas>& c) { return !c; });
    // A visit may switch canvases off: hold each by a handle.
    std::vector<Ref<Canvas>> now = live;
    for (const Ref<Canvas>& c : now)
        if (c && c->isActiveAndEnabled()) visit(*c);
}

void forEachInDrawOrder(const std::function<void(GameObject&, Canvas&)>& visit) {
    struct Entry {
        Canvas* canvas;
        std::vector<size_t> place;
    };
    std::vector<Entry> canvases;
    auto& live = liveCanvases();
    std::erase_if(live, [](const Ref<Canvas>& c) { return !c; });
    for (const Ref<Canvas>& c : live)
        if (c->isActiveAndEnabled()) canvases.push_back({c.get(), hierarchyKey(*c->gameObject())});
    std::sort(canvases.begin(), canvases.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.place < b.place;
    });
    // A visit may switch canvases off: hold each by a handle.
    std::vector<Ref<Canvas>> order;
    order.reserve(canvases.size());
    for (const Entry& e : canvases) order.emplace_back(e.canvas);
    for (const Ref<Canvas>& c : order)
        if (c) visitTree(*c->gameObject(), *c, true, visit);
}

MB_REGISTER(Canvas) {
    c.field("referenceResolution", &Canvas::referenceResolution);
    c.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    c.field("sortingOrder", &Canvas::sortingOrder);
    c.property("size", &Canvas::size);
}

}  // namespace mb::ui
