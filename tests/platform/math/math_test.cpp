/*
 * Checks the rotation, vector, smoothing, scalar angle and colour functions against hand-worked
 * values and against properties that must hold for other inputs. Rotations are mostly judged by
 * where they send a vector or by the angle between them, since different numbers can describe the
 * same turn. Two small helpers hold the tolerances for directions and for angles in degrees. Tests
 * that draw random inputs seed the shared generator first, so they do not depend on which tests
 * ran before. The smoothing tests feed each result and its velocity back into the next call, as a
 * frame loop would.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/math/random.h"
#include "platform/math/vec.h"

namespace mb {
namespace {

// Directions are compared with a tolerance that float rotations actually meet.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    // A NaN in the result fails too, because NaN is not less than the tolerance.
    EXPECT_LT(distance(actual, expected), tolerance) << toString(actual) << " vs " << toString(expected);
}

// Compares through deltaAngle, so angles a full turn apart count as equal: 0.5 matches 720.5, and
// 350 matches -10.
void expectSameAngle(float actual, float expected, float tolerance = 1e-2f) {
    EXPECT_LT(std::fabs(deltaAngle(actual, expected)), tolerance) << actual << " vs " << expected;
}

// Draws from the shared generator, so callers seed it first. Normalizing points from a cube
// favours its corners: the rotations are varied but not evenly spread.
Quat randomRotation() {
    return Quat{Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f),
                Random::range(-1.0f, 1.0f)}
        .normalized();
}

TEST(Rotation, AxesFollowTheLeftHandRule) {
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down());
    expectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
    expectNear(Quat::angleAxis(90, Vec3::up()) * Vec3::forward(), Vec3::right());
    expectNear(Quat::identity() * Vec3(1, 2, 3), Vec3(1, 2, 3));
}

TEST(Rotation, EulerAppliesZThenXThenY) {
    for (Vec3 e : {Vec3(30, 45, 60), Vec3(-20, 170, 5), Vec3(80, -100, 200), Vec3(0, 0, 0)}) {
        // In a product of quaternions the rightmost turn acts first, so z stands last here.
        Quat expected = Quat::angleAxis(e.y, Vec3::up()) * Quat::angleAxis(e.x, Vec3::right()) *
                        Quat::angleAxis(e.z, Vec3::forward());
        EXPECT_TRUE(Quat::euler(e) == expected) << toString(e);
        // The same order seen on a vector: roll first, then pitch, then yaw.
        Vec3 v(0.3f, -0.5f, 0.8f);
        Vec3 stepwise = Quat::angleAxis(e.y, Vec3::up()) *
                        (Quat::angleAxis(e.x, Vec3::right()) * (Quat::angleAxis(e.z, Vec3::forward()) * v));
        expectNear(Quat::euler(e) * v, stepwise);
    }
}

TEST(Rotation, EulerAnglesReadBackWhatEulerBuilt) {
    // Every x stays between -90 and 90. Beyond that another triple with x in range describes the
    // same rotation, and the angles could not be compared one by one.
    const std::vector<Vec3> cases = {
        {0, 0, 0},     {10, 20, 30},   {-10, -20, -30}, {45, 180, 270}, {89, 359, 1},
        {-89, 90, 90}, {0, 720.5f, 0}, {30, 0, 0},      {0, 0, 359.9f}, {60, -135, 45},
    };
    for (Vec3 e : cases) {
        SCOPED_TRACE(toString(e));
        Vec3 back = Quat::euler(e).eulerAngles();
        expectSameAngle(back.x, e.x);
        expectSameAngle(back.y, e.y);
        expectSameAngle(back.z, e.z);
    }
}

TEST(Rotation, EulerAnglesAreInRangeAndRebuildAnyRotation) {
    Random::seed(7);
    std::vector<Quat> rotations;
    for (int i = 0; i < 500; ++i) rotations.push_back(randomRotation());
    // Straight up and down: y and z are one degree of freedom there.
    for (float x : {90.0f, -90.0f, 89.99f, -89.99f})
        for (float y : {0.0f, 37.0f, 200.0f}) rotations.push_back(Quat::euler(x, y, 25.0f));

    // Near the poles many y and z pairs give the same rotation, so the angles are not compared
    // with those that went in. They only have to be in range and rebuild the rotation.
    for (Quat q : rotations) {
        Vec3 e = q.eulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(e[axis], 0.0f);
            EXPECT_LT(e[axis], 360.0f);
        }
        EXPECT_LT(angle(Quat::euler(e), q), 0.05f) << toString(e);
    }
}

TEST(Rotation, LookRotationPointsForwardAndKeepsUpUp) {
    // None of these is parallel to up, though the last is close to straight down. Their lengths
    // differ, so the function has to normalize.
    for (Vec3 dir : {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(3, 4, 5), Vec3(-1, -2, 0.5f), Vec3(0.01f, -1, 0)}) {
        SCOPED_TRACE(toString(dir));
        Quat q = Quat::lookRotation(dir);
        expectNear(q * Vec3::forward(), dir.normalized());
        Vec3 up = q * Vec3::up();
        EXPECT_NEAR(dot(up, dir.normalized()), 0.0f, 1e-4f);
        // Being perpendicular to the direction would also allow an upside-down view. The sign of y
        // rules that out.
        EXPECT_GE(up.y, 0.0f);
        // No roll: the local right stays level.
        EXPECT_NEAR((q * Vec3::right()).y, 0.0f, 1e-4f);
    }
    EXPECT_TRUE(Quat::lookRotation(Vec3::right()) == Quat::euler(0, 90, 0));
    EXPECT_TRUE(Quat::lookRotation(Vec3::back()) == Quat::euler(0, 180, 0));
    // With an up vector of its own, the local up must follow that vector instead of the world's.
    expectNear(Quat::lookRotation(Vec3::forward(), Vec3::right()) * Vec3::up(), Vec3::right());
}

TEST(Rotation, LookRotationOfDegenerateInputsStaysFinite) {
    // A zero vector has no direction to look in, and the agreed answer is no rotation.
    EXPECT_TRUE(Quat::lookRotation(Vec3::zero()) == Quat::identity());
    // Looking along the up vector itself has no roll to keep; it must still look there.
    expectNear(Quat::lookRotation(Vec3::up()) * Vec3::forward(), Vec3::up());
    expectNear(Quat::lookRotation(Vec3::down()) * Vec3::forward(), Vec3::down());
}

TEST(Rotation, FromToRotationTurnsOneDirectionOntoTheOther) {
    const std::vector<std::pair<Vec3, Vec3>> cases = {
        {Vec3::forward(), Vec3::right()}, {Vec3(1, 2, 3), Vec3(-3, 0, 1)}, {Vec3::up(), Vec3::up()},
        {Vec3::up(), Vec3::down()},       {Vec3::right(), Vec3::left()},   {Vec3(1, 1, 0), Vec3(-2, -2, 0)},
    };
    // For opposite vectors the cross product is zero and gives no axis, and every perpendicular
    // axis is a right answer. So the test checks only where the first vector ends up. Both are
    // normalized because the pairs differ in length.
    for (auto [from, to] : cases) {
        SCOPED_TRACE(toString(from) + " -> " + toString(to));
        expectNear(Quat::fromToRotation(from, to) * from.normalized(), to.normalized());
    }
}

TEST(Rotation, EqualityTreatsOppositeQuaternionsAsOneRotation) {
    Quat q = Quat::euler(10, 20, 30);
    EXPECT_TRUE(q == Quat(-q.x, -q.y, -q.z, -q.w));
    // One degree apart must still count as different. The dot product of these two is about
    // 0.99996, so a comparison by dot product needs a tolerance below 4e-5.
    EXPECT_FALSE(q == Quat::euler(10, 20, 31));
    EXPECT_NEAR(angle(q, Quat(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-3f);
    EXPECT_NEAR(angle(Quat::identity(), Quat::euler(0, 90, 0)), 90.0f, 1e-3f);
}

TEST(Rotation, SlerpAndLerpTakeTheShorterArc) {
    Quat a = Quat::euler(0, 10, 0);
    Quat b = Quat::euler(0, 350, 0);
    Quat bFlipped{-b.x, -b.y, -b.z, -b.w};
    // From 10 to 350 the short way is 20 degrees through zero, with identity in the middle. As
    // built, b has a negative dot product with a and its flipped copy a positive one, so the sign
    // has to be handled for both to take that way.
    for (Quat target : {b, bFlipped}) {
        EXPECT_TRUE(slerp(a, target, 0.5f) == Quat::identity());
        EXPECT_TRUE(lerp(a, target, 0.5f) == Quat::identity());
        EXPECT_TRUE(slerp(a, target, 0.0f) == a);
        EXPECT_TRUE(slerp(a, target, 1.0f) == b);
        EXPECT_TRUE(slerp(a, target, 7.0f) == b);  // t is clamped
    }
    EXPECT_NEAR(angle(slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.25f), Quat::identity()), 22.5f, 1e-2f);
    // Nearly equal rotations take the linear branch and must not blow up.
    Quat near = Quat::euler(0, 10.001f, 0);
    // The true midpoint is only 0.0005 degrees from a, which is within the tolerance of ==.
    EXPECT_TRUE(slerp(a, near, 0.5f) == a);
}

TEST(Rotation, RotateTowardsStepsByAtMostTheGivenAngle) {
    Quat from = Quat::identity();
    Quat to = Quat::euler(0, 90, 0);
    EXPECT_NEAR(angle(rotateTowards(from, to, 30), from), 30.0f, 1e-2f);
    // A step larger than the 90 degrees left must land on the target and not go past it.
    EXPECT_TRUE(rotateTowards(from, to, 200) == to);
    // With nothing left to turn the angle is zero, which must not become a divisor.
    EXPECT_TRUE(rotateTowards(to, to, 5) == to);
}

TEST(VectorMath, SignedAngleIsPositiveInTheDirectionAngleAxisTurns) {
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f, 1e-3f);
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90.0f, 1e-3f);
    // Turning the axis round turns the sign round.
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::down()), -90.0f, 1e-3f);
    Random::seed(3);
    for (int i = 0; i < 50; ++i) {
        Vec3 axis = Random::onUnitSphere();
        // Turning about an axis keeps a vector's part along that axis, so one vector can be turned
        // onto the other only if both lie in the plane across it.
        Vec3 from = projectOnPlane(Random::insideUnitSphere(), axis);
        Vec3 to = projectOnPlane(Random::insideUnitSphere(), axis);
        // A very short projection has no reliable direction. Such draws are skipped, so fewer than
        // 50 pairs may be checked.
        if (from.magnitude() < 0.05f || to.magnitude() < 0.05f) continue;
        float a = signedAngle(from, to, axis);
        expectNear(Quat::angleAxis(a, axis) * from.normalized(), to.normalized(), 1e-3f);
    }
}

TEST(VectorMath, AnglesProjectionsAndSteps) {
    EXPECT_NEAR(angle(Vec3::forward(), Vec3(1, 0, 1)), 45.0f, 1e-3f);
    EXPECT_NEAR(angle(Vec3::forward(), Vec3::back()), 180.0f, 1e-3f);
    // A zero vector has no angle to anything: the answer is exactly 0, not NaN.
    EXPECT_EQ(angle(Vec3::zero(), Vec3::forward()), 0.0f);
    // The normal has length 3, so the projection must allow for normals that are not unit length.
    // A zero normal, on the next line, removes nothing.
    expectNear(projectOnPlane(Vec3(1, 5, 2), Vec3(0, 3, 0)), Vec3(1, 0, 2));
    expectNear(projectOnPlane(Vec3(1, 5, 2), Vec3::zero()), Vec3(1, 5, 2));
    expectNear(moveTowards(Vec3::zero(), Vec3(10, 0, 0), 3), Vec3(3, 0, 0));
    expectNear(moveTowards(Vec3::zero(), Vec3(1, 0, 0), 3), Vec3(1, 0, 0));
}

TEST(VectorMath, EqualityHasAToleranceOfASquaredDistance) {
    // The difference of about 1e-6 is 1e-12 when squared and passes. The next line's 1e-4 gives
    // 1e-8 and must not, so the limit for Vec3 lies between the two.
    EXPECT_TRUE(Vec3(1, 2, 3) == Vec3(1, 2, 3.000001f));
    EXPECT_FALSE(Vec3(1, 2, 3) == Vec3(1, 2, 3.0001f));
    EXPECT_TRUE(Vec2(1, 2) == Vec2(1.000001f, 2));
    EXPECT_FALSE(Vec2(1, 2) == Vec2(1.001f, 2));
}

TEST(VectorMath, ToStringHasTwoDecimals) {
    EXPECT_EQ(toString(Vec3(1, -2.5f, 0.126f)), "(1.00, -2.50, 0.13)");
    // -0.001 rounds to zero and must be printed without a minus sign, which plain printf
    // formatting would keep.
    EXPECT_EQ(toString(Vec3(-0.001f, 0, 1234.567f)), "(0.00, 0.00, 1234.57)");
}

// A damped follow must settle on its target, never pass it, and never outrun maxSpeed.
TEST(SmoothDamp, FloatSettlesWithoutOvershoot) {
    for (float smoothTime : {0.05f, 0.3f, 1.0f}) {
        // The pairs run from small steps to a frame of 0.5 with a smooth time of 0.05, ten times
        // as long, where a simple spring step would overshoot.
        for (float dt : {1.0f / 60, 1.0f / 20, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "smoothTime " << smoothTime << " dt " << dt);
            float value = 0, velocity = 0;
            for (int i = 0; i < 2000; ++i) {
                // The velocity is updated by the call and must be kept between calls. Each result
                // has to lie between the previous value and the target.
                float next = smoothDamp(value, 10, velocity, smoothTime, dt);
                ASSERT_LE(next, 10.0f);
                ASSERT_GE(next, value);
                value = next;
            }
            EXPECT_NEAR(value, 10.0f, 1e-3f);
            // Coming from above, with a velocity that already points past the target.
            value = 20;
            // In a frame of 0.5 this speed alone would carry the value from 20 to -230, so the
            // function has to stop it at the target.
            velocity = -500;
            for (int i = 0; i < 2000; ++i) {
                value = smoothDamp(value, 10, velocity, smoothTime, dt);
                ASSERT_GE(value, 10.0f);
            }
            EXPECT_NEAR(value, 10.0f, 1e-3f);
        }
    }
}

TEST(SmoothDamp, MaxSpeedLimitsTheApproach) {
    float value = 0, velocity = 0;
    const float dt = 1.0f / 60;
    // Sixty frames are 1 second, so a limit of 5 allows about 5 units, with 5% to spare. The lower
    // bound of 3 makes sure the limit does not stall the approach.
    for (int i = 0; i < 60; ++i) value = smoothDamp(value, 1000, velocity, 0.1f, dt, 5.0f);
    EXPECT_GT(value, 3.0f);
    EXPECT_LE(value, 5.0f * 1.05f);

    Vec3 pos, vel;
    // The limit is for the length of the movement, not for each axis. Limited per axis, this
    // diagonal could cover about 7.07 units and break the bound below.
    for (int i = 0; i < 60; ++i) pos = smoothDamp(pos, Vec3(1000, 0, 1000), vel, 0.1f, dt, 5.0f);
    EXPECT_LE(pos.magnitude(), 5.0f * 1.05f);
    EXPECT_GT(pos.magnitude(), 3.0f);
}

TEST(SmoothDamp, VectorSettlesWithoutOvershoot) {
    const Vec3 target(3, -4, 12);
    for (float dt : {1.0f / 60, 0.25f}) {
        Vec3 pos(0, 0, 0), vel(0, 0, 0);
        for (int i = 0; i < 2000; ++i) {
            pos = smoothDamp(pos, target, vel, 0.2f, dt);
            // Overshoot is measured along the line from the start to the target, which is 13 long.
            ASSERT_LE(dot(pos, target.normalized()), target.magnitude() + 1e-4f);
        }
        expectNear(pos, target, 1e-3f);
    }
    Vec3 vel;
    // A frame of zero length must return the position unchanged, without dividing by the time
    // step.
    EXPECT_TRUE(smoothDamp(Vec3(1, 1, 1), target, vel, 0.2f, 0.0f) == Vec3(1, 1, 1));
}

TEST(SmoothDamp, AngleTurnsTheShortWayAcrossZero) {
    float angleNow = 350, velocity = 0;
    for (int i = 0; i < 600; ++i) {
        // The value is not wrapped on the way: it climbs from 350 to about 370, which the last
        // check accepts as 10.
        float next = smoothDampAngle(angleNow, 10, velocity, 0.2f, 1.0f / 60);
        ASSERT_GE(next, angleNow);  // up through 360, never down through 180
        angleNow = next;
    }
    expectSameAngle(angleNow, 10);
}

TEST(ScalarMath, RepeatAndPingPong) {
    struct Case {
        float v, length, repeat, pingPong;
    };
    // repeat has a period of one length, pingPong of two. For 3 over 2, repeat gives 3 - 2 = 1 and
    // pingPong 4 - 3 = 1. Negative values count from the period below: -10 over 360 is 350 for
    // repeat, while pingPong sees 710 and gives 720 - 710 = 10.
    for (Case c : std::vector<Case>{{0, 2, 0, 0},
                                    {1, 2, 1, 1},
                                    {2, 2, 0, 2},
                                    {3, 2, 1, 1},
                                    {4, 2, 0, 0},
                                    {5.5f, 2, 1.5f, 1.5f},
                                    {-1, 2, 1, 1},
                                    {370, 360, 10, 350},
                                    {-10, 360, 350, 10}}) {
        SCOPED_TRACE(testing::Message() << c.v << " over " << c.length);
        EXPECT_NEAR(repeat(c.v, c.length), c.repeat, 1e-4f);
        EXPECT_NEAR(pingPong(c.v, c.length), c.pingPong, 1e-4f);
    }
    // Adding 360 to so small a negative number rounds to 360 in float, which is outside the range.
    // The result has to stay below the length.
    float tiny = repeat(-1e-9f, 360);
    EXPECT_GE(tiny, 0.0f);
    EXPECT_LT(tiny, 360.0f);
}

TEST(ScalarMath, AnglesWrapAcrossZeroAndThreeSixty) {
    struct Case {
        float a, b, delta;
    };
    // A half turn comes out as +180, also when written as 540, so the differences lie above -180
    // and up to 180.
    for (Case c : std::vector<Case>{{350, 10, 20},
                                    {10, 350, -20},
                                    {0, 180, 180},
                                    {0, 540, 180},
                                    {720, 90, 90},
                                    {-45, 45, 90},
                                    {179, -179, 2},
                                    {30, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
        EXPECT_NEAR(deltaAngle(c.a, c.b), c.delta, 1e-3f);
        expectSameAngle(lerpAngle(c.a, c.b, 0.5f), c.a + c.delta / 2);
        expectSameAngle(lerpAngle(c.a, c.b, 1.0f), c.b);
    }
    // Here the plain number is compared: the result runs on to 360 and is not brought back to 0.
    EXPECT_NEAR(lerpAngle(350, 10, 0.5f), 360.0f, 1e-3f);
    EXPECT_NEAR(moveTowardsAngle(350, 10, 5), 355.0f, 1e-3f);
    // The 30 degree step is more than the 20 left, so the target comes back as it was given, 10
    // and not 370.
    EXPECT_NEAR(moveTowardsAngle(350, 10, 30), 10.0f, 1e-3f);
    EXPECT_NEAR(moveTowards(1.0f, 2.0f, 0.25f), 1.25f, 1e-6f);
    EXPECT_NEAR(moveTowards(1.0f, -2.0f, 5.0f), -2.0f, 1e-6f);
}

TEST(ScalarMath, ColorLerpClamps) {
    EXPECT_TRUE(lerp(Color::black(), Color::white(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    // A factor of 2 is clamped to 1. Without that the red channel would become -1.
    EXPECT_TRUE(lerp(Color::red(), Color::clear(), 2.0f) == Color::clear());
}

TEST(ScalarMath, HexColoursReadAllFourChannelsAndRefuseAnythingElse) {
    Color c;
    std::string error;
    ASSERT_TRUE(parseHexColor("#FF000080", c, error)) << error;
    // The last pair of digits is alpha: 0x80 is 128, and 128 / 255 is slightly more than a half.
    // With six digits, as in the next case, alpha is 1.
    EXPECT_TRUE(c == Color(1, 0, 0, 128 / 255.0f));
    ASSERT_TRUE(parseHexColor("#00ff00", c, error)) << error;
    EXPECT_TRUE(c == Color(0, 1, 0, 1));
    struct Bad {
        const char* text;
        const char* error;
    };
    // There are two kinds of refusal. A missing '#' or a wrong length gives the message about the
    // expected form, while the right length with a bad character quotes the text.
    for (Bad bad : {Bad{"00ff00", "expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
                    Bad{"#00ff0", "expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
                    Bad{"#00gg00", "'#00gg00' is not a hexadecimal colour"},
                    // Signs and blanks are no hexadecimal digits, though a number parser would take them.
                    Bad{"#+f+f+f", "'#+f+f+f' is not a hexadecimal colour"},
                    Bad{"# f00ff", "'# f00ff' is not a hexadecimal colour"}}) {
        EXPECT_FALSE(parseHexColor(bad.text, c, error)) << bad.text;
        // The same string is passed in every time, so each failure has to replace the previous
        // message and not add to it.
        EXPECT_EQ(error, bad.error);
    }
}

}  // namespace
}  // namespace mb
