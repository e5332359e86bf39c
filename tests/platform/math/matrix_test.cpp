#include "platform/math/matrix.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << toString(actual);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << toString(actual);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << toString(actual);
}

TEST(Matrix, TrsScalesThenRotatesThenMoves) {
    Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(0, 90, 0), {2, 1, 1});
    // Scaled to (2,0,0), turned 90° about y onto -z... whatever the turn does to the x axis,
    // it must be what the quaternion does to it.
    expectNear(m.multiplyPoint({1, 0, 0}), Vec3{1, 2, 3} + Quat::euler(0, 90, 0) * Vec3{2, 0, 0});
    expectNear(m.multiplyVector({0, 1, 0}), {0, 1, 0});
    Mat4 round = m * m.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(round.m[i], Mat4::identity().m[i], 1e-5f);
}

TEST(Matrix, CameraLooksAlongItsForwardAxis) {
    Quat turn = Quat::euler(20, 30, 0);
    Vec3 eye{5, 2, -4};
    Mat4 view = Mat4::view(eye, turn);
    expectNear(view.multiplyPoint(eye + turn * Vec3{0, 0, 7}), {0, 0, 7});
    expectNear(view.multiplyPoint(eye + turn * Vec3{1, 0, 0}), {1, 0, 0});
    expectNear(view.multiplyPoint(eye + turn * Vec3{0, 1, 0}), {0, 1, 0});
}

// Left-handed, no mirror: right stays right, up stays up, near and far map to -1 and 1.
TEST(Matrix, PerspectiveMapsTheViewVolumeToClipSpace) {
    Mat4 p = Mat4::perspective(60, 16.0f / 9, 0.3f, 1000);
    expectNear(p.project({0, 0, 0.3f}), {0, 0, -1});
    expectNear(p.project({0, 0, 1000}), {0, 0, 1}, 1e-3f);
    float halfHeight = std::tan(30 * kDeg2Rad) * 10;
    expectNear(p.project({0, halfHeight, 10}), {0, 1, p.project({0, 0, 10}).z});
    expectNear(p.project({halfHeight * 16 / 9, 0, 10}), {1, 0, p.project({0, 0, 10}).z});

    Mat4 o = Mat4::orthographic(5, 2, 0.5f, 100);
    expectNear(o.project({10, 5, 0.5f}), {1, 1, -1});
    expectNear(o.project({-10, -5, 100}), {-1, -1, 1});
}

}  // namespace
}  // namespace mb
