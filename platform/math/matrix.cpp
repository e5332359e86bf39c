/*
 * Builds, combines and inverts the transforms that carry points from object space to clip space.
 * Vectors are columns, so a product applies its right operand first and the full chain reads
 * projection * view * trs. The builders rely on a new matrix being the identity and overwrite only
 * what differs, except where perspective clears it first. Projection leaves the divide by w
 * undone; project does it, while multiplyPoint and multiplyVector ignore the bottom row.
 */
#include "platform/math/matrix.h"

namespace mb {

Mat4 Mat4::trs(Vec3 position, Quat rotation, Vec3 scale) {
    // The columns are the rotated, scaled axes: no dependence on the quaternion's layout.
    Vec3 xAxis = rotation * Vec3::right() * scale.x;
    // Scale acts along the object's own axes, before rotation. With scale 2, no rotation and
    // position (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    Vec3 yAxis = rotation * Vec3::up() * scale.y;
    Vec3 zAxis = rotation * Vec3::forward() * scale.z;
    Mat4 r;
    r.m[0] = xAxis.x, r.m[1] = xAxis.y, r.m[2] = xAxis.z, r.m[3] = 0;
    r.m[4] = yAxis.x, r.m[5] = yAxis.y, r.m[6] = yAxis.z, r.m[7] = 0;
    r.m[8] = zAxis.x, r.m[9] = zAxis.y, r.m[10] = zAxis.z, r.m[11] = 0;
    r.m[12] = position.x, r.m[13] = position.y, r.m[14] = position.z, r.m[15] = 1;
    return r;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
    // The inverse of a rigid transform: transposed rotation, rotated negative translation.
    Vec3 right = rotation * Vec3::right();
    Vec3 up = rotation * Vec3::up();
    Vec3 forward = rotation * Vec3::forward();
    Mat4 r;
    // Each row measures a point along one camera axis, relative to the camera. For an unrotated
    // camera at (0, 0, -10) the world origin gets z = 10, ten units ahead. The transpose is the
    // inverse only while `rotation` has unit length.
    r.at(0, 0) = right.x, r.at(0, 1) = right.y, r.at(0, 2) = right.z, r.at(0, 3) = -dot(right, position);
    r.at(1, 0) = up.x, r.at(1, 1) = up.y, r.at(1, 2) = up.z, r.at(1, 3) = -dot(up, position);
    r.at(2, 0) = forward.x, r.at(2, 1) = forward.y, r.at(2, 2) = forward.z, r.at(2, 3) = -dot(forward, position);
    r.at(3, 0) = 0, r.at(3, 1) = 0, r.at(3, 2) = 0, r.at(3, 3) = 1;
    return r;
}

Mat4 Mat4::perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    // A 90 degree field of view gives f = 1, so a point as high as it is far away lands on the top
    // edge.
    float f = 1.0f / std::tan(fovDegrees * kDeg2Rad * 0.5f);
    Mat4 r;
    // The identity's 1 in the last corner must go as well, or w would be z + 1 and the depth range
    // would be wrong.
    for (float& v : r.m) v = 0;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With near 1 and far 3 these two entries are 2 and -3: z = 1 gives -1 / 1 = -1 and z = 3
    // gives 3 / 3 = 1. The planes must differ, or this divides by zero.
    r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    r.at(3, 2) = 1.0f;  // w = +z: the camera looks along +z
    return r;
}

Mat4 Mat4::orthographic(float halfHeight, float aspect, float nearPlane, float farPlane) {
    Mat4 r;
    // The bottom row stays that of the identity, so w is 1 and size does not change with distance.
    // With halfHeight 5 and aspect 2, x = 10 reaches the right edge at 1.
    r.at(0, 0) = 1.0f / (halfHeight * aspect);
    r.at(1, 1) = 1.0f / halfHeight;
    r.at(2, 2) = 2.0f / (farPlane - nearPlane);
    r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    // The product is gathered in a separate matrix, since both operands are still being read.
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vec3 Mat4::multiplyPoint(Vec3 p) const {
    // Row 3 is not used, so a perspective matrix needs project instead.
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vec3 Mat4::multiplyVector(Vec3 v) const {
    // Column 3 is left out, so translation has no effect. Surface normals under uneven scale need
    // the inverse transpose rather than this.
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Vec3 Mat4::project(Vec3 p) const {
    Vec3 q = multiplyPoint(p);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Under perspective w is the view depth: with a 90 degree field and aspect 1, (2, 1, 4) gives
    // x = 0.5 and y = 0.25. A point behind the camera has negative w and comes out mirrored, so
    // callers must check depth themselves. When w is almost zero the undivided point is returned.
    return std::fabs(w) > 1e-12f ? q / w : q;
}

Mat4 Mat4::inverse() const {
    // Cofactor expansion; the renderer inverts a handful of matrices a frame at most.
    const float* a = m;
    // Holds the adjugate, the transposed cofactors, before any division. Each entry is a signed
    // 3×3 determinant of six products, so a sign or index changed in one term breaks the inverse
    // without any visible error.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Row 0 of the adjugate times column 0 of the matrix gives the determinant, reusing four
    // cofactors already worked out.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The determinant of a uniform scale is its cube, so a scale of 1e-7 already counts as
    // singular. Callers cannot tell this result from a true identity.
    if (std::fabs(det) < 1e-20f) return r;  // singular: identity rather than infinities
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace mb
