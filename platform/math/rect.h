#pragma once
// Axis-aligned rectangles in a plane: canvas layouts, viewports, what a touch lands in.
#include "platform/math/vec.h"

namespace mb {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

}  // namespace mb
