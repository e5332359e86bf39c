#pragma once
// A scrolling view: its own rectangle is the window onto `content`, a taller (or wider) element
// under it that a drag, the mouse wheel or scrollBy() moves, never past its ends. Everything
// under the scroll view is drawn clipped to its rectangle and takes touches only inside it.
//
// Vertical scrolling expects the content anchored and pivoted at its top: anchored y 0 shows
// its top, and a larger y moves it up to show what lies further down.
#include <optional>

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/math/rect.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"

namespace mb::ui {

class ScrollRect : public Component, public PointerTarget {
    MB_CLASS(ScrollRect, Component)
public:
    Ref<RectTransform> content;
    bool vertical = true;
    bool horizontal = false;
    // Canvas units moved by one notch of the mouse wheel.
    float scrollSensitivity = 40;
    // A bar inside a track (its parent) showing which part of the content is in view: its
    // vertical anchors follow the view.
    Ref<RectTransform> verticalHandle;

    // Moves the content by `delta` canvas units (positive: toward its end), within its ends.
    void scrollBy(Vec2 delta);
    // How far the content can move each way (0 when it fits the view).
    Vec2 range() const;
    // 0 at the start (top, left), 1 at the end; 0 when the content fits.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float t);

    void lateUpdate() override;

    void pointerDown(int pointer, Vec2 canvasPoint) override;
    void pointerDrag(int pointer, Vec2 canvasPoint) override;
    void pointerUp(int pointer, Vec2 canvasPoint) override;

    // The rectangle the scroll views above `object` clip it to (canvas units), none when none does.
    static std::optional<Rect> clipOf(const GameObject& object);
    // Turns the wheel over the scroll view under this point; with no point (keys), over the
    // first one shown. False when there is none.
    static bool wheel(std::optional<Vec2> canvasPoint, float notches);

private:
    int dragging_ = -1000;
    Vec2 dragFrom_, contentFrom_;
};

}  // namespace mb::ui
