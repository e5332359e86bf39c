/*
 * Drives Joystick through whole frames of 0.1 s, with Joystick::hold() in place of a thumb, and
 * checks what comes out: move and move-end events, and the motion of each axis's target. A hold is
 * set by object name; a frame reads it as the stick's value and passes it to the move subscribers,
 * to the targets, or to both, by the stick's interaction. Subscriptions and holds are static and
 * outlive a test, so the fixture clears them before and after. At the end of an update the stick
 * takes the active object tagged Player as its next target.
 */
#include "platform/kits/joystick.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/input/input_state.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

class StickListener : public Component {
    MB_CLASS(StickListener, Component)
public:
    std::vector<JoystickEvent> moves, ends;
    void On_JoystickMove(const JoystickEvent& e) { moves.push_back(e); }
    void On_JoystickMoveEnd(const JoystickEvent& e) { ends.push_back(e); }
};

// Stands in for a character controller: records what it was asked to move.
class JoystickTestMover : public Component {
    MB_CLASS(JoystickTestMover, Component)
public:
    std::vector<Vec3> motions;
    void Move(Vec3 motion) { motions.push_back(motion); }
};

class NoMover : public Component {
    MB_CLASS(NoMover, Component)
};

MB_REGISTER(StickListener) {}
// Registering Move by name gives the class an operation that can be found through a plain
// Component. NoMover registers none.
MB_REGISTER(JoystickTestMover) { c.op("Move", &JoystickTestMover::Move); }
MB_REGISTER(NoMover) {}

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lifecycle::reset();
        Log::setEcho(false);
        Log::clearRecorded();
        Joystick::onMove.clear();
        Joystick::onMoveEnd.clear();
        Joystick::releaseHolds();
        // The subscriptions follow clear(), which would otherwise drop them, and the tests count
        // on listener being the one subscriber they start with.
        listener = World::create("robot body")->addComponent<StickListener>();
        Joystick::onMove.subscribe(listener, &StickListener::On_JoystickMove);
        Joystick::onMoveEnd.subscribe(listener, &StickListener::On_JoystickMoveEnd);
    }
    void TearDown() override {
        Joystick::onMove.clear();
        Joystick::onMoveEnd.clear();
        Joystick::releaseHolds();
        Lifecycle::reset();
    }

    Joystick* stick(const std::string& name, JoystickInteraction interaction = JoystickInteraction::EventsAndDirectControl) {
        auto* j = World::create(name)->addComponent<Joystick>();
        j->interaction = interaction;
        // With no dead zone a small hold reaches the events unchanged. The axes start with action
        // None, so the stick moves nothing until a test sets one up, whatever its interaction.
        j->deadZone = 0;
        return j;
    }
    void frames(int n, double dt = 0.1) {
        // At the default 0.1 s a full deflection at speed 10 moves a target by 1 unit a frame, the
        // number several tests below rely on.
        for (int i = 0; i < n; ++i) Lifecycle::runFrame(dt);
    }

    StickListener* listener = nullptr;
};

TEST_F(JoystickTest, MoveEveryUpdateOffCentreThenOneMoveEnd) {
    stick("playerjoystick");
    frames(3);
    EXPECT_TRUE(listener->moves.empty());
    EXPECT_TRUE(listener->ends.empty());  // at rest since creation: no move-end

    Joystick::hold("playerjoystick", {0.5f, -1});
    frames(3);
    ASSERT_EQ(listener->moves.size(), 3u);
    EXPECT_EQ(listener->moves[0].joystickName, "playerjoystick");
    EXPECT_EQ(listener->moves[2].value, (Vec2{0.5f, -1}));
    EXPECT_TRUE(listener->ends.empty());

    Joystick::hold("playerjoystick", {0, 0});
    frames(3);
    EXPECT_EQ(listener->moves.size(), 3u);
    ASSERT_EQ(listener->ends.size(), 1u);
    EXPECT_EQ(listener->ends[0].joystickName, "playerjoystick");
    EXPECT_EQ(listener->ends[0].value, (Vec2{0, 0}));

    // A second stroke of one frame adds one move, 3 + 1 = 4, and one end, 1 + 1 = 2, so the stick
    // is ready for another stroke after an end.
    Joystick::hold("playerjoystick", {0, 1});
    frames(1);
    Joystick::hold("playerjoystick", {0, 0});
    frames(2);
    EXPECT_EQ(listener->moves.size(), 4u);
    EXPECT_EQ(listener->ends.size(), 2u);
}

