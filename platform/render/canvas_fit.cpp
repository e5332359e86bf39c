#include "platform/render/canvas_fit.h"

namespace mb {

CanvasFit CanvasFit::fit(int pixelWidth, int pixelHeight, float match, Vec2 reference) {
    CanvasFit c;
    c.pixels = {float(std::max(pixelWidth, 1)), float(std::max(pixelHeight, 1))};
    // Blending in log space keeps a 2× wider and 2× lower window at scale 1, where a plain
    // average of the two ratios would grow the UI.
    float logWidth = std::log2(c.pixels.x / reference.x);
    float logHeight = std::log2(c.pixels.y / reference.y);
    c.scale = std::exp2(logWidth + (logHeight - logWidth) * clamp01(match));
    c.size = c.pixels / c.scale;
    return c;
}

Vec2 CanvasFit::toPixels(Vec2 p) const { return {p.x * scale, pixels.y - p.y * scale}; }

Vec2 CanvasFit::fromPixels(Vec2 p) const { return {p.x / scale, (pixels.y - p.y) / scale}; }

}  // namespace mb
