#pragma once
// Plain shapes that an element draws for itself inside its rectangle (a minimap, a radar): the
// element's component implements ShapeSource, and the scene renderer draws what it lists after
// the element's own image, in list order.
#include <vector>

#include "platform/math/rect.h"
#include "platform/math/vec.h"

namespace mb::ui {

struct Shape {
    enum class Kind { Box, Dot };
    Kind kind = Kind::Box;
    Rect rect;           // in the units of the area handed to shapes()
    Color color;
    float rotation = 0;  // degrees counter-clockwise about the rect's centre
};

class ShapeSource {
public:
    virtual ~ShapeSource() = default;
    // Appends the shapes to draw inside `area` (the element's rectangle, as drawn).
    virtual void shapes(const Rect& area, std::vector<Shape>& out) = 0;
};

}  // namespace mb::ui
