// The waypoint path follower: steady speed through the corners, the ends of a path, and pause
// and resume as the enemy shooters call them every frame.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/kits/path_follower.h"
#include "platform/anim/anim_fixture.h"

namespace mb {
namespace {

using namespace animtest;

// A quarter of a second per frame is exact in binary, so distances such as 6 * 0.25 = 1.5 add up
// without rounding and most positions below can be compared with EXPECT_EQ.
constexpr double kStep = 0.25;

class PathFollowerTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The route: 10 along x, then 10 along z.
        route_ = World::create("Route");
        path_ = route_->addComponent<WaypointPath>();
        // The waypoints become children of the route in travel order, and the path's own waypoint
        // list stays empty. Tests that speak of point 1 or 2 mean these positions in the child
        // order.
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{10, 0, 10}}) {
            GameObject* w = World::create("Waypoint");
            w->setParent(route_, false);
            w->setLocalPosition(p);
        }
        // The clip lasts 2 seconds, so one frame of 0.25 advances its normalized time by 0.125.
        // The pause test counts on that figure.
        write("animations/Walk.json", R"({"length": 2, "loop": true})");
        // "idle" has no clip and comes first. Both files have to be written before walker() loads
        // the controller by the name "Walker".
        write("animators/Walker.json", R"({"states": [{"name": "idle"}, {"name": "walk", "clip": "Walk"}]})");
    }
    // Puts an Animator and a follower on the same new object and points the follower at the route.
    // Each call overwrites animator_, so after two calls it refers to the second enemy only.
    PathFollower* walker(PathFollower::LoopType loop, float speed = 6) {
        GameObject* o = World::create("enemy");
        std::string error;
        animator_ = o->addComponent<Animator>();
        animator_->setController(loadAnimatorController("Walker", error));
        auto* f = o->addComponent<PathFollower>();
        f->path = Ref<WaypointPath>(path_);
        f->speed = speed;
        f->loopType = loop;
        f->walkAnimation = "walk";
        f->idleAnimation = "idle";
        return f;
    }
    static Vec3 at(PathFollower* f) { return f->gameObject()->position(); }

    GameObject* route_ = nullptr;
    WaypointPath* path_ = nullptr;
    Animator* animator_ = nullptr;
};

TEST_F(PathFollowerTest, MovesAtItsSpeedThroughTheCornersAndStopsAtTheEnd) {
    PathFollower* f = walker(PathFollower::LoopType::Once);
    EXPECT_EQ(f->state(), "Idle");
    run(1, kStep);
    EXPECT_EQ(f->state(), "Moving");
    EXPECT_EQ(at(f), (Vec3{1.5f, 0, 0})) << "from the first waypoint, 1.5 units a frame";
    EXPECT_EQ(f->gameObject()->forward(), (Vec3{1, 0, 0}));
    // Seven frames in all make 7 * 1.5 = 10.5 units: 10 to the corner, then 0.5 along z.
    run(6, kStep);
    EXPECT_EQ(at(f), (Vec3{10, 0, 0.5f})) << "what is left of the step after a waypoint goes on to the next";
    EXPECT_EQ(f->currentPoint(), 1);
    EXPECT_LT(distance(f->gameObject()->forward(), Vec3{0, 0, 1}), 1e-4f);
    run(1, kStep);
    EXPECT_EQ(animator_->stateName(), "walk");

    // This is frame 14, and 14 * 1.5 = 21 is more than the 20 units of the route. The extra unit
    // must be dropped, leaving the enemy exactly on the last waypoint.
    run(6, kStep);
    EXPECT_EQ(f->state(), "Finished");
    EXPECT_EQ(at(f), (Vec3{10, 0, 10}));
    run(1, kStep);
    EXPECT_EQ(animator_->stateName(), "idle");
    EXPECT_EQ(at(f), (Vec3{10, 0, 10}));
}

TEST_F(PathFollowerTest, LoopsGoRoundAndPingPongsTurnBack) {
    PathFollower* loop = walker(PathFollower::LoopType::Loop, 20);
    PathFollower* back = walker(PathFollower::LoopType::PingPong, 20);
    std::vector<int> loopTargets, backTargets;
    // At speed 20 a frame covers 5 units and no leg is shorter than 10, so looking once per frame
    // cannot miss a target. Only changes of target are recorded.
    for (int i = 0; i < 12; ++i) {
        run(1, kStep);
        if (loopTargets.empty() || loopTargets.back() != loop->targetPoint()) loopTargets.push_back(loop->targetPoint());
        if (backTargets.empty() || backTargets.back() != back->targetPoint()) backTargets.push_back(back->targetPoint());
    }
    // The closing leg from (10,0,10) to the origin is about 14.1 long, so a round takes about 34.1
    // units. The 60 units travelled end on the closing leg of the second round, with point 0 as
    // the target.
    EXPECT_EQ(loopTargets, (std::vector<int>{1, 2, 0, 1, 2, 0}));
    // One trip there and back is 40 units, so 60 units end exactly on the last waypoint. The final
    // 1 shows that the target turns round in the same frame in which the waypoint is reached.
    EXPECT_EQ(backTargets, (std::vector<int>{1, 2, 1, 0, 1, 2, 1}));
    EXPECT_TRUE(loop->isMoving() && back->isMoving());
}

