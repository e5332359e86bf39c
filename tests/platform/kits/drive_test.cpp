// The car and motorbike drive controllers on a flat straight road: how they feel (from rest to
// speed, stopping, a full-lock curve at speed), the nitro, walls, and bad scene data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/world_fixture.h"
#include "platform/kits/car_controller.h"
#include "platform/kits/motorbike_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"

namespace mb {
namespace {

using namespace coretest;

constexpr double kFrame = 1.0 / 60;

// The collider's centre is an offset from the object's origin, so the position can stay at ground
// level. The car's box, 1.9 high and centred 1.6 up, spans 0.65 to 2.55 above its origin and
// clears the road.
GameObject* solid(const std::string& name, Vec3 position, Vec3 size, Vec3 center = {}) {
    GameObject* o = World::create(name);
    o->setPosition(position);
    auto* c = o->addComponent<Collider>();
    c->setSize(size);
    c->setCenter(center);
    return o;
}

GameObject* child(GameObject* parent, const std::string& name, Vec3 local) {
    GameObject* o = World::create(name);
    o->setParent(parent, false);
    o->setLocalPosition(local);
    return o;
}

// The shape of the level's car-like form: a 1200 kg armoured car on four 1.2 m wheels.
DriveController* makeCar(Vec3 at = {}) {
    // The wheel centres sit 0.6 up, the radius of a 1.2 m wheel, so the tyres' lowest points are
    // level with the car's origin.
    GameObject* car = solid("car", at, {2.8f, 1.9f, 6}, {0, 1.6f, 0});
    car->addComponent<PhysicsBody>()->setMass(1200);
    auto* drive = car->addComponent<CarController>();
    drive->frontLeftWheel = child(car, "WheelFrontL", {-1.32f, 0.6f, 1.9f});
    drive->frontRightWheel = child(car, "WheelFrontR", {1.32f, 0.6f, 1.9f});
    drive->rearLeftWheel = child(car, "WheelBackL", {-1.32f, 0.6f, -1.9f});
    drive->rearRightWheel = child(car, "WheelBackR", {1.32f, 0.6f, -1.9f});
    return drive;
}

// The level's bike: 250 kg with its rider, wheels of 0.9 m under the leaning frame.
DriveController* makeBike(Vec3 at = {}) {
    GameObject* bike = solid("bike", at, {0.7f, 1.5f, 2.2f}, {0, 1.25f, 0});
    bike->addComponent<PhysicsBody>()->setMass(250);
    auto* drive = bike->addComponent<MotorbikeController>();
    // The wheels hang on the lean object, which sits at the bike's origin. With centres at 0.45
    // and a radius of 0.45, the tyres' lowest points are at that height, so a roll of the lean
    // object pivots where they meet the road.
    GameObject* lean = child(bike, "Lean", {});
    drive->leanPivot = lean;
    drive->frontWheel = child(lean, "WheelFront", {0, 0.45f, 0.9f});
    drive->rearWheel = child(lean, "WheelBack", {0, 0.45f, -0.85f});
    drive->wheelRadius = 0.45f;
    drive->engineForce = 1800;
    drive->brakeForce = 3600;
    drive->grip = 1.5f;
    drive->pitchInfluence = 0.4f;
    drive->reverseForce = 900;
    drive->suspensionSpring = 9000;
    drive->suspensionDamper = 900;
    drive->lateralStiffness = 0.5f;
    drive->rollInfluence = 0;
    return drive;
}

struct Vehicle {
    const char* name;
    std::function<DriveController*(Vec3)> make;
};
void PrintTo(const Vehicle& v, std::ostream* out) { *out << v.name; }

class Drive : public WorldTest, public ::testing::WithParamInterface<Vehicle> {
protected:
    // The road's box is centred at z = 900 and 2000 long, so it runs from z = -100 to 1900. The
    // 100 units behind the start are what the reversing test drives on.
    void SetUp() override {
        WorldTest::SetUp();
        // A flat road, 40 wide and 2 km long, its top at y = 0.
        solid("road", {0, -1, 900}, {400, 2, 2000});
    }
    static float speed(const DriveController* d) { return d->gameObject()->getComponent<PhysicsBody>()->velocity().magnitude(); }
    // The cosine of the tilt from vertical: 1 is upright, 0.8 is about 37 degrees, 0 is lying
    // flat.
    static float uprightness(const DriveController* d) { return dot(d->gameObject()->up(), Vec3::up()); }
    // Runs frames until `done` or `seconds` pass; the seconds it took (or more than `seconds`).
    static double until(double seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
        double t = 0;
        // The condition is tested before each frame, so one that already holds returns 0 without
        // running any. On a timeout t has passed the limit, which makes a bound such as toSpeed <=
        // 5 fail.
        while (t <= seconds && !done()) {
            frames(1, kFrame);
            if (each) each();
            t += kFrame;
        }
        return t;
    }
};

TEST_P(Drive, FromRestToSpeedStopsShortAndTakesAFullLockCurveUpright) {
    DriveController* d = GetParam().make({0, 0.4f, 0});
    GameObject* v = d->gameObject();
    frames(120, kFrame);  // settles on its springs
    ASSERT_EQ(d->wheelsOnGround(), GetParam().name == std::string("car") ? 4 : 2);
    ASSERT_LT(speed(d), 0.1f);
    ASSERT_GT(uprightness(d), 0.999f);

    d->holdGas = true;
    double toSpeed = until(8, [&] { return speed(d) >= 25; });
    EXPECT_LE(toSpeed, 5.0) << "0 to 25 m/s";
    EXPECT_NEAR(d->currentSpeed, speed(d) * 3.6f, 1.0f) << "km/h along the heading";
    EXPECT_LT(std::fabs(v->position().x), 1.0f) << "a straight line";

    d->holdGas = false;
    d->holdBrake = true;
    float from = v->position().z;
    // A held brake turns into reverse at a standstill, so the run ends just above zero speed and
    // the brake is released before the vehicle can back away.
    until(8, [&] { return speed(d) < 0.3f; });
    EXPECT_LE(v->position().z - from, 35.0f) << "stopping from 25 m/s";
    d->holdBrake = false;

    // Full lock at 15 m/s: a curve to the right, on its wheels all the way round.
    d->holdGas = true;
    until(8, [&] { return speed(d) >= 15; });
    d->holdGas = false;
    d->holdRight = true;
    float startYaw = v->eulerAngles().y;
    float lowest = 1, turned = 0, leanSeen = 0;
    // The condition is always false, so the full 3 s run. lowest and leanSeen keep the extremes
    // over the curve, while turned keeps the latest heading, compared with the start.
    until(3, [] { return false; }, [&] {
        lowest = std::min(lowest, uprightness(d));
        turned = deltaAngle(startYaw, v->eulerAngles().y);
        if (auto* bike = dynamic_cast<MotorbikeController*>(d)) leanSeen = std::max(leanSeen, bike->lean());
        d->holdGas = speed(d) < 15;  // holds the speed through the curve
    });
    EXPECT_GT(lowest, 0.8f) << "never tips past 37 degrees";
    EXPECT_GT(std::fabs(turned), 45.0f) << "it turns";
    EXPECT_GT(turned, 0.0f) << "to the right";
    // 15 m/s is 54 km/h, where the car's limit is 35 - 27 * 54 / 120, about 22.9 degrees instead
    // of 35.
    EXPECT_LT(d->steer(), d->steerAngle) << "the lock narrows with speed";
    if (dynamic_cast<MotorbikeController*>(d)) {
        EXPECT_GT(leanSeen, 15.0f) << "the bike leans into the curve";
    }
}

TEST_P(Drive, BrakeAtAStandstillReversesUpToTheReverseSpeed) {
    DriveController* d = GetParam().make({0, 0.4f, 0});
    frames(60, kFrame);
    d->holdBrake = true;
    frames(600, kFrame);
    EXPECT_LT(d->currentSpeed, -5.0f);
    EXPECT_GE(d->currentSpeed, -d->maxReverseSpeed - 1);
    EXPECT_LT(d->gameObject()->position().z, -10.0f);
}

TEST_P(Drive, NitroBoostsWhileItsTankLastsAndRefillsAtRest) {
    // Both vehicles run in the same frames, 20 units apart, so the nitro is the one difference in
    // how they are driven.
    DriveController* plain = GetParam().make({-10, 0.4f, 0});
    DriveController* boosted = GetParam().make({10, 0.4f, 0});
    int heldFrames = 0;
    boosted->onNitro.addListener([&] { ++heldFrames; });
    frames(60, kFrame);
    plain->holdGas = boosted->holdGas = boosted->holdNitro = true;
    frames(120, kFrame);
    EXPECT_GT(speed(boosted), speed(plain) * 1.15f);
    EXPECT_TRUE(boosted->nitroOn());
    // The tank is a fraction that starts at 1 and loses nitroDrain a second; 120 frames are 2 s.
    EXPECT_NEAR(boosted->nitro, 1 - 2 * boosted->nitroDrain, 0.02f);
    EXPECT_EQ(heldFrames, 120) << "once a frame while held";

    frames(240, kFrame);  // the tank runs dry: the boost ends, the calls go on
    EXPECT_FLOAT_EQ(boosted->nitro, 0);
    EXPECT_FALSE(boosted->nitroOn());
    EXPECT_EQ(heldFrames, 360);

    boosted->holdNitro = false;
    // The gas is still held here: letting go of the nitro is enough to refill. 300 frames are 5 s
    // from an empty tank.
    frames(300, kFrame);
    EXPECT_NEAR(boosted->nitro, 5 * boosted->nitroRefill, 0.02f);
    EXPECT_EQ(heldFrames, 360);
}

TEST_P(Drive, AWallStopsIt) {
    DriveController* d = GetParam().make({0, 0.4f, 0});
    // The building's near face is at z = 120 - 10 = 110. The position tested is the vehicle's
    // origin, which stays behind its nose.
    solid("building", {0, 0, 120}, {40, 20, 20}, {0, 10, 0});
    d->holdGas = d->holdNitro = true;
    frames(60 * 10, kFrame);
    EXPECT_LT(d->gameObject()->position().z, 110.0f);
}

TEST_P(Drive, WithoutControlThePedalsAreLetGo) {
    DriveController* d = GetParam().make({0, 0.4f, 0});
    frames(60, kFrame);
    d->canControl = false;
    d->holdGas = d->holdRight = true;
    frames(120, kFrame);
    EXPECT_LT(speed(d), 0.2f);
    EXPECT_FLOAT_EQ(d->steer(), 0);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Drive,
                         ::testing::Values(Vehicle{"car", makeCar}, Vehicle{"bike", makeBike}),
                         [](const auto& info) { return std::string(info.param.name); });

class DriveSetup : public WorldTest {};

TEST_F(DriveSetup, TheLockNarrowsFromRestToTheHighSpeed) {
    DriveController* car = makeCar();
    // The points fit a straight line from 35 degrees at rest to 8 at 120 km/h: at 60 it is 35 - 27
    // / 2 = 21.5. Reverse speeds count by their size, and beyond 120 the limit stays at 8.
    struct {
        float kmh, lock;
    } cases[] = {{0, 35}, {60, 21.5f}, {-60, 21.5f}, {120, 8}, {200, 8}};
    for (auto& c : cases) EXPECT_FLOAT_EQ(car->steerLimit(c.kmh), c.lock) << c.kmh << " km/h";
}

TEST_F(DriveSetup, AVehicleWithoutABodyOrAWheelSaysSoAndStaysStill) {
    solid("road", {0, -1, 0}, {40, 2, 200});
    DriveController* noWheel = makeCar({-10, 0.4f, 0});
    static_cast<CarController*>(noWheel)->rearRightWheel = nullptr;
    GameObject* bare = World::create("bike");
    bare->setPosition({10, 2, 0});
    auto* noBody = bare->addComponent<MotorbikeController>();
    noBody->frontWheel = child(bare, "WheelFront", {0, 0.45f, 0.9f});
    noBody->rearWheel = child(bare, "WheelBack", {0, 0.45f, -0.85f});
    noWheel->holdGas = noBody->holdGas = true;
    frames(120, kFrame);
    EXPECT_TRUE(logContains("CarController on 'car': rearRightWheel is not set"));
    EXPECT_TRUE(logContains("MotorbikeController on 'bike': no PhysicsBody on the object"));
    // The car has a body and may shift a little as it settles, so its tolerance is wider than that
    // of the bodiless bike.
    EXPECT_NEAR(noWheel->gameObject()->position().z, 0, 0.05f);
    EXPECT_NEAR(bare->position().z, 0, 1e-5f);
}

}  // namespace
}  // namespace mb
