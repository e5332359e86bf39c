/*
 * Resolves anchors, pivot, offset and size into a rectangle in canvas units. Nothing is stored:
 * each rect() call asks for the parent's rectangle, which recurses upward until it meets a canvas
 * or runs out of parents. A change to an ancestor therefore shows in the next call, and the cost
 * grows with the nesting depth.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/class_builder.h"
#include "platform/render/canvas_fit.h"
#include "platform/ui/canvas.h"

namespace mb::ui {

namespace {
// The rectangle a child's anchors refer to when it sits under this object.
Rect areaOf(const GameObject& o) {
    if (auto* canvas = o.getComponent<Canvas>()) return canvas->rect();
    if (auto* element = o.getComponent<RectTransform>()) return element->rect();
    // An object with neither component is passed over, so a plain grouping object between two
    // elements does not disturb the anchors.
    if (o.parent()) return areaOf(*o.parent());
    return {0, 0, CanvasFit::kReference.x, CanvasFit::kReference.y};
}
}  // namespace

Rect RectTransform::parentRect() const {
    const GameObject* parent = gameObject()->parent();
    if (!parent) return {0, 0, CanvasFit::kReference.x, CanvasFit::kReference.y};
    return areaOf(*parent);
}

Rect RectTransform::rect() const {
    if (auto* own = getComponent<Canvas>()) return own->rect();
    Rect area = parentRect();
    Vec2 lo{area.x + anchorMin.x * area.width, area.y + anchorMin.y * area.height};
    Vec2 hi{area.x + anchorMax.x * area.width, area.y + anchorMax.y * area.height};
    // In a parent 800 wide at x 0, anchors 0 and 1 with sizeDelta.x -20 give width 780; with pivot
    // 0.5 and no offset, x is 400 - 390 = 10.
    Vec2 size = (hi - lo) + sizeDelta;
    Vec2 reference{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    Vec2 pivotAt = reference + Vec2{anchoredPosition.x, anchoredPosition.y};
    return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

Canvas* RectTransform::canvas() const { return getComponentInParent<Canvas>(); }

MB_REGISTER(RectTransform) {
    c.field("anchorMin", &RectTransform::anchorMin);
    c.field("anchorMax", &RectTransform::anchorMax);
    c.field("pivot", &RectTransform::pivot);
    c.field("anchoredPosition", &RectTransform::anchoredPosition);
    c.field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace mb::ui