TEST_F(JoystickTest, MoveEndIsSentWhateverTheInteraction) {
    // DirectControl silences the moves and not the end, so a subscriber to ends alone still hears
    // when such a stick is let go.
    stick("player2joystick", JoystickInteraction::DirectControl);
    Joystick::hold("player2joystick", {1, 0});
    frames(2);
    Joystick::hold("player2joystick", {0, 0});
    frames(2);
    EXPECT_TRUE(listener->moves.empty());
    ASSERT_EQ(listener->ends.size(), 1u);
    EXPECT_EQ(listener->ends[0].joystickName, "player2joystick");
}

TEST_F(JoystickTest, EveryListenerHearsEveryJoystick) {
    stick("playerjoystick");
    stick("player2joystick");
    Joystick::hold("playerjoystick", {1, 0});
    Joystick::hold("player2joystick", {0, 1});
    frames(1);
    ASSERT_EQ(listener->moves.size(), 2u);
    EXPECT_NE(listener->moves[0].joystickName, listener->moves[1].joystickName);
}

TEST_F(JoystickTest, ValuesPassTheDeadZoneAndInversion) {
    Joystick* j = stick("playerjoystick");
    j->deadZone = 0.2f;
    // The dead zone works on each axis alone and by size: with 0.2, an x of 0.1 becomes 0 and so
    // does a y of -0.19, while 0.5 stays 0.5 and is not rescaled. A hold of (3, -2) is clamped per
    // axis to (1, -1), not shortened to length 1. In each row one axis stays off centre, so a move
    // is due in each frame and no end is sent before the last step.
    struct {
        Vec2 held;
        bool invertX, invertY;
        Vec2 value;
    } cases[] = {
        {{0.1f, 0.5f}, false, false, {0, 0.5f}},
        {{0.5f, -0.19f}, false, false, {0.5f, 0}},
        {{0.5f, 0.5f}, true, false, {-0.5f, 0.5f}},
        {{0.5f, 0.5f}, false, true, {0.5f, -0.5f}},
        {{3, -2}, false, false, {1, -1}},  // a hold is clamped to the stick's range
    };
    for (auto& c : cases) {
        j->axisX.inverted = c.invertX;
        j->axisY.inverted = c.invertY;
        Joystick::hold("playerjoystick", c.held);
        listener->moves.clear();
        frames(1);
        ASSERT_EQ(listener->moves.size(), 1u) << c.held.x << "," << c.held.y;
        EXPECT_EQ(listener->moves[0].value, c.value) << c.held.x << "," << c.held.y;
    }

    // Inside the dead zone on both axes the stick is at rest: the stroke ends.
    Joystick::hold("playerjoystick", {0.1f, 0.1f});
    // ends is not cleared in this test, so the count of 1 also shows that the table above sent
    // none.
    listener->moves.clear();
    frames(2);
    EXPECT_TRUE(listener->moves.empty());
    EXPECT_EQ(listener->ends.size(), 1u);
}

TEST_F(JoystickTest, SubscriptionsArePairsOfObjectAndOperation) {
    auto* other = World::create("leopard")->addComponent<StickListener>();
    stick("playerjoystick");
    Joystick::hold("playerjoystick", {1, 0});

    Joystick::onMove.subscribe(other, &StickListener::On_JoystickMove);
    frames(1);
    EXPECT_EQ(listener->moves.size(), 1u);
    EXPECT_EQ(other->moves.size(), 1u);

    // Another operation of the same object, or the same operation of another object, is
    // a different pair and unsubscribes nothing.
    Joystick::onMove.unsubscribe(other, &StickListener::On_JoystickMoveEnd);
    auto* stranger = World::create("stranger")->addComponent<StickListener>();
    Joystick::onMove.unsubscribe(stranger, &StickListener::On_JoystickMove);
    EXPECT_EQ(Joystick::onMove.subscribers(), 2);

    Joystick::onMove.unsubscribe(other, &StickListener::On_JoystickMove);
    Joystick::onMove.unsubscribe(other, &StickListener::On_JoystickMove);  // again: nothing happens
    frames(1);
    EXPECT_EQ(listener->moves.size(), 2u);
    EXPECT_EQ(other->moves.size(), 1u);

    // A destroyed subscriber is skipped and forgotten.
    World::destroy(listener->gameObject());
    frames(2);
    EXPECT_EQ(Joystick::onMove.subscribers(), 0);
}

