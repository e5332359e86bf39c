/*
 * Checks the shared random generator: replay from a seed, the bounds of its integer and float
 * ranges, and the evenness of its points on the sphere. Its state is static, so the tests seed it
 * before drawing, which makes every run see the same samples.
 */
#include "platform/math/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace mb {
namespace {

// Reseeds on every call, so the result depends on the arguments alone and not on what was drawn
// before.
std::vector<int> draw(uint64_t seed, int count) {
    Random::seed(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(Random::range(0, 1000000));
    return out;
}

TEST(Random, ASeedReplaysTheSameSequence) {
    EXPECT_EQ(draw(42, 100), draw(42, 100));
    EXPECT_NE(draw(42, 100), draw(43, 100));
    // Recorded playtests rely on the sequence staying the same from build to build.
    EXPECT_EQ(draw(1, 5), (std::vector<int>{79557, 540522, 690900, 545383, 680371}));
}

TEST(Random, IntegerRangeExcludesMaxAndReachesEveryValue) {
    Random::seed(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // From -3 up to but not including 4 there are seven values, -3 to 3.
    EXPECT_EQ(seen.size(), 7u);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(5, 2), 5);
    // The full span must not overflow.
    int wide = Random::range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(Random, FloatsStayInTheirClosedRange) {
    Random::seed(9);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        float r = Random::range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
    }
    // The mean of 10000 even draws strays by about 0.003, so 0.02 leaves ample room.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

TEST(Random, SpherePointsAreOnOrInsideTheUnitSphere) {
    Random::seed(11);
    Vec3 mean;
    for (int i = 0; i < 5000; ++i) {
        Vec3 on = Random::onUnitSphere();
        ASSERT_NEAR(on.magnitude(), 1.0f, 1e-4f);
        mean += on;
        ASSERT_LE(Random::insideUnitSphere().magnitude(), 1.0f + 1e-5f);
    }
    // Uniform over the sphere: no side preferred.
    EXPECT_LT((mean / 5000).magnitude(), 0.05f);
}

}  // namespace
}  // namespace mb
