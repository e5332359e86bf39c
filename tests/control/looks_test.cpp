// The small look-and-follow components that the level scene does not carry, and the scene
// controller of the door-and-dummy demonstration.
#include <gtest/gtest.h>

#include "control/look_at_final_pos.h"
#include "control/lookat.h"
#include "control/scene_controller_script.h"
#include "control/target_follow.h"
#include "gameplay/global_scripts.h"
#include "platform/anim/animator.h"
#include "platform/core/class_builder.h"
#include "platform/core/world_fixture.h"
#include "platform/fx/light.h"
#include "platform/kits/spline_follower.h"

namespace mb {
namespace {

using namespace coretest;

// Sets the position before returning, so components added by the caller start out at the right
// place.
GameObject* make(const std::string& name, Vec3 position = {}) {
    GameObject* o = World::create(name);
    o->setPosition(position);
    return o;
}

// True when `o` faces `point` (its forward axis along the line to it).
bool faces(const GameObject& o, Vec3 point) {
    // The dot of two unit vectors is the cosine of the angle between them, so 0.9999 allows about
    // 0.8 degrees. `point` must not be the object's own position, which would leave no direction
    // to compare.
    return dot(o.forward(), (point - o.position()).normalized()) > 0.9999f;
}

class Looks : public WorldTest {
protected:
    // The level index is static and outlives the world. Without the reset, the -1 left by the
    // arrow test's last loop would carry over into whatever runs next in the process.
    void TearDown() override {
        GlobalScripts::CurrLevelIndex = 0;
        WorldTest::TearDown();
    }
};

TEST_F(Looks, TargetFollowChasesOnlyTheTargetsDepthWithoutOvershooting) {
    GameObject* target = make("target", {5, 6, 10});
    GameObject* follower = make("follower", {1, 2, 0});
    auto* follow = follower->addComponent<TargetFollow>();
    follow->targetToFollow = target;
    // Starts at the follower's own depth, so the very first frame is already checked for moving
    // backwards.
    float lastZ = 0;
    for (int frame = 0; frame < 90; ++frame) {
        frames(1);
        Vec3 p = follower->position();
        ASSERT_FLOAT_EQ(p.x, 1);
        ASSERT_FLOAT_EQ(p.y, 2);
        ASSERT_GE(p.z, lastZ);
        ASSERT_LE(p.z, 10);
        lastZ = p.z;
    }
    // A smoothing time of 0.15 s has all but arrived after 1.5 s.
    EXPECT_NEAR(lastZ, 10, 0.01);
    // Moving the target back is followed the other way.
    target->setPosition({5, 6, -4});
    // The way back is 14 units, from 10 to -4, and gets 120 frames instead of 90. Only the end is
    // checked here, not each step.
    frames(120);
    EXPECT_NEAR(follower->position().z, -4, 0.01);
}

TEST_F(Looks, LookatTurnsTowardThePlayerEveryFrame) {
    GameObject* player = make("player", {10, 0, 10});
    GameObject* turret = make("turret", {0, 3, 0});
    turret->addComponent<Lookat>()->player = player;
    frames(1);
    EXPECT_TRUE(faces(*turret, player->position()));
    // The player crosses to the other side, so an aim taken once at the start would fail. The
    // turret is 3 units up, so it has to tilt down as well as turn.
    player->setPosition({-20, 0, 5});
    frames(1);
    EXPECT_TRUE(faces(*turret, player->position()));
}

TEST_F(Looks, FinalPositionArrowPointsAtTheGoalOfRoadClearingLevelsOnly) {
    GameObject* goals[5];
    // The goals stand at x = -20, -10, 0, 10 and 20. Seen from the origin they are at least 15
    // degrees apart, so facing a neighbour's goal cannot pass for facing the right one.
    for (int k = 0; k < 5; ++k) goals[k] = make("goal" + std::to_string(k), {float(10 * k - 20), 0, 30});
    GameObject* arrow = make("arrow");
    auto* look = arrow->addComponent<LookAtFInalPos>();
    // The fields count from 1 and the level index from 0: index 0 goes with target1, index 4 with
    // target5.
    look->target1 = goals[0];
    look->target2 = goals[1];
    look->target3 = goals[2];
    look->target4 = goals[3];
    look->target5 = goals[4];
    for (int level = 0; level < 5; ++level) {
        GlobalScripts::CurrLevelIndex = level;
        frames(1);
        EXPECT_TRUE(faces(*arrow, goals[level]->position())) << "level " << level;
    }
    // 5 is the first index past the five targets, 12 lies well beyond them and -1 below the first.
    for (int level : {5, 12, -1}) {
        // Every goal lies within about 34 degrees of straight ahead, so a turn toward any of them
        // would visibly change a heading of 123.
        arrow->setEulerAngles({0, 123, 0});
        GlobalScripts::CurrLevelIndex = level;
        frames(2);
        EXPECT_NEAR(arrow->eulerAngles().y, 123, 1e-3) << "level " << level;
    }
}

// The demonstration's door: counts the messages it is sent.
struct DoorProbe : Component {
    MB_CLASS(DoorProbe, Component)
public:
    int motions = 0;
    void Motion() { ++motions; }
};
// Binds the method to the name "Motion", so that a message sent by that name reaches the probe. No
// test calls the method itself.
MB_REGISTER(DoorProbe) { c.op("Motion", &DoorProbe::Motion); }

// Builds the whole scene first and adds the controller script last. The script is handed no
// references to the camera, dinosaur or door, so they have to exist before it runs.
class Demonstration : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Differs from the 20 expected later, which proves that the value was changed after this
        // point.
        Light::pixelLightCount = 4;
        camera = make("Main Camera", {0, 5, -10});
        camera->setTag("MainCamera");
        path = camera->addComponent<SplineFollower>();
        path->nodes = {make("node0", {0, 5, -10}), make("node1", {0, 5, 10})};
        // At 60 frames a second the path takes about 15 frames: still running after 3, over well
        // before 33.
        path->duration = 0.25f;
        dinosaur = make("Tyrannosaurus", {30, 0, 30});
        animator = dinosaur->addComponent<Animator>();
        std::shared_ptr<AnimatorController> controller;
        std::string error;
        // There is one state and no transition, so setting isMotion changes nothing but the
        // parameter, which the test reads back.
        ASSERT_TRUE(parseAnimatorController("test", R"({"parameters": [{"name": "isMotion", "type": "bool"}],
            "defaultState": "Idle", "states": [{"name": "Idle"}]})", "Dino", controller, error))
            << error;
        animator->setController(controller);
        door = make("Door")->addComponent<DoorProbe>();
        controllerObject = make("SceneController");
        script = controllerObject->addComponent<SceneControllerScript>();
    }
    GameObject* camera = nullptr;
    SplineFollower* path = nullptr;
    GameObject* dinosaur = nullptr;
    Animator* animator = nullptr;
    DoorProbe* door = nullptr;
    GameObject* controllerObject = nullptr;
    SceneControllerScript* script = nullptr;
};