TEST_F(JoystickTest, UnsubscribingDuringASendTakesEffectFromTheNextSend) {
    stick("playerjoystick");
    Joystick::hold("playerjoystick", {1, 0});
    auto* late = World::create("late")->addComponent<StickListener>();
    // The first handler drops the second one in the middle of the send.
    Joystick::onMove.clear();

    // Unsubscribes its victim from inside the send, which changes the subscriptions while they are
    // being gone through. The second call finds the pair already gone and does nothing.
    struct Dropper : Component {
        StickListener* victim = nullptr;
        int calls = 0;
        void On_JoystickMove(const JoystickEvent&) {
            ++calls;
            Joystick::onMove.unsubscribe(victim, &StickListener::On_JoystickMove);
        }
    };
    auto* dropper = World::create("dropper")->addComponent<Dropper>();
    dropper->victim = late;
    // The dropper subscribes first so that late is still waiting its turn when it is dropped. late
    // hears the first send all the same and misses the second, hence 2 calls and 1 move.
    Joystick::onMove.subscribe(dropper, &Dropper::On_JoystickMove);
    Joystick::onMove.subscribe(late, &StickListener::On_JoystickMove);
    frames(2);
    EXPECT_EQ(dropper->calls, 2);
    EXPECT_EQ(late->moves.size(), 1u);
}

// One row of the table: how the y axis is set up, what is held, and the pose that must follow. The
// axis moves by value * speed * 0.1 s.
struct DriveCase {
    const char* name;
    JoystickAction action;
    JoystickAxisDirection axis;
    float speed;
    Vec2 held;
    // The target's pose after one update of 0.1 s, from a start yawed by 90°.
    std::function<void(const GameObject&)> check;
};

void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

class JoystickDrive : public JoystickTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(JoystickDrive, MovesTheTargetByValueSpeedAndFrameTime) {
    const DriveCase& c = GetParam();
    Joystick* j = stick("playerjoystick", JoystickInteraction::DirectControl);
    GameObject* form = World::create("helicopter");
    form->setLocalEulerAngles({0, 90, 0});
    // The y value drives this axis; the x axis is set to do something visible elsewhere.
    j->axisY = JoystickAxis{c.action, c.axis, c.speed, false, form, nullptr};
    // The held x drives a second object at speed 1, so a held x of 0.5 moves it 0.05 along x. This
    // shows that each axis moves its own target.
    GameObject* other = World::create("other");
    j->axisX = JoystickAxis{JoystickAction::Translate, JoystickAxisDirection::X, 1, false, other, nullptr};

    Joystick::hold("playerjoystick", c.held);
    frames(1);
    c.check(*form);
    EXPECT_EQ(other->position(), (Vec3{c.held.x * 0.1f, 0, 0}));
}

const Quat kYawed = Quat::euler(0, 90, 0);

