// The renderer's picture of hiding boxes, without a window: what it may call hidden.
#include <gtest/gtest.h>

#include "platform/render/occlusion.h"

namespace mb {
namespace {

// Looking along +z from the origin, 90 degrees high, over a view shaped like the map's cells.
constexpr float kAspect = float(OcclusionMap::kColumns) / OcclusionMap::kRows;

CameraView view(bool orthographic = false) {
    CameraView c;
    c.fieldOfView = 90;
    c.nearClip = 0.3f;
    c.orthographic = orthographic;
    c.orthographicSize = 10;
    return c;
}

Mat4 box(Vec3 centre, Vec3 size, Quat rotation = Quat::identity()) { return Mat4::trs(centre, rotation, size); }

// A wall 10 ahead, 1 thick, 10 wide and high, facing the camera.
OcclusionMap withWall(bool orthographic = false) {
    OcclusionMap map;
    map.begin(view(orthographic), kAspect);
    EXPECT_TRUE(map.addBox(box({0, 0, 10}, {10, 10, 1})));
    return map;
}

TEST(OcclusionMapTest, HidesOnlyWhatIsWhollyBehindTheBox) {
    for (bool orthographic : {false, true}) {
        OcclusionMap map = withWall(orthographic);
        const char* view = orthographic ? "orthographic" : "perspective";
        EXPECT_TRUE(map.hides({0, 0, 20}, 1)) << view << ": behind its middle";
        EXPECT_TRUE(map.hides({3, -3, 11}, 0.4f)) << view << ": just behind its back";
        EXPECT_FALSE(map.hides({14, 0, 20}, 1)) << view << ": beside it";
        EXPECT_FALSE(map.hides({0, orthographic ? 5.0f : 10.0f, 20}, 1)) << view << ": astride its top edge";
        EXPECT_FALSE(map.hides({0, 0, 10}, 1)) << view << ": poking out of its face";
        EXPECT_FALSE(map.hides({0, 0, 20}, 9.6f)) << view << ": behind it but wider";
        EXPECT_FALSE(map.hides({0, 0, 5}, 1)) << view << ": in front of it";
    }
}

// Where a slanting edge crosses a cell, the cell is not the wall's: something just past the
// edge inside that cell still shows.
TEST(OcclusionMapTest, ACellTheBoxOnlyPartlyCoversHidesNothing) {
    OcclusionMap map;
    map.begin(view(), kAspect);
    // A diamond: its near face's upper right edge runs where x + y = 7.07 at z 9.5.
    ASSERT_TRUE(map.addBox(box({0, 0, 10}, {10, 10, 1}, Quat::euler(0, 0, 45))));
    auto through = [](float x, float y) { return Vec3{x, y, 9.5f} * (20 / 9.5f); };  // 20 away, on the ray through it
    EXPECT_TRUE(map.hides(through(2, 2), 0.01f)) << "well inside";
    // A third of a cell past the edge, in a cell whose lower left corner the diamond covers.
    EXPECT_FALSE(map.hides(through(3.6f, 3.6f), 0.01f)) << "just outside";
}

TEST(OcclusionMapTest, TurnedBoxesHideWhatIsBehindThem) {
    OcclusionMap map;
    map.begin(view(), kAspect);
    // Turned 40 degrees about the vertical and stretched: its faces are not the view's axes.
    ASSERT_TRUE(map.addBox(box({0, 0, 12}, {14, 8, 2}, Quat::euler(0, 40, 0))));
    EXPECT_TRUE(map.hides({0, 0, 25}, 1));
    EXPECT_FALSE(map.hides({30, 0, 25}, 1));
    EXPECT_GT(map.coveredCells(), 500);
}

TEST(OcclusionMapTest, BoxesThatCannotStandInFrontAddNothing) {
    struct Case {
        const char* what;
        Mat4 world;
    } cases[] = {
        {"around the camera", box({0, 0, 0}, {10, 10, 10})},
        {"cut by the near plane", box({0, 0, 0.6f}, {10, 10, 1})},
        {"behind the camera", box({0, 0, -10}, {10, 10, 1})},
        {"flat", box({0, 0, 10}, {10, 10, 0})},
        {"off to the side", box({60, 0, 10}, {10, 10, 1})},
    };
    for (const Case& c : cases) {
        OcclusionMap map;
        map.begin(view(), kAspect);
        EXPECT_FALSE(map.addBox(c.world)) << c.what;
        EXPECT_EQ(map.coveredCells(), 0) << c.what;
        EXPECT_FALSE(map.hides({0, 0, 30}, 1)) << c.what;
    }
}

// The nearer of two boxes counts where both cover a cell, whichever came first.
TEST(OcclusionMapTest, TheNearestBoxDecides) {
    OcclusionMap map;
    map.begin(view(), kAspect);
    ASSERT_TRUE(map.addBox(box({0, 0, 10}, {10, 10, 1})));
    ASSERT_TRUE(map.addBox(box({0, 0, 30}, {80, 80, 1})));
    EXPECT_TRUE(map.hides({0, 0, 20}, 1)) << "behind the near wall, before the far one";
    EXPECT_FALSE(map.hides({15, 0, 20}, 1)) << "only the far wall behind it";
    EXPECT_TRUE(map.hides({15, 0, 40}, 1));
}

}  // namespace
}  // namespace mb
