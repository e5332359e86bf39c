#pragma once
// Touches and the mouse on the user interface. The window turns each contact into canvas units
// and reports it here; the element under a press receives the contact until it lifts, wherever
// it moves meanwhile (a joystick follows a thumb that leaves it, a button only clicks when
// released over itself).
//
// Which element a press reaches: of the elements under the point, the one drawn last (canvases
// by sorting order, then depth first in hierarchy order) that takes touches — an image, a
// text with raycastTarget, or a control — and from there the nearest control up its parents
// (a button's label presses the button). A panel image over the buttons swallows the press.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace mb::ui {

// A control that takes contacts (buttons, sliders, on-screen joysticks).
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void pointerDown(int pointer, Vec2 canvasPoint) = 0;
    virtual void pointerDrag(int pointer, Vec2 canvasPoint) {}
    virtual void pointerUp(int pointer, Vec2 canvasPoint) = 0;
};

struct PointerInput {
    // The control a press at this point would reach, or null.
    static Component* hit(Vec2 canvasPoint);
    // The same for several points, walking the elements once.
    static std::vector<Component*> hits(const std::vector<Vec2>& canvasPoints);
    // A contact begins, moves, ends. Pointer ids are the window's (mouse or one per finger).
    static void down(int pointer, Vec2 canvasPoint);
    static void move(int pointer, Vec2 canvasPoint);
    static void up(int pointer, Vec2 canvasPoint);
    // Forgets every contact (scene change, tests).
    static void reset();
};

}  // namespace mb::ui
