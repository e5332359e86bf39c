#pragma once
// The root of a user-interface tree. Layouts are made for a reference screen of 1920×1080
// canvas units; a window fits the canvas to its pixels by the rule in render/canvas_fit.h, so on a
// 16:9 window the canvas is exactly the reference and an element anchored at the centre is off
// screen once it stands more than 960 units (plus half its width) to the side.
#include <functional>

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/render/canvas_fit.h"

namespace mb::ui {

class Canvas : public Component {
    MB_CLASS(Canvas, Component)
public:
    Vec2 referenceResolution{1920, 1080};
    // 0 follows the window's width, 1 its height.
    float matchWidthOrHeight = 0.5f;
    // Canvases draw and take touches in this order; the higher one is on top.
    int sortingOrder = 0;

    // The canvas in canvas units: the reference resolution until a window fits it.
    Vec2 size() const { return fitted_ ? screen_.size : referenceResolution; }
    Rect rect() const { return {0, 0, size().x, size().y}; }
    // Fits the canvas to a drawable of that many pixels.
    void fitTo(int pixelWidth, int pixelHeight);
    // Pixels per canvas unit, and window pixels (top-left origin) to canvas units (bottom-left).
    float scale() const { return fitted_ ? screen_.scale : 1.0f; }
    Vec2 fromPixels(Vec2 windowPixel) const { return fitted_ ? screen_.fromPixels(windowPixel) : windowPixel; }

    void onEnable() override;
    void onDisable() override;
    // Every canvas switched on, in the order they were: kept by the canvases themselves, so a
    // frame's pointers need no walk of the scene to find them.
    static void forEachEnabled(const std::function<void(Canvas&)>& visit);

private:
    CanvasFit screen_;
    bool fitted_ = false;
};

// Every active object on an active canvas, in the order they are drawn (and covered): canvases
// by sorting order (hierarchy order among equals), then each canvas's objects depth first in
// hierarchy order. A canvas nested in another takes its own turn rather than its parent's.
void forEachInDrawOrder(const std::function<void(GameObject& object, Canvas& canvas)>& visit);

}  // namespace mb::ui
