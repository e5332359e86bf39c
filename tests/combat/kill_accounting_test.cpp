// Hit points by tag and what a kill leaves behind: one table of every tag (the hit points an
// enable gives, whether the kill counts, its log line, its wreck, destroyed or only switched
// off), the wreck's parts thrown loose, the player's death, and the traffic-car contact.
#include <gtest/gtest.h>

#include "combat/health/damage_manager.h"
#include "combat/health/damage_manager1.h"
#include "tests/combat/combat_fixture.h"
#include "platform/core/event_journal.h"

namespace combattest {
namespace {

struct TagCase {
    const char* tag;
    int hpAfterEnable;  // the designer set 250
    bool counts;
    const char* logLine;  // "" for none
    const char* wreck;    // "" for none
    bool switchedOff;     // by the kill accounting (a DamageManager leaves an unknown tag be)
    bool destroyed;
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << '"' << c.tag << '"'; }

class Tags : public CombatTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(Tags, HitPointsCountingLogWreckAndRemoval) {
    const TagCase& c = GetParam();
    GameObject* target = World::create("Target");
    target->setTag(c.tag);
    target->setPosition({10, 0, 5});
    target->setActive(false);
    auto* hp = target->addComponent<DamageManager>();
    hp->HP = 250;
    target->setActive(true);
    frames(1);
    EXPECT_EQ(hp->HP, c.hpAfterEnable);
    EXPECT_TRUE(hp->checkonetime);

    Log::clearRecorded();
    Ref<GameObject> alive(target);
    hp->ApplyDamage(hp->HP);  // exactly what is left: 0 counts as dead
    EXPECT_EQ(Zeb888RoboTransformControler::carshitcount, c.counts ? 1 : 0);
    EXPECT_FALSE(hp->checkonetime);
    EXPECT_EQ(!target->activeSelf(), c.switchedOff);
    for (const char* line : {"2", "dets", "3"})
        EXPECT_EQ(logCount(line), std::string(c.logLine) == line ? 1 : 0) << line;
    const bool explodes = *c.wreck != 0;
    EXPECT_EQ(rootsNamed("Boom").size(), explodes ? 1u : 0u);
    for (const char* wreck : {"CarWreck", "DroidWreck", "RobotWreck", "TankWreck"})
        EXPECT_EQ(!rootsNamed(wreck).empty(), std::string(c.wreck) == wreck) << wreck;
    // Nothing counts it twice: it ignores further hits.
    hp->ApplyDamage(50);
    EXPECT_EQ(Zeb888RoboTransformControler::carshitcount, c.counts ? 1 : 0);
    frames(1);
    EXPECT_EQ(!alive, c.destroyed);
}

INSTANTIATE_TEST_SUITE_P(EveryTag, Tags,
                         ::testing::Values(TagCase{"Enemy", 100, true, "2", "CarWreck", true, true},
                                           TagCase{"tank", 100, true, "dets", "DroidWreck", true, true},
                                           TagCase{"tank1", 250, true, "dets", "RobotWreck", true, true},
                                           TagCase{"tank2", 250, true, "dets", "TankWreck", true, true},
                                           TagCase{"tank3", 250, true, "dets", "RobotWreck", true, true},
                                           TagCase{"Enemy1", 250, true, "", "RobotWreck", true, true},
                                           TagCase{"TrafficCar1", 250, false, "3", "CarWreck", true, false},
                                           TagCase{"Untagged", 250, false, "", "", false, false}));

TEST_F(CombatTest, EveryWreckPartFallsApartAsItsOwnBodyAndGoesAfterThreeSeconds) {
    GameObject* car = World::create("Car");
    car->setTag("Enemy");
    car->setPosition({0, 0, 0});
    car->setEulerAngles({0, 90, 0});
    kills->show_damgaecar(car);
    // The root and its three parts, each a root now, each with a body thrown upward.
    std::vector<GameObject*> parts = rootsNamed("CarWreck");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0]->name, "CarWreck(Clone)");
    for (GameObject* p : parts) {
        EXPECT_EQ(p->parent(), nullptr);
        auto* body = p->getComponent<PhysicsBody>();
        ASSERT_NE(body, nullptr) << p->name;
    }
    // A part keeps its pose in the wreck: the wreck was turned like the car.
    EXPECT_NEAR(parts[2]->position().z, -1, 1e-4f);
    frames(2);
    for (GameObject* p : parts) {
        auto* body = p->getComponent<PhysicsBody>();
        EXPECT_GT(body->velocity().y, 15) << p->name;
        EXPECT_LE(std::abs(body->velocity().x), 10.01f);
    }
    std::vector<Ref<GameObject>> refs(parts.begin(), parts.end());
    frames(170);  // 2.87 s
    for (auto& r : refs) EXPECT_TRUE(r);
    frames(10);
    for (auto& r : refs) EXPECT_FALSE(r);
}

