#pragma once
// A line through a list of points (a laser ray: point 0 at the emitter, point 1 where it
// hits), drawn as a camera-facing strip whose colour and width go from the start values to the
// end values along its length. Points are in world space, or in the object's own space when
// `useWorldSpace` is false (then they move with the object).
#include <vector>

#include "platform/fx/renderable.h"

namespace mb {

class LineRenderer : public Renderable {
    MB_CLASS(LineRenderer, Renderable)
public:
    std::vector<Vec3> positions{Vec3{0, 0, 0}, Vec3{0, 0, 1}};
    bool useWorldSpace = true;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float startWidth = 0.1f;
    float endWidth = 0.1f;

    int positionCount() const { return int(positions.size()); }
    // New points are at the origin; extra ones are dropped.
    void setPositionCount(int count);
    // A point out of range reads as the origin and is not written.
    Vec3 position(int index) const;
    void setPosition(int index, Vec3 point);
    // The points in world space, for drawing.
    std::vector<Vec3> worldPositions() const;
};

}  // namespace mb
