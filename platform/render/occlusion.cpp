#include "platform/render/occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mb {

namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();
// Grid corners a frame may test against boxes: about a third of a millisecond.
constexpr int kCornerBudget = 40000;

// The inverse of the 3×3 part of an affine matrix, as rows; false when the box is flat.
bool invert3(const Mat4& w, Vec3 rows[3]) {
    Vec3 c0{w.at(0, 0), w.at(1, 0), w.at(2, 0)}, c1{w.at(0, 1), w.at(1, 1), w.at(2, 1)},
        c2{w.at(0, 2), w.at(1, 2), w.at(2, 2)};
    Vec3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
    float det = dot(c0, r0);
    // Flat next to its size: a box of no thickness hides nothing.
    float size = c0.magnitude() * c1.magnitude() * c2.magnitude();
    if (!(std::fabs(det) > 1e-6f * size) || size <= 0) return false;
    rows[0] = r0 / det, rows[1] = r1 / det, rows[2] = r2 / det;
    return true;
}

Vec3 apply(const Vec3 rows[3], Vec3 v) { return {dot(rows[0], v), dot(rows[1], v), dot(rows[2], v)}; }

}  // namespace

void OcclusionMap::begin(const CameraView& camera, float aspect) {
    position_ = camera.position;
    forward_ = camera.rotation * Vec3::forward();
    right_ = camera.rotation * Vec3::right();
    up_ = camera.rotation * Vec3::up();
    orthographic_ = camera.orthographic;
    halfHeight_ = orthographic_ ? camera.orthographicSize : std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
    halfWidth_ = halfHeight_ * aspect;
    near_ = camera.nearClip;
    cornersLeft_ = kCornerBudget;
    empty_ = true;
    depth_.assign(size_t(kColumns) * kRows, kFar);
}

float OcclusionMap::entry(Vec3 origin, Vec3 direction) const {
    // Slabs of the box -0.5..0.5 on each axis; the ray's parameter is the distance along the view.
    float enter = -kFar, leave = kFar;
    for (int k = 0; k < 3; ++k) {
        float o = origin[k], d = direction[k];
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > 0.5f) return kFar;
            continue;
        }
        float t0 = (-0.5f - o) / d, t1 = (0.5f - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave ? enter : kFar;
}

bool OcclusionMap::addBox(const Mat4& world) {
    if (cornersLeft_ <= 0) return false;
    Vec3 inverse[3];
    if (!invert3(world, inverse)) return false;

    // Where the box's corners fall on the screen (-1..1 both ways).
    float left = kFar, right = -kFar, bottom = kFar, top = -kFar;
    for (int i = 0; i < 8; ++i) {
        Vec3 p = world.multiplyPoint({(i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f}) - position_;
        float z = dot(p, forward_);
        // Wholly past the near plane, or the clipping opens it (and a camera inside sees no face).
        if (z <= near_) return false;
        float scale = orthographic_ ? 1.0f : 1.0f / z;
        float sx = dot(p, right_) * scale / halfWidth_, sy = dot(p, up_) * scale / halfHeight_;
        left = std::min(left, sx), right = std::max(right, sx);
        bottom = std::min(bottom, sy), top = std::max(top, sy);
    }
    // The grid corners inside that rectangle, and the cells between them.
    int i0 = std::max(0, int(std::ceil((left + 1) * 0.5f * kColumns)));
    int i1 = std::min(kColumns, int(std::floor((right + 1) * 0.5f * kColumns)));
    int j0 = std::max(0, int(std::ceil((bottom + 1) * 0.5f * kRows)));
    int j1 = std::min(kRows, int(std::floor((top + 1) * 0.5f * kRows)));
    if (i1 <= i0 || j1 <= j0) return false;
    int wide = i1 - i0 + 1, high = j1 - j0 + 1;
    cornersLeft_ -= wide * high;

    // The ray through screen point (sx, sy), in box space: origin + sx * across + sy * upward,
    // and direction + the same for a perspective view.
    Vec3 translation{world.at(0, 3), world.at(1, 3), world.at(2, 3)};
    Vec3 origin = apply(inverse, position_ - translation);
    Vec3 direction = apply(inverse, forward_);
    Vec3 across = apply(inverse, right_ * halfWidth_), upward = apply(inverse, up_ * halfHeight_);
    corners_.resize(size_t(wide) * high);
    for (int j = 0; j < high; ++j) {
        float sy = float(j0 + j) * 2.0f / kRows - 1;
        for (int i = 0; i < wide; ++i) {
            float sx = float(i0 + i) * 2.0f / kColumns - 1;
            Vec3 offset = across * sx + upward * sy;
            corners_[size_t(j) * wide + i] =
                orthographic_ ? entry(origin + offset, direction) : entry(origin, direction + offset);
        }
    }
    // A cell whose four corners all meet the box lies inside its outline, which is convex.
    bool added = false;
    for (int j = 0; j + 1 < high; ++j)
        for (int i = 0; i + 1 < wide; ++i) {
            const float* c = &corners_[size_t(j) * wide + i];
            float d = std::max({c[0], c[1], c[wide], c[wide + 1]});
            if (d == kFar) continue;
            float& cell = depth_[size_t(j0 + j) * kColumns + (i0 + i)];
            cell = std::min(cell, d);
            added = true;
        }
    empty_ = empty_ && !added;
    return added;
}

bool OcclusionMap::hides(Vec3 centre, float radius) const {
    if (empty_) return false;
    Vec3 p = centre - position_;
    float z = dot(p, forward_), nearest = z - radius;
    if (nearest <= near_) return false;
    float x = dot(p, right_), y = dot(p, up_);
    // The screen rectangle of the box round the sphere: its extremes are at its corners.
    float left, right, bottom, top;
    if (orthographic_) {
        left = (x - radius) / halfWidth_, right = (x + radius) / halfWidth_;
        bottom = (y - radius) / halfHeight_, top = (y + radius) / halfHeight_;
    } else {
        float zNear = nearest, zFar = z + radius;
        left = std::min((x - radius) / zNear, (x - radius) / zFar) / halfWidth_;
        right = std::max((x + radius) / zNear, (x + radius) / zFar) / halfWidth_;
        bottom = std::min((y - radius) / zNear, (y - radius) / zFar) / halfHeight_;
        top = std::max((y + radius) / zNear, (y + radius) / zFar) / halfHeight_;
    }
    if (right < -1 || left > 1 || top < -1 || bottom > 1) return false;
    int i0 = std::clamp(int(std::floor((left + 1) * 0.5f * kColumns)), 0, kColumns - 1);
    int i1 = std::clamp(int(std::floor((right + 1) * 0.5f * kColumns)), 0, kColumns - 1);
    int j0 = std::clamp(int(std::floor((bottom + 1) * 0.5f * kRows)), 0, kRows - 1);
    int j1 = std::clamp(int(std::floor((top + 1) * 0.5f * kRows)), 0, kRows - 1);
    // A hair of slack for rounding: a sphere touching a wall stays.
    float limit = nearest - 1e-4f * nearest - 1e-4f;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            if (!(depth_[size_t(j) * kColumns + i] < limit)) return false;
    return true;
}

int OcclusionMap::coveredCells() const {
    return int(std::count_if(depth_.begin(), depth_.end(), [](float d) { return d < kFar; }));
}

}  // namespace mb
