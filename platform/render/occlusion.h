#pragma once
// A coarse depth picture of the big boxes in view, to leave out what they hide. The software
// renderer pays for every triangle it is handed, seen or not, and from a street most of a
// city is behind the nearest buildings.
//
//   map.begin(camera, aspect);
//   map.addBox(world) ...        // nearest first; each one is a unit box placed by `world`
//   if (map.hides(centre, radius)) skip the object
//
// Never too eager: a cell of the picture holds a box only where that box covers the whole
// cell, at the depth of the box's farthest point in it, so a sphere reported hidden is behind
// solid faces on every pixel it could reach. Boxes cut by the near plane are left out (the
// clipping opens them), and so is a sphere reaching in front of the near plane.
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/vec.h"
#include "platform/render/renderer.h"

namespace mb {

class OcclusionMap {
public:
    // Cells across and down: about ten pixels each in a 1280×720 view.
    static constexpr int kColumns = 128, kRows = 72;

    // An empty picture for a view of that width / height.
    void begin(const CameraView& camera, float aspect);
    // The unit box centred on the origin (as the box primitive), placed by an affine `world`.
    // False when it adds nothing: cut by the near plane, flat, off screen, or over the budget
    // of work a frame may spend on the picture.
    bool addBox(const Mat4& world);
    // True when every pixel a sphere could cover shows a box nearer than any of the sphere.
    bool hides(Vec3 centre, float radius) const;
    // Cells some box covers (for tests and figures).
    int coveredCells() const;

private:
    // Distance along the view where the ray through a grid corner meets the box in box space,
    // or infinity when it misses.
    float entry(Vec3 origin, Vec3 direction) const;

    Vec3 position_, forward_, right_, up_;
    bool orthographic_ = false;
    float halfWidth_ = 1, halfHeight_ = 1;  // of the view at distance 1, or in world units when orthographic
    float near_ = 0.3f;
    int cornersLeft_ = 0;  // the frame's budget, in grid corners tested
    bool empty_ = true;
    std::vector<float> depth_;    // per cell: the nearest box's farthest point, infinity where none
    std::vector<float> corners_;  // scratch: entry distances at the grid corners under one box
};

}  // namespace mb
