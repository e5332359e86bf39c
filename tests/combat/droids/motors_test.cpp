// The droid motors' arithmetic, one physics step (0.02 s) at a time: the velocity a step adds,
// what gravity leaves alone, turning toward the facing direction, and what stops them.
#include "combat/demo/demo_motor.h"
#include "combat/droids/free_movement_motor.h"
#include "combat/droids/hover_movement_motor.h"
#include "combat/droids/wheeler_movement_motor.h"
#include "droid_fixture.h"
#include "platform/core/lifecycle.h"

using namespace mb;
using namespace droidtest;

using Motors = DroidTest;

// Each step pulls the velocity toward movementDirection × walkingSpeed by the fraction
// walkingSnappyness × 0.02 of the gap, whatever the mass; with gravity it leaves the fall alone.
TEST_F(Motors, FreeMotorClosesTheGapBySnappynessPerStepWhateverTheMass) {
    struct Case {
        const char* name;
        float mass;
        bool gravity;
        float snappyness;
        Vec3 direction;
        Vec3 afterOne, afterTwo;
    } cases[] = {
        {"light, one step to full speed", 1, false, 50, {1, 0, 0}, {5, 0, 0}, {5, 0, 0}},
        {"heavy, the same", 100, false, 50, {1, 0, 0}, {5, 0, 0}, {5, 0, 0}},
        {"soft: a fifth of the gap a step", 10, false, 10, {0, 0, 1}, {0, 0, 1}, {0, 0, 1.8f}},
        {"no gravity: climbs", 10, false, 10, {0, 1, 0}, {0, 1, 0}, {0, 1.8f, 0}},
        {"gravity: falls as it would", 10, true, 10, {0, 1, 0}, {0, -0.196f, 0}, {0, -0.392f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lifecycle::reset();
        auto* motor = droid<FreeMovementMotor>({0, 10, 0}, c.gravity, c.mass);
        motor->walkingSnappyness = c.snappyness;
        makeReady();
        motor->movementDirection = c.direction;
        steps(1);
        EXPECT_LT((body->velocity() - c.afterOne).magnitude(), 2e-3f);
        steps(1);
        EXPECT_LT((body->velocity() - c.afterTwo).magnitude(), 2e-3f);
    }
}

TEST_F(Motors, FreeMotorWaitsForTheDroidToBeReady) {
    auto* motor = droid<FreeMovementMotor>({0, 10, 0});
    motor->movementDirection = {1, 0, 0};
    steps(5);
    EXPECT_FALSE(brain->IsReady());
    EXPECT_EQ(body->velocity(), Vec3::zero());
}

// The turn: angular velocity about up = the signed yaw (degrees) to the facing direction ×
// turningSmoothing; the droid ends up facing that way, on whichever side it lies.
TEST_F(Motors, FreeMotorTurnsTowardTheFacingDirectionFromEitherSide) {
    for (Vec3 facing : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}}) {
        SCOPED_TRACE(facing.x);
        Lifecycle::reset();
        auto* motor = droid<FreeMovementMotor>({0, 10, 0});
        motor->turningSmoothing = 0.03f;  // slow enough to stay under the body's spin limit
        makeReady();
        motor->facingDirection = facing;
        steps(1);
        EXPECT_NEAR(body->angularVelocity().y, facing.x * 90 * 0.03f, 0.01f);  // less the angular drag
        steps(300);
        EXPECT_LT(angle(root->forward(), facing), 1.0f);
        // with nothing to face (and no movement) the spin stops
        motor->facingDirection = Vec3::zero();
        steps(1);
        EXPECT_EQ(body->angularVelocity(), Vec3::zero());
    }
}

// A droid spinning at 3 rad/s or more is not pushed while stopOnTurning holds.
TEST_F(Motors, StopOnTurningHoldsThePushWhileTheDroidSpinsFast) {
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        Lifecycle::reset();
        auto* motor = droid<FreeMovementMotor>({0, 10, 0});
        motor->walkingSnappyness = 10;
        motor->stopOnTurning = stop;
        makeReady();
        // 90 degrees to turn: after the first step it spins at 27 rad/s (the body caps it at 7)
        motor->movementDirection = {0, 0, 1};
        motor->facingDirection = {1, 0, 0};
        steps(2);
        EXPECT_NEAR(body->velocity().z, stop ? 1.0f : 1.8f, 2e-3f);
    }
}

