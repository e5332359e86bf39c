// The spline camera path: even speed through the nodes, turning from node to node, and the
// state text a scene controller waits on.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/kits/spline_follower.h"
#include "platform/anim/anim_fixture.h"

namespace mb {
namespace {

using namespace animtest;

constexpr double kStep = 0.25;

class SplineFollowerTest : public SceneTest {
protected:
    // Builds one node per point under a new root and turns each 90 degrees further than the one
    // before, so a rotation tells which node the camera is at. The duration is for one run over
    // the whole path, not for one leg.
    SplineFollower* camera(std::vector<Vec3> points, SplineFollower::WrapMode wrap, float duration = 2) {
        GameObject* root = World::create("CameraPath");
        float yaw = 0;
        for (Vec3 p : points) {
            GameObject* node = World::create("Node");
            node->setParent(root, false);
            node->setPosition(p);
            node->setEulerAngles({0, yaw, 0});
            yaw += 90;
        }
        auto* f = World::create("Main Camera")->addComponent<SplineFollower>();
        f->nodesRoot = Ref<GameObject>(root);
        f->wrapMode = wrap;
        f->duration = duration;
        return f;
    }
    static Vec3 at(SplineFollower* f) { return f->gameObject()->position(); }
};

TEST_F(SplineFollowerTest, RunsThroughTheNodesAtAnEvenSpeedAndStopsAtTheEnd) {
    SplineFollower* f = camera({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, SplineFollower::WrapMode::Once);
    EXPECT_EQ(f->state(), "Ready");
    run(1, kStep);
    EXPECT_EQ(f->state(), "Running");
    EXPECT_LT(distance(at(f), Vec3{2.5f, 0, 0}), 1e-3f) << "20 units in 2 seconds";
    // Four frames are 1 second, half the duration, which is the middle node with its yaw of 90.
    run(3, kStep);
    EXPECT_LT(distance(at(f), Vec3{10, 0, 0}), 1e-3f);
    EXPECT_EQ(f->gameObject()->rotation(), Quat::euler(0, 90, 0)) << "at a node, the node's rotation";
    // After seven frames 1.75 of the 2 seconds are used, so it must still be running. The eighth
    // reaches the end and has to report "Stopped" in that same frame.
    run(3, kStep);
    EXPECT_EQ(f->state(), "Running");
    run(1, kStep);
    EXPECT_EQ(f->state(), "Stopped");
    EXPECT_LT(distance(at(f), Vec3{20, 0, 0}), 1e-3f);
    EXPECT_EQ(f->gameObject()->rotation(), Quat::euler(0, 180, 0));

    // Stopped, it leaves the camera to whoever takes it next.
    f->gameObject()->setPosition({5, 5, 5});
    run(4, kStep);
    EXPECT_EQ(at(f), (Vec3{5, 5, 5}));
    EXPECT_EQ(f->state(), "Stopped");
}

TEST_F(SplineFollowerTest, TheCurvePassesThroughEveryNodeAndLoopsBackToTheFirst) {
    // A closed path has as many legs as nodes. The four legs are alike by symmetry, so at even
    // speed each takes a quarter of the run and node n lies at n * 0.25.
    SplineFollower* f = camera({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, SplineFollower::WrapMode::Loop, 4);
    // With this setting the view follows the curve's direction and the yaw given to the nodes
    // plays no part.
    f->orientation = SplineFollower::Orientation::Path;
    run(1, kStep);
    for (int node = 0; node < 4; ++node) {
        Vec3 p = f->positionAt(node * 0.25f);
        EXPECT_LT(distance(p, Vec3{node == 1 || node == 2 ? 10.0f : 0.0f, 0, node >= 2 ? 10.0f : 0.0f}), 1e-3f) << node;
    }
    // 0.125 is the middle of the first leg, whose two nodes both have z = 0. A negative z is
    // outside the square.
    EXPECT_LT(f->positionAt(0.125f).z, -0.5f) << "a rounded loop, not straight edges: it bulges outward";
    // Sixteen frames are the full 4 seconds, so the position has wrapped to the start.
    run(15, kStep);
    EXPECT_EQ(f->state(), "Running") << "a loop never stops";
    EXPECT_LT(distance(at(f), Vec3{0, 0, 0}), 1e-3f) << "back at the first node after one run";
    EXPECT_LT(distance(f->gameObject()->forward(), Vec3{1, 0, -1}.normalized()), 0.01f)
        << "looking along the curve, which leaves the first node between the last and the second";
}

TEST_F(SplineFollowerTest, PingPongComesBackAndPauseHoldsIt) {
    SplineFollower* f = camera({{0, 0, 0}, {10, 0, 0}}, SplineFollower::WrapMode::PingPong, 1);
    // The way out takes 1 second, so after 1.5 seconds half of the way back is done.
    run(6, kStep);
    EXPECT_LT(distance(at(f), Vec3{5, 0, 0}), 1e-3f) << "on the way back";
    f->pause();
    run(3, kStep);
    EXPECT_EQ(f->state(), "Paused");
    EXPECT_LT(distance(at(f), Vec3{5, 0, 0}), 1e-3f);
    f->resume();
    // Half a second is just what the way back still needs. If the three paused frames had counted,
    // the time would be 2.75 seconds and the camera at x = 7.5 on its next way out.
    run(2, kStep);
    EXPECT_LT(distance(at(f), Vec3{0, 0, 0}), 1e-3f);
    f->stop();
    EXPECT_EQ(f->state(), "Stopped");
}

TEST_F(SplineFollowerTest, APathWithoutNodesIsStoppedAtOnce) {
    // nodesRoot is left unset. The first frame must end in "Stopped", so that a scene waiting for
    // that text is not held up, and the camera must stay where it was.
    auto* f = World::create("Main Camera")->addComponent<SplineFollower>();
    run(1, kStep);
    EXPECT_EQ(f->state(), "Stopped");
    EXPECT_EQ(at(f), Vec3::zero());
}

}  // namespace
}  // namespace mb
