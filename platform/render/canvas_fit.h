#pragma once
// How the canvas fits a window: layouts are made for a 1920×1080 reference screen and scaled
// to the window's pixels.
//
// The rule (as a "scale with screen size" canvas does): the scale in pixels per canvas unit is
//   scale = 2 ^ lerp(log2(pixelWidth / 1920), log2(pixelHeight / 1080), match)
// with match 0 following the width, 1 the height and 0.5 (the default) a blend of both. The
// canvas then measures pixels / scale units, so on a 16:9 window it is exactly 1920×1080 and
// on other shapes it grows in one direction; anchoring to the edges is the layout's job.
// Canvas units have their origin at the bottom-left corner with y up; window pixels have
// theirs at the top-left with y down.
#include "platform/math/rect.h"
#include "platform/math/vec.h"

namespace mb {

struct CanvasFit {
    static constexpr Vec2 kReference{1920, 1080};

    Vec2 pixels{1920, 1080};  // the drawable's size
    float scale = 1;          // pixels per canvas unit
    Vec2 size{1920, 1080};    // the canvas in canvas units

    static CanvasFit fit(int pixelWidth, int pixelHeight, float match = 0.5f, Vec2 reference = kReference);
    // Canvas units to window pixels and back (the y axis flips).
    Vec2 toPixels(Vec2 canvasPoint) const;
    Vec2 fromPixels(Vec2 pixel) const;
};

}  // namespace mb
