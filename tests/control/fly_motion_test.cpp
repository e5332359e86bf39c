// The five fly-motion controllers: fixed steps per frame along the form's own axes while their
// class's flags are raised, each class with its own pair of flags.
#include <gtest/gtest.h>

#include <functional>

#include "control/bikefly_contrloler.h"
#include "control/carflycontroler.h"
#include "control/helicoptercontroler.h"
#include "control/plane_controler.h"
#include "control/roboflycontroler.h"
#include "platform/core/world_fixture.h"

namespace mb {
namespace {

using namespace coretest;

struct FlyClass {
    const char* name;
    std::function<Component*(GameObject*)> add;
    bool* forward;
    bool* climb;
    float forwardStep, climbStep;
};
void PrintTo(const FlyClass& c, std::ostream* out) { *out << c.name; }

template <class T>
std::function<Component*(GameObject*)> adder() {
    return [](GameObject* o) { return o->addComponent<T>(); };
}

const FlyClass kClasses[] = {
    {"BikeflyContrloler", adder<BikeflyContrloler>(), &BikeflyContrloler::bike_trans_check,
     &BikeflyContrloler::bike_trans_up_check, 0.7f, 0.3f},
    {"Carflycontroler", adder<Carflycontroler>(), &Carflycontroler::car_trans_check,
     &Carflycontroler::car_trans_up_check, 0.8f, 0.2f},
    {"Roboflycontroler", adder<Roboflycontroler>(), &Roboflycontroler::car_trans_check,
     &Roboflycontroler::car_trans_up_check, 0.001f, 0.2f},
    {"Helicoptercontroler", adder<Helicoptercontroler>(), &Helicoptercontroler::heli_trans_check,
     &Helicoptercontroler::heli_trans_up_check, 0.7f, 0.2f},
    {"PlaneControler", adder<PlaneControler>(), &PlaneControler::plane_trans_check,
     &PlaneControler::plane_trans_up_check, 1.0f, 0.2f},
};

class FlyMotion : public WorldTest, public ::testing::WithParamInterface<FlyClass> {
protected:
    void TearDown() override {
        for (const FlyClass& c : kClasses) *c.forward = *c.climb = false;
        Time::setTimeScale(1);
        WorldTest::TearDown();
    }
    // A form turned to face east and tipped nose-up a little, so that its own axes are not the world's.
    GameObject* form(const FlyClass& c) {
        GameObject* o = World::create(c.name);
        o->setPosition({10, 5, -3});
        o->setEulerAngles({-20, 90, 0});
        c.add(o);
        return o;
    }
};

TEST_P(FlyMotion, FixedStepsAlongItsOwnAxesWhileItsFlagsAreUp) {
    const FlyClass& c = GetParam();
    *c.forward = *c.climb = true;  // left over from an earlier level
    GameObject* o = form(c);
    frames(1);
    EXPECT_FALSE(*c.forward) << "starting clears the class's flags";
    EXPECT_FALSE(*c.climb);
    Vec3 start = o->position();
    Vec3 ahead = o->forward(), up = o->up();

    // Forward only: the same step a frame whatever the frame's length.
    *c.forward = true;
    frames(2, 1.0 / 30);
    frames(2, 1.0 / 120);
    EXPECT_LT(distance(o->position(), start + ahead * (4 * c.forwardStep)), 1e-4f);

    // Both: forward, then up, each frame.
    *c.climb = true;
    Vec3 before = o->position();
    frames(3);
    EXPECT_LT(distance(o->position(), before + (ahead * c.forwardStep + up * c.climbStep) * 3), 1e-4f);

    // Climb only; then nothing from the frame both are lowered on.
    *c.forward = false;
    before = o->position();
    frames(2);
    EXPECT_LT(distance(o->position(), before + up * (2 * c.climbStep)), 1e-4f);
    *c.climb = false;
    before = o->position();
    frames(3);
    EXPECT_EQ(o->position(), before);

    // A paused game holds a flying form.
    *c.forward = *c.climb = true;
    Time::setTimeScale(0);
    before = o->position();
    frames(3);
    EXPECT_EQ(o->position(), before);
}

TEST_P(FlyMotion, OtherClassesFlagsLeaveItAlone) {
    const FlyClass& c = GetParam();
    GameObject* o = form(c);
    frames(1);
    for (const FlyClass& other : kClasses)
        if (other.forward != c.forward) *other.forward = *other.climb = true;
    Vec3 before = o->position();
    frames(3);
    EXPECT_EQ(o->position(), before);
}

INSTANTIATE_TEST_SUITE_P(Classes, FlyMotion, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, EveryObjectOfAClassFliesWithItsFlags) {
    GameObject* a = World::create("plane");
    GameObject* b = World::create("plane copy");
    b->setPosition({0, 0, 50});
    a->addComponent<PlaneControler>();
    b->addComponent<PlaneControler>();
    frames(1);
    PlaneControler::plane_trans_check = true;
    frames(5);
    PlaneControler::plane_trans_check = false;
    EXPECT_NEAR(a->position().z, 5, 1e-4f);
    EXPECT_NEAR(b->position().z, 55, 1e-4f);
}

}  // namespace
}  // namespace mb
