#pragma once
// 4×4 matrices, column-major as OpenGL reads them (m[column * 4 + row]).
// World and view space are left-handed like the rest of the engine: the camera looks
// along +z, y is up, so no axis is mirrored on the way to clip space.
#include "platform/math/vec.h"

namespace mb {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    // Scale, then rotate, then move: the transform of a scene object.
    static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
    // World to view space for a camera at `position` turned by `rotation`.
    static Mat4 view(Vec3 position, Quat rotation);
    // Vertical field of view in degrees; depth maps near..far to -1..1.
    static Mat4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    // `halfHeight` world units from the centre to the top edge of the view.
    static Mat4 orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    // Affine transform of a point (w = 1) and of a direction (w = 0).
    Vec3 multiplyPoint(Vec3 p) const;
    Vec3 multiplyVector(Vec3 v) const;
    // The point after the perspective divide (clip space to normalised device coordinates).
    Vec3 project(Vec3 p) const;
    Mat4 inverse() const;
};

}  // namespace mb