TEST_F(Demonstration, CameraRidesWithTheDinosaurOnceItsPathHasStopped) {
    // Checked before any frame has run, so the count must already change when the script is added.
    EXPECT_EQ(Light::pixelLightCount, 20);
    frames(3);
    ASSERT_EQ(path->state(), "Running");
    EXPECT_EQ(camera->parent(), nullptr);
    EXPECT_EQ(door->motions, 0);

    frames(30);
    ASSERT_EQ(path->state(), "Stopped");
    EXPECT_EQ(camera->parent(), dinosaur);
    EXPECT_TRUE(animator->getBool("isMotion"));
    // Kept up each frame for as long as the scene is still moving the camera around.
    int sent = door->motions;
    // The exact count depends on the frame in which the path ends, so only the growth over the
    // next two frames is pinned down.
    EXPECT_GT(sent, 0);
    // Read once the camera is already a child. Nothing here moves the dinosaur, so the camera's
    // world position has to stay exactly the same.
    Vec3 worldPlace = camera->position();
    frames(2);
    EXPECT_EQ(door->motions, sent + 2);
    EXPECT_EQ(camera->position(), worldPlace);
}

TEST_F(Demonstration, NothingMoreOnceTheDoorHasSwitchedToMotion) {
    // Set before the first frame, so the controller never runs a frame in its initial state.
    script->currentSceneState = SceneControllerScript::SceneState::Motion;
    // Long enough for the path to end, so a camera still under way cannot be the reason that
    // nothing happens.
    frames(40);
    ASSERT_EQ(path->state(), "Stopped");
    EXPECT_EQ(camera->parent(), nullptr);
    EXPECT_EQ(door->motions, 0);
}

}  // namespace
}  // namespace mb