TEST_F(CombatTest, AMissingWreckOrExplosionSaysWhichTargetAndTheKillStillCounts) {
    kills->tankDummy = nullptr;
    kills->bulletCarExplosion = nullptr;
    GameObject* tank = World::create("Tank7");
    tank->setTag("tank2");
    kills->show_damgaecar(tank);
    EXPECT_EQ(Zeb888RoboTransformControler::carshitcount, 1);
    EXPECT_EQ(logCount("RocketColisionChecker: no wreck template for 'Tank7' (tag tank2)"), 1);
    EXPECT_EQ(logCount("RocketColisionChecker: no explosion template (bulletCarExplosion) for 'Tank7'"), 1);
}

TEST_F(CombatTest, RunningIntoATrafficCarBlowsItUpWithoutCounting) {
    // The object with the kill accounting gets a body and a collider, and drives into a car.
    auto* ground = World::create("Ground");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<Collider>()->setSize({100, 1, 100});
    controls->setPosition({0, 0.5f, 0});
    controls->addComponent<Collider>();
    auto* body = controls->addComponent<PhysicsBody>();
    GameObject* traffic = World::create("TrafficCar3");
    traffic->setTag("TrafficCar1");
    traffic->setPosition({0, 0.5f, 4});
    traffic->addComponent<Collider>();
    GameObject* other = World::create("Crate");
    other->setPosition({0, 0.5f, -4});
    other->addComponent<Collider>();
    body->setVelocity({0, 0, 10});
    frames(40);
    EXPECT_EQ(logCount("1"), 1);
    EXPECT_FALSE(traffic->activeSelf());
    EXPECT_EQ(rootsNamed("CarWreck").size(), 4u);
    EXPECT_EQ(Zeb888RoboTransformControler::carshitcount, 0);
    // The crate behind is no traffic car: touching it does nothing.
    body->setVelocity({0, 0, -10});
    frames(60);
    EXPECT_TRUE(other->activeSelf());
    EXPECT_EQ(logCount("1"), 1);
}

TEST_F(CombatTest, ThePlayersDeathFailsTheLevelAndRemovesTheFormLater) {
    GameObject* robot = World::create("robot");
    robot->setTag("Player");
    robot->setActive(false);
    auto* hp = robot->addComponent<DamageManager>();
    robot->setActive(true);
    frames(1);
    EXPECT_EQ(hp->HP, 3000);
    hp->ApplyDamage(2999);
    EXPECT_FALSE(failedPanel->activeSelf());
    Log::clearRecorded();
    hp->ApplyDamage(1);
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_EQ(logCount("misionfail"), 1);
    EXPECT_TRUE(hp->checkonetime) << "the player's death stays armed";
    // Another hit at exactly 0 fails again; one below 0 is ignored.
    hp->ApplyDamage(0);
    EXPECT_EQ(logCount("misionfail"), 2);
    hp->ApplyDamage(5);
    hp->ApplyDamage(5);
    EXPECT_EQ(logCount("misionfail"), 3);
    EXPECT_EQ(hp->HP, -5);
    EXPECT_EQ(Zeb888RoboTransformControler::carshitcount, 0);
    // The form goes 1.5 s of game time later (the failure dialog holds the time).
    Ref<GameObject> alive(robot);
    Time::setTimeScale(1);
    frames(85);
    EXPECT_TRUE(alive);
    frames(10);
    EXPECT_FALSE(alive);
}

TEST_F(CombatTest, HitSoundsArePickedFromTheListAndAnEmptyListStillTakesDamage) {
    GameObject* stone = World::create("Stone");
    stone->setTag("Enemy");
    auto* hp = stone->addComponent<DamageManager>();
    hp->ApplyDamage(10);
    EXPECT_EQ(hp->HP, 90);
    EXPECT_TRUE(EventJournal::soundsStarted().empty());
    auto clip = std::make_shared<AudioClip>("thud", 22050, 1, std::vector<std::int16_t>(100));
    hp->HitSound = {clip, clip};
    hp->ApplyDamage(10);
    ASSERT_EQ(EventJournal::soundsStarted().size(), 1u);
    EXPECT_EQ(EventJournal::soundsStarted()[0], "thud");
}

TEST_F(CombatTest, DamageManager1IsBackToAHundredAndArmedWhenReenabledAfterItsDeath) {
    GameObject* barrel = World::create("Barrel");
    barrel->setTag("tank1");
    barrel->setActive(false);
    auto* hp = barrel->addComponent<DamageManager1>();
    hp->HP = 400;
    barrel->setActive(true);
    frames(1);
    EXPECT_EQ(hp->HP, 100) << "whatever the tag";
    hp->ApplyDamage(100);
    EXPECT_FALSE(barrel->activeSelf()) << "switched off after its kill";
    EXPECT_EQ(Zeb888RoboTransformControler::carshitcount, 1);
    EXPECT_EQ(rootsNamed("RobotWreck").size(), 3u);
    // Its tag's row destroys it at the end of the frame; an untagged one stays, switched off.
    GameObject* prop = World::create("Prop");
    auto* propHp = prop->addComponent<DamageManager1>();
    propHp->ApplyDamage(150);
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_FALSE(propHp->checkonetime);
    prop->setActive(true);
    EXPECT_EQ(propHp->HP, 100);
    EXPECT_TRUE(propHp->checkonetime);
    EXPECT_EQ(Zeb888RoboTransformControler::carshitcount, 1);
}

}  // namespace
}  // namespace combattest
