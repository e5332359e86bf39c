#pragma once
// Where a user-interface element sits: a rectangle placed relative to its parent element (or
// its canvas) by anchors, a pivot, an anchored position and a size, all in canvas units.
//
// The anchors are fractions of the parent's rectangle. Between them lies the reference point
// (chosen by the pivot); the element's pivot stands at that point plus the anchored position.
// Its size is the span between the anchors plus sizeDelta. With both anchors at the centre,
// sizeDelta is the size and the anchored position is the offset from the parent's centre.
#include "platform/core/component.h"
#include "platform/math/rect.h"
#include "platform/math/vec.h"

namespace mb::ui {

class Canvas;

class RectTransform : public Component {
    MB_CLASS(RectTransform, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // x and y place the element; z is kept as written (layouts and moves carry three values).
    Vec3 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // The element's rectangle in canvas units, origin at the canvas's bottom-left, y up.
    // An element on the canvas object itself covers the whole canvas.
    Rect rect() const;
    // The rectangle the anchors refer to: the parent element's, else the parent canvas's, else
    // the reference screen's.
    Rect parentRect() const;
    bool contains(Vec2 canvasPoint) const { return rect().contains(canvasPoint); }
    // The canvas the element is drawn on (the nearest one up its parents, itself included).
    Canvas* canvas() const;
};

}  // namespace mb::ui