TEST_F(Motors, DisablingAMotorStopsTheDroid) {
    auto* motor = droid<FreeMovementMotor>({0, 10, 0});
    makeReady();
    motor->movementDirection = {1, 0, 0};
    motor->facingDirection = {1, 0, 1};
    steps(3);
    ASSERT_GT(body->velocity().magnitude(), 1);
    motor->setEnabled(false);
    EXPECT_EQ(body->velocity(), Vec3::zero());
    EXPECT_EQ(body->angularVelocity(), Vec3::zero());
}

// The test player's motor: the same pull without any readiness, and never a turn.
TEST_F(Motors, DemoMotorPullsWithoutWaitingAndNeverTurns) {
    GameObject* player = make("Player", {0, 10, 0}, "Player");
    auto* b = player->addComponent<PhysicsBody>();
    b->setUseGravity(false);
    box(player, {1, 2, 1});
    auto* motor = player->addComponent<DemoMotor>();
    motor->walkingSnappyness = 10;
    motor->movementDirection = {1, 0, 0};
    motor->facingDirection = {0, 0, -1};
    steps(2);
    EXPECT_NEAR(b->velocity().x, 1.8f, 2e-3f);
    EXPECT_EQ(b->angularVelocity(), Vec3::zero());
}

// The hover: ground within hoverHeight below adds up × 0.02 × flyingSpeed to the wanted velocity;
// the gap closes by flyingSnappyness × 0.02 a step; touching the ground bounces it up by 1 a step.
TEST_F(Motors, HoverMotorLiftsNearTheGroundAndBouncesOffIt) {
    struct Case {
        const char* name;
        float height;  // of the droid's middle above the floor
        Vec3 direction;
        float velocityY;
    } cases[] = {
        {"high above: holds", 3.0f, {0, 0, 0}, 0},
        {"within hoverHeight: lifted", 1.0f, {0, 0, 0}, 0.1f * 2 * 0.02f},
        {"within, flying down at 1", 1.0f, {0, -0.2f, 0}, (0.1f - 1) * 2 * 0.02f},
        {"on the ground: bounced", 0.5f, {0, 0, 0}, 0.1f * 2 * 0.02f + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lifecycle::reset();
        floor();
        auto* motor = droid<HoverMovementMotor>({0, c.height, 0});
        makeReady();
        steps(1);  // the ground contact, if any, begins
        body->setVelocity(Vec3::zero());
        motor->movementDirection = c.direction;
        steps(1);
        EXPECT_NEAR(body->velocity().y, c.velocityY, 2e-3f);
    }
}

// Wheels roll by the ground covered along the droid's forward axis × wheelMoveSpeed, backward
// when it backs up, and turn against each other by its turn × wheelTurnSpeed.
TEST_F(Motors, WheelsRollWithTheGroundCoveredAndCounterTurnWhenItTurns) {
    auto* motor = droid<WheelerMovementMotor>({0, 10, 0});
    GameObject* left = World::create("WheelL");
    GameObject* right = World::create("WheelR");
    left->setParent(root, false);
    right->setParent(root, false);
    motor->leftWheel = left;
    motor->rightWheel = right;
    motor->wheelMoveSpeed = 10;
    motor->wheelTurnSpeed = 2;
    makeReady();
    auto pitch = [](GameObject* w) { return deltaAngle(0, w->localEulerAngles().x); };

    root->setPosition(root->position() + Vec3{0, 0, 2});  // 2 forward: 20 degrees each
    Engine::frame(0);
    EXPECT_NEAR(pitch(left), 20, 0.1f);
    EXPECT_NEAR(pitch(right), 20, 0.1f);
    root->setPosition(root->position() + Vec3{0, 0, -1});  // 1 back: 10 back each
    Engine::frame(0);
    EXPECT_NEAR(pitch(left), 10, 0.1f);
    EXPECT_NEAR(pitch(right), 10, 0.1f);
    root->setEulerAngles({0, 5, 0});  // a turn of 5: the left wheel +10, the right -10
    Engine::frame(0);
    EXPECT_NEAR(pitch(left), 20, 0.1f);
    EXPECT_NEAR(pitch(right), 0, 0.1f);
}