TEST_F(PathFollowerTest, PauseAndResumeAreSafeInAnyStateAndWhenRepeated) {
    PathFollower* f = walker(PathFollower::LoopType::Once);
    // No frame has run yet, so neither call may leave a mark: the two frames that follow must
    // start the walk as usual.
    f->resume();
    f->pause();
    EXPECT_EQ(f->state(), "Idle") << "not started yet: nothing to pause or resume";
    run(2, kStep);

    f->pause();
    f->pause();
    Vec3 stopped = at(f);
    run(3, kStep);
    EXPECT_EQ(at(f), stopped);
    EXPECT_TRUE(f->isPaused());
    EXPECT_EQ(animator_->stateName(), "idle");

    // The second resume must change nothing: the next frame still covers one step of 1.5, not two.
    f->resume();
    f->resume();
    run(1, kStep);
    EXPECT_EQ(at(f), (stopped + Vec3{1.5f, 0, 0}));
    EXPECT_EQ(animator_->stateName(), "walk");

    // A shooter pauses and resumes in the same frame, every frame: it keeps walking, and its walk
    // is not restarted.
    float walked = animator_->normalizedTime();
    // One step after the long pause and three in this loop give 4 * 1.5 = 6 units from where it
    // stopped.
    for (int i = 0; i < 3; ++i) {
        f->pause();
        f->resume();
        run(1, kStep);
    }
    EXPECT_EQ(at(f), (stopped + Vec3{6, 0, 0}));
    EXPECT_EQ(animator_->stateName(), "walk");
    // A walk started afresh on each resume would have lost its progress. Three frames of 0.25 on a
    // 2 second clip must add 3 * 0.125 to the time read before the loop.
    EXPECT_FLOAT_EQ(animator_->normalizedTime(), walked + 3 * 0.125f);

    // About 11 units are left at this point and 20 frames allow 30, so the path surely ends.
    run(20, kStep);
    EXPECT_EQ(f->state(), "Finished");
    f->pause();
    f->resume();
    EXPECT_EQ(f->state(), "Finished");
}

TEST_F(PathFollowerTest, PlaysTheAnimatorOfItsModelAlsoWhenTheModelIsSwapped) {
    std::string error;
    // The Animator sits on a child here, not on the follower's own object, so the follower has to
    // look for it below itself.
    auto model = [&](GameObject* owner) {
        GameObject* m = World::create("Model");
        m->setParent(owner, false);
        auto* a = m->addComponent<Animator>();
        a->setController(loadAnimatorController("Walker", error));
        return a;
    };
    GameObject* o = World::create("enemy");
    auto* f = o->addComponent<PathFollower>();
    f->path = Ref<WaypointPath>(path_);
    f->walkAnimation = "walk";
    f->idleAnimation = "idle";
    Animator* first = model(o);
    run(1, kStep);
    f->pause();
    run(1, kStep);
    EXPECT_EQ(first->stateName(), "idle");

    // The model is replaced (a wreck, another form): the new one plays.
    first->gameObject()->setParent(nullptr);
    // The old model is detached but still exists. A follower that kept its first Animator would go
    // on driving that one, and the checks below would find it walking.
    Animator* second = model(o);
    f->resume();
    run(1, kStep);
    EXPECT_EQ(second->stateName(), "walk");
    EXPECT_EQ(first->stateName(), "idle") << "the old model left the follower's object";
    // A frame passes with no model at all, so the follower must cope with having no Animator and
    // still pick up the next one.
    World::destroy(second->gameObject());
    run(1, kStep);
    Animator* third = model(o);
    f->pause();
    run(1, kStep);
    EXPECT_EQ(third->stateName(), "idle");
}

TEST_F(PathFollowerTest, AListedWaypointThatIsDestroyedLeavesThePath) {
    // Listed: (0,0,0), (0,0,5) (destroyed before the start), (10,0,0), (10,0,10).
    GameObject* listed = World::create("Listed");
    auto* path = listed->addComponent<WaypointPath>();
    GameObject* gone = nullptr;
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{0, 0, 5}, Vec3{10, 0, 0}, Vec3{10, 0, 10}}) {
        GameObject* w = World::create("Point");
        w->setPosition(p);
        // These points are named in the list and are not children of the path object, the other
        // way of giving a path its points.
        path->waypoints.emplace_back(w);
        if (p.z == 5) gone = w;
    }
    World::destroy(gone);
    run(1, kStep);
    PathFollower* f = walker(PathFollower::LoopType::Loop);
    f->path = Ref<WaypointPath>(path);
    // An ASSERT, because the loop below would index past the end if the count were smaller.
    ASSERT_EQ(path->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(path->point(i), path->points()[size_t(i)]);
    run(1, kStep);
    EXPECT_EQ(at(f), (Vec3{1.5f, 0, 0})) << "straight on to the third listed waypoint";
    // Thirteen frames make 19.5 units: 10 along x and 9.5 along z. A detour by way of (0,0,5)
    // would end somewhere else.
    run(12, kStep);
    EXPECT_EQ(at(f), (Vec3{10, 0, 9.5f}));
}

TEST_F(PathFollowerTest, FindsItsPathByNameAndStartsWhenTold) {
    // This object has no Animator and no path reference, so movement has to work from the name
    // alone.
    GameObject* o = World::create("spawned");
    auto* f = o->addComponent<PathFollower>();
    f->pathName = "Route";
    f->moveOnStart = false;
    f->speed = 4;
    run(2, kStep);
    EXPECT_EQ(f->state(), "Idle");
    EXPECT_EQ(at(f), Vec3::zero());
    f->startPoint = 1;
    // startMove() puts the object on the start point at once: the position is checked before
    // another frame runs. From there a frame covers 4 * 0.25 = 1 unit.
    f->startMove();
    EXPECT_EQ(at(f), (Vec3{10, 0, 0}));
    run(1, kStep);
    EXPECT_EQ(at(f), (Vec3{10, 0, 1}));
    f->stop();
    run(1, kStep);
    EXPECT_EQ(at(f), (Vec3{10, 0, 1}));
}

}  // namespace
}  // namespace mb