INSTANTIATE_TEST_SUITE_P(
    Actions, JoystickDrive,
    ::testing::Values(
        DriveCase{"RotateAboutWorldX", JoystickAction::Rotate, JoystickAxisDirection::X, 90, {0, 1},
                  [](const GameObject& o) { EXPECT_EQ(o.rotation(), Quat::euler(9, 0, 0) * kYawed); }},
        DriveCase{"LocalRotateAboutOwnX", JoystickAction::LocalRotate, JoystickAxisDirection::X, 90, {0, 1},
                  [](const GameObject& o) { EXPECT_EQ(o.rotation(), kYawed * Quat::euler(9, 0, 0)); }},
        DriveCase{"TranslateAlongWorldY", JoystickAction::Translate, JoystickAxisDirection::Y, 30, {0.5f, -0.5f},
                  [](const GameObject& o) { EXPECT_EQ(o.position(), (Vec3{0, -1.5f, 0})); }},
        DriveCase{"LocalTranslateAlongOwnZ", JoystickAction::LocalTranslate, JoystickAxisDirection::Z, 10, {0, 1},
                  [](const GameObject& o) {
                      EXPECT_NEAR(o.position().x, 1, 1e-5);  // yawed 90°: its forward is the world's x
                      EXPECT_NEAR(o.position().z, 0, 1e-5);
                  }},
        DriveCase{"ScaleAllAxes", JoystickAction::Scale, JoystickAxisDirection::All, 1, {0, 0.5f},
                  [](const GameObject& o) { EXPECT_EQ(o.localScale(), (Vec3{1.05f, 1.05f, 1.05f})); }},
        DriveCase{"NoneLeavesItAlone", JoystickAction::None, JoystickAxisDirection::Y, 10, {1, 1},
                  [](const GameObject& o) {
                      EXPECT_EQ(o.position(), Vec3::zero());
                      EXPECT_EQ(o.rotation(), kYawed);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, DirectControlStopsWhilePausedAndWithEventsOnly) {
    Joystick* j = stick("playerjoystick");
    GameObject* form = World::create("robot");
    j->axisY = JoystickAxis{JoystickAction::Translate, JoystickAxisDirection::Z, 10, false, form, nullptr};
    Joystick::hold("playerjoystick", {0, 1});

    Time::setTimeScale(0);  // the stick drives by scaled frame time
    frames(2);
    EXPECT_EQ(form->position(), Vec3::zero());
    EXPECT_EQ(listener->moves.size(), 2u);  // the events still go out

    // The scale goes back to 1 first, so the interaction alone can be what keeps the form still.
    Time::setTimeScale(1);
    j->interaction = JoystickInteraction::Events;
    frames(2);
    EXPECT_EQ(form->position(), Vec3::zero());
}

TEST_F(JoystickTest, TranslationsGoThroughTheCharacterController) {
    Joystick* j = stick("playerjoystick", JoystickInteraction::DirectControl);
    GameObject* form = World::create("robot");
    form->setLocalEulerAngles({0, 90, 0});
    auto* mover = form->addComponent<JoystickTestMover>();
    // The forward step 1 * 10 * 0.1 = 1 is turned by the form's yaw before it reaches Move, so the
    // mover is given a world x of 1 and needs to know nothing of local axes.
    j->axisY = JoystickAxis{JoystickAction::LocalTranslate, JoystickAxisDirection::Z, 10, false, form, mover};

    Joystick::hold("playerjoystick", {0, 1});
    frames(1);
    ASSERT_EQ(mover->motions.size(), 1u);
    EXPECT_EQ(mover->motions[0], (Vec3{1, 0, 0}));  // in the world's frame
    EXPECT_EQ(form->position(), Vec3::zero());       // the controller alone moved it (or not)

    // Rotations never go through it.
    j->axisY.action = JoystickAction::LocalRotate;
    frames(1);
    EXPECT_EQ(mover->motions.size(), 1u);

    // A component without Move cannot carry the motion: the object moves itself.
    j->axisY.action = JoystickAction::Translate;
    // Translate works along the world's z, so neither the yaw nor the turn above affects the
    // expected step of 1.
    j->axisY.characterController = form->addComponent<NoMover>();
    frames(1);
    EXPECT_EQ(form->position(), (Vec3{0, 0, 1}));
}

TEST_F(JoystickTest, RetargetsToTheActivePlayerAtTheEndOfEachUpdate) {
    Joystick* j = stick("playerjoystick", JoystickInteraction::DirectControl);
    j->axisY = JoystickAxis{JoystickAction::Translate, JoystickAxisDirection::Y, 10, false, nullptr, nullptr};
    GameObject* robot = World::create("robot");
    robot->setTag("Player");
    GameObject* car = World::create("car");
    car->setTag("Player");
    car->setActive(false);

    frames(1);  // at rest, and still the targets follow the player
    EXPECT_EQ(j->axisX.target.get(), robot);
    EXPECT_EQ(j->axisY.target.get(), robot);

    Joystick::hold("playerjoystick", {0, 1});
    frames(1);
    EXPECT_FLOAT_EQ(robot->position().y, 1);

    // The form changes between two frames: the next update still drives the robot, then takes
    // the car, which moves from the update after.
    robot->setActive(false);
    car->setActive(true);
    // The stick moves its target before it looks for the player, so the robot, inactive by now,
    // gets one last step, 1 + 1 = 2, and the car starts a frame later.
    frames(1);
    EXPECT_FLOAT_EQ(robot->position().y, 2);
    EXPECT_EQ(car->position(), Vec3::zero());
    EXPECT_EQ(j->axisY.target.get(), car);
    frames(1);
    EXPECT_FLOAT_EQ(car->position().y, 1);

    // With no active player the last targets stay.
    car->setActive(false);
    frames(1);
    EXPECT_EQ(j->axisY.target.get(), car);
    EXPECT_FLOAT_EQ(car->position().y, 2);
}

TEST_F(JoystickTest, AStickWithNothingToMoveSaysSoOnceAndMovesNothing) {
    Joystick* j = stick("playerjoystick");
    j->axisX.action = JoystickAction::Rotate;
    j->axisY.action = JoystickAction::LocalTranslate;
    Joystick::hold("playerjoystick", {1, 1});
    frames(5);
    int lines = 0;
    // The comparison yields a bool, so the sum counts the lines that mention this stick; 5 frames
    // over 2 axes must give 2 lines, not 10.
    for (auto& line : Log::recorded()) lines += line.find("Joystick 'playerjoystick': its") != std::string::npos;
    EXPECT_EQ(lines, 2) << "once for each axis";
    EXPECT_EQ(listener->moves.size(), 5u) << "its events go on";
}

TEST_F(JoystickTest, RetargetingTakesThePlayersCharacterControllerOrNone) {
    Joystick* j = stick("playerjoystick");
    // A controller left over from an earlier target must not stay: the robot has none at first, so
    // both axes drop it.
    auto* oldController = World::create("old")->addComponent<JoystickTestMover>();
    j->axisX.characterController = oldController;
    j->axisY.characterController = oldController;
    GameObject* robot = World::create("robot");
    robot->setTag("Player");
    frames(1);
    EXPECT_FALSE(j->axisX.characterController);
    EXPECT_FALSE(j->axisY.characterController);

    // Added after the robot became the target, so the stick must look for the controller again in
    // a later update, even when the player is the same.
    auto* controller = robot->addComponent<CharacterController>();
    frames(1);
    EXPECT_EQ(j->axisX.characterController.get(), static_cast<Component*>(controller));
    EXPECT_EQ(j->axisY.characterController.get(), static_cast<Component*>(controller));
}

// The player's own controller carries the stick's motion, so walls stop it.
TEST_F(JoystickTest, StickWalksThePlayerIntoAWallThroughItsController) {
    Joystick* j = stick("playerjoystick", JoystickInteraction::DirectControl);
    j->axisY.action = JoystickAction::LocalTranslate;
    j->axisY.axis = JoystickAxisDirection::Z;
    j->axisY.speed = 10;
    GameObject* wall = World::create("wall");
    // The wall is 1 thick and centred at z = 5, so its near face is at 4.5; less a capsule radius
    // of 0.5 the robot stops at 4.
    wall->setPosition({0, 1, 5});
    wall->addComponent<Collider>()->setSize({40, 2, 1});
    GameObject* robot = World::create("robot");
    robot->setTag("Player");
    robot->addComponent<CharacterController>()->setCenter({0, 1, 0});

    Joystick::hold("playerjoystick", {0, 1});
    frames(12);  // 1 unit a frame once the stick has found its player
    EXPECT_NEAR(robot->position().z, 5 - 0.5f - 0.5f, 0.05f);  // the wall's face less the capsule's radius
}

TEST_F(JoystickTest, HoldsFollowTheObjectName) {
    Joystick* j = stick("playerjoystick");
    Joystick::hold("player2joystick", {1, 1});
    // A hold under another stick's name does not reach this one. No frame is run in this test:
    // value() already reflects a hold as soon as it is set.
    EXPECT_EQ(j->value(), (Vec2{0, 0}));
    Joystick::hold("playerjoystick", {0.3f, 0});
    EXPECT_EQ(j->value(), (Vec2{0.3f, 0}));
    j->gameObject()->setActive(false);  // a hidden stick keeps its hold for when it is back
    j->gameObject()->setActive(true);
    EXPECT_EQ(j->value(), (Vec2{0.3f, 0}));
}

TEST_F(JoystickTest, KeysStandInForTheThumbOnlyWhereAsked) {
    Joystick* main = stick("playerjoystick");
    Joystick* second = stick("player2joystick");
    main->standIn = JoystickStandIn::MainStick;
    Input::main().setKey("d", true);
    Input::main().nextFrame();
    EXPECT_EQ(main->value(), (Vec2{1, 0}));
    EXPECT_EQ(second->value(), (Vec2{0, 0}));
    Joystick::hold("playerjoystick", {0, -1});  // a console hold wins over the keys
    EXPECT_EQ(main->value(), (Vec2{0, -1}));
    // Input::main() is shared by the whole process, so the key is let go for the tests that
    // follow.
    Input::main().setKey("d", false);
    Input::main().nextFrame();
}

TEST_F(JoystickTest, AxisSettingsAreReachableByName) {
    Joystick* j = stick("playerjoystick");
    const ClassInfo& cls = j->classInfo();
    std::string error;
    // The flat field names reach into the axis structs, and enum values travel as their names. A
    // name outside the enum, such as W for an axis, makes set() return false.
    ASSERT_TRUE(cls.field("yAction")->set(j, Value("LocalTranslate"), error)) << error;
    ASSERT_TRUE(cls.field("yAxis")->set(j, Value("Z"), error)) << error;
    ASSERT_TRUE(cls.field("ySpeed")->set(j, Value(30.0), error)) << error;
    EXPECT_EQ(j->axisY.action, JoystickAction::LocalTranslate);
    EXPECT_EQ(j->axisY.axis, JoystickAxisDirection::Z);
    EXPECT_EQ(j->axisY.speed, 30);
    EXPECT_EQ(cls.field("xAction")->get(j), Value("None"));
    EXPECT_FALSE(cls.field("yAxis")->set(j, Value("W"), error));
}

}  // namespace
}  // namespace mb
