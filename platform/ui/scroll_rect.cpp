/*
 * Scrolls a content element behind a view by writing its anchoredPosition, which is the only
 * record of how far it has moved. Drags and the wheel both go through scrollBy(), which clamps to
 * range(), and lateUpdate() reads the position back to place the bar's handle. The static clipOf()
 * and wheel() serve callers that hold no particular scroll view.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/core/class_builder.h"

namespace mb::ui {

namespace {
// Equals the initial value of dragging_ in the class; the two must stay the same so that "no drag"
// has one meaning.
constexpr int kNotDragging = -1000;

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not overlap give size 0, not a negative one: spans 0..10 and 20..30 give
    // max(0, 10 - 20) = 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

Vec2 ScrollRect::range() const {
    auto* view = getComponent<RectTransform>();
    if (!view || !content) return {};
    Rect v = view->rect(), c = content->rect();
    return {horizontal ? std::max(0.0f, c.width - v.width) : 0, vertical ? std::max(0.0f, c.height - v.height) : 0};
}

void ScrollRect::scrollBy(Vec2 delta) {
    if (!content) return;
    Vec2 r = range();
    Vec3 p = content->anchoredPosition;
    // Toward the end: the content moves left (x down) or up (y up).
    if (horizontal) p.x = std::clamp(p.x - delta.x, -r.x, 0.0f);
    // With a view 300 high and content 1000 high, r.y is 700, so a delta of 100 from y 650 stops
    // at 700. Content that fits has r.y 0 and is put back to 0.
    if (vertical) p.y = std::clamp(p.y + delta.y, 0.0f, r.y);
    content->anchoredPosition = p;
}

float ScrollRect::verticalNormalizedPosition() const {
    float r = range().y;
    return content && r > 0 ? std::clamp(content->anchoredPosition.y / r, 0.0f, 1.0f) : 0;
}

void ScrollRect::setVerticalNormalizedPosition(float t) {
    if (!content) return;
    content->anchoredPosition.y = std::clamp(t, 0.0f, 1.0f) * range().y;
}

void ScrollRect::lateUpdate() {
    RectTransform* handle = verticalHandle.get();
    auto* view = getComponent<RectTransform>();
    if (!handle || !view || !content) return;
    float viewHeight = view->rect().height, contentHeight = content->rect().height;
    // The handle's length is the visible share. A view of 300 over content of 1200 shows 0.25; at
    // position 0.5, top is 1 - 0.5 * 0.75 = 0.625 and the handle spans 0.375 to 0.625.
    float shown = contentHeight > viewHeight ? viewHeight / contentHeight : 1;
    float top = 1 - verticalNormalizedPosition() * (1 - shown);
    handle->anchorMin.y = top - shown;
    handle->anchorMax.y = top;
}

void ScrollRect::pointerDown(int pointer, Vec2 point) {
    if (!content) return;
    // A later press takes the drag over: moves and the release of the earlier pointer no longer
    // match and are ignored.
    dragging_ = pointer;
    dragFrom_ = point;
    contentFrom_ = {content->anchoredPosition.x, content->anchoredPosition.y};
}

void ScrollRect::pointerDrag(int pointer, Vec2 point) {
    if (pointer != dragging_ || !content) return;
    // The content follows the finger: dragging up shows what lies further down.
    Vec2 now{content->anchoredPosition.x, content->anchoredPosition.y};
    // Measured from the press, not from the previous event, so a finger that ran 50 units past the
    // end must come back 50 before the content moves again.
    Vec2 wanted = contentFrom_ + (point - dragFrom_);
    // scrollBy() subtracts x but adds y, hence the negated x here.
    scrollBy({-(wanted.x - now.x), wanted.y - now.y});
}

void ScrollRect::pointerUp(int pointer, Vec2) {
    if (pointer == dragging_) dragging_ = kNotDragging;
}

std::optional<Rect> ScrollRect::clipOf(const GameObject& object) {
    std::optional<Rect> clip;
    // Starts at the parent, so a scroll view is not clipped by its own rectangle, only by those
    // above it. Nested views narrow the clip to their common part.
    for (const GameObject* o = object.parent(); o; o = o->parent()) {
        auto* scroll = o->getComponent<ScrollRect>();
        auto* view = scroll && scroll->isActiveAndEnabled() ? o->getComponent<RectTransform>() : nullptr;
        if (view) clip = clip ? intersect(*clip, view->rect()) : view->rect();
    }
    return clip;
}

bool ScrollRect::wheel(std::optional<Vec2> point, float notches) {
    for (ScrollRect* s : World::findObjectsOfType<ScrollRect>()) {
        auto* view = s->getComponent<RectTransform>();
        if (!s->isActiveAndEnabled() || !view || (point && !view->contains(*point))) continue;
        // A notch away from the player scrolls back toward the start.
        float d = -notches * s->scrollSensitivity;
        // One positive notch at sensitivity 40 gives d = -40, taking y from 100 to 60. The first
        // matching view uses up the wheel even when it is already at its end.
        s->scrollBy({s->horizontal && !s->vertical ? d : 0, d});
        return true;
    }
    return false;
}

MB_REGISTER(ScrollRect) {
    c.field("content", &ScrollRect::content);
    c.field("vertical", &ScrollRect::vertical);
    c.field("horizontal", &ScrollRect::horizontal);
    c.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    c.field("verticalHandle", &ScrollRect::verticalHandle);
    c.property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
               &ScrollRect::setVerticalNormalizedPosition);
}

}  // namespace mb::ui
