/*
 * Keeps a line's points, reads and writes them with bounds checks, and converts them to world
 * space for drawing.
 */
#include "platform/fx/line_renderer.h"

#include "platform/core/class_builder.h"

namespace mb {

// A negative count empties the line. Going from 2 to 4 keeps both points and appends two.
void LineRenderer::setPositionCount(int count) { positions.resize(size_t(count < 0 ? 0 : count)); }

Vec3 LineRenderer::position(int index) const {
    return index >= 0 && index < positionCount() ? positions[size_t(index)] : Vec3{};
}

void LineRenderer::setPosition(int index, Vec3 point) {
    if (index >= 0 && index < positionCount()) positions[size_t(index)] = point;
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    // Without an object there is no transform to apply, so the points come back as stored.
    if (useWorldSpace || !gameObject()) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (Vec3 p : positions) out.push_back(gameObject()->transformPoint(p));
    return out;
}

MB_REGISTER(LineRenderer) {
    c.field("positions", &LineRenderer::positions);
    // Setting this resizes the same vector that "positions" exposes.
    c.property("positionCount", &LineRenderer::positionCount, &LineRenderer::setPositionCount);
    c.field("useWorldSpace", &LineRenderer::useWorldSpace);
    c.field("startColor", &LineRenderer::startColor);
    c.field("endColor", &LineRenderer::endColor);
    c.field("startWidth", &LineRenderer::startWidth);
    c.field("endWidth", &LineRenderer::endWidth);
    c.op("setPosition", &LineRenderer::setPosition);
    c.op("getPosition", &LineRenderer::position);
}

}  // namespace mb
