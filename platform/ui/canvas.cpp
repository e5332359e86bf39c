#include "platform/ui/canvas.h"

#include <algorithm>
#include <vector>

#include "platform/core/world.h"
#include "platform/reflect/class_builder.h"

namespace mb::ui {

void Canvas::fitTo(int pixelWidth, int pixelHeight) {
    screen_ = CanvasFit::fit(pixelWidth, pixelHeight, matchWidthOrHeight, referenceResolution);
    fitted_ = true;
}

namespace {
void visitTree(GameObject& o, Canvas& canvas, bool canvasRoot,
               const std::function<void(GameObject&, Canvas&)>& visit) {
    if (!o.activeInHierarchy()) return;
    if (!canvasRoot && o.getComponent<Canvas>()) return;
    visit(o, canvas);
    for (size_t i = 0; i < o.children().size(); ++i) visitTree(*o.children()[i], canvas, false, visit);
}
}  // namespace

void forEachInDrawOrder(const std::function<void(GameObject&, Canvas&)>& visit) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : World::findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) visitTree(*c->gameObject(), *c, true, visit);
}

MB_REGISTER(Canvas) {
    c.field("referenceResolution", &Canvas::referenceResolution);
    c.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    c.field("sortingOrder", &Canvas::sortingOrder);
    c.property("size", &Canvas::size);
}

}  // namespace mb::ui
