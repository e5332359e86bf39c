// The health display and its link to the player's form, an explosion's damage, the path
// shooters' aim and stops, the shooters' health, the spawner, the slow bullet and the tutorial's
// trigger.
#include <gtest/gtest.h>

#include "combat/droids/i_health.h"
#include "combat/health/damage_manager.h"
#include "combat/health/explosion_damage.h"
#include "combat/health/player_health.h"
#include "combat/health/player_health_link.h"
#include "combat/kills/bullet.h"
#include "combat/kills/enemy_shoot1.h"
#include "combat/kills/enemy_shoot2.h"
#include "combat/kills/ontrigger_demo.h"
#include "combat/kills/shooter_health.h"
#include "combat/kills/spawner.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/kits/path_follower.h"
#include "platform/kits/waypoint_path.h"
#include "platform/ui/image.h"
#include "tests/combat/combat_fixture.h"

namespace combattest {

// A health that takes damage records, as a droid's does.
struct HealthProbe : Component, IHealth {
    MB_CLASS(HealthProbe, Component)
public:
    int blows = 0;
    float taken = 0;
    DamageType last = DamageType::None;
    bool Dead() const override { return false; }
    void setDead(bool) override {}
    // Tallies the records: the count tells one blow from two, the sum gives the strength, and the
    // last type tells what kind of damage it was. It keeps no hit points and Dead() stays false,
    // so it goes on counting however much it takes.
    void OnDamage(DamageInfo& info) override {
        ++blows;
        taken += info.amount;
        last = info.type;
    }
};
MB_REGISTER(HealthProbe) {}

namespace {

// Every scene object of these tests starts here, as a root. The tag is in place before any
// component is added, which matters for components that read it when they are enabled.
GameObject* at(const std::string& name, Vec3 position, const std::string& tag = "Untagged") {
    GameObject* o = World::create(name);
    o->setPosition(position);
    o->setTag(tag);
    return o;
}

TEST_F(CombatTest, TheHealthBarReadsOutOfAHundredAndTheDeathEffectPlaysOnce) {
    GameObject* hud = at("Health", {3, 0, 4});
    auto* bar = at("Bar", {})->addComponent<ui::Image>();
    auto* effect = keep(wreckTemplate("DeathBurst", 0));
    auto* health = hud->addComponent<PlayerHealth>();
    // Set above 100 on purpose: the current health starts from this value, while the bar still
    // divides by 100.
    health->maxHealth = 200;
    health->healthProgress = bar;
    health->particles = effect;
    frames(1);
    EXPECT_FLOAT_EQ(health->currentHealth, 200);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1) << "full from 100 up";
    health->currentHealth = 50;
    frames(1);
    // 50 / 100 = 0.5. Were the bar a share of maxHealth, it would read 50 / 200 = 0.25.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
    EXPECT_FALSE(health->playerDead);
    health->currentHealth = 0;
    // Half a second at zero, so an effect started on each frame would leave 30 copies instead of
    // one.
    frames(30);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
    EXPECT_TRUE(health->playerDead);
    ASSERT_EQ(rootsNamed("DeathBurst").size(), 1u) << "once, however long it stays at 0";
    EXPECT_EQ(rootsNamed("DeathBurst")[0]->position(), (Vec3{3, 0, 4}));
}

TEST_F(CombatTest, TheLinkShowsTheCurrentFormsHitPointsWhereTheFormIs) {
    auto* controller = controls->addComponent<Zeb888RoboTransformControler>();
    GameObject* robot = at("robot", {}, "Player");
    // The form is off while its manager is added, so the enable comes with setActive(true) and
    // finds the tag and the component in place. That enable gives a Player 3000 hit points.
    robot->setActive(false);
    auto* hp = robot->addComponent<DamageManager>();
    robot->setActive(true);
    GameObject* bike = at("bike", {40, 0, 2}, "Player");
    bike->setActive(false);
    auto* bikeHp = bike->addComponent<DamageManager>();
    bike->setActive(true);
    controller->players = {robot, bike};
    frames(1);
    GameObject* hud = at("Health", {});
    auto* health = hud->addComponent<PlayerHealth>();
    hud->addComponent<PlayerHealthLink>();
    frames(2);
    EXPECT_FLOAT_EQ(health->currentHealth, 100);
    hp->ApplyDamage(750);
    frames(1);
    // The display is in percent of the form's full hit points: 3000 - 750 = 2250, and 2250 / 3000
    // is 75.
    EXPECT_FLOAT_EQ(health->currentHealth, 75);
    // Another form: its own hit points, and the display moves there.
    bikeHp->ApplyDamage(3000);
    controller->current_obj = bike;
    frames(2);
    EXPECT_FLOAT_EQ(health->currentHealth, 0);
    // The display was created at the origin, so standing at {40, 0, 2} shows that it followed the
    // change of form.
    EXPECT_EQ(hud->position(), bike->position());
    EXPECT_TRUE(health->playerDead);
}

TEST_F(CombatTest, AnExplosionDamagesEachManagerInItsRadiusOnce) {
    // Builds a target with two colliders, so one blast can meet the same manager twice. The tag
    // tank1 is one whose enable leaves HP as it was set, so the 500 holds.
    auto target = [&](const std::string& name, Vec3 where) {
        GameObject* o = at(name, where, "tank1");
        o->addComponent<Collider>();
        auto* s = o->addComponent<Collider>();
        s->setShape(ColliderShape::Sphere);
        auto* hp = o->addComponent<DamageManager>();
        hp->HP = 500;
        return hp;
    };
    DamageManager* near = target("Near", {2, 0, 0});
    DamageManager* far = target("Far", {9, 0, 0});
    frames(1);
    GameObject* blast = World::create("Blast");
    // The damage is dealt when the blast is switched on, so radius and amount must be set while it
    // is still off.
    blast->setActive(false);
    auto* damage = blast->addComponent<ExplosionDamage>();
    damage->radius = 4;
    damage->amount = 120;
    blast->setActive(true);
    // 500 - 120 = 380; a hit for each collider would leave 260. No frame runs before this check,
    // so the damage has to be done within setActive itself.
    EXPECT_EQ(near->HP, 380) << "two colliders, one hit";
    EXPECT_EQ(far->HP, 500);
    // Each appearance is a new blast.
    blast->setActive(false);
    blast->setActive(true);
    // 380 - 120 = 260: the record of who was already hit does not carry over from one appearance
    // to the next.
    EXPECT_EQ(near->HP, 260);

    // A health that takes records gets one, of an explosion; its hit points are left to it.
    DamageManager* droidHp = target("Droid", {-2, 0, 0});
    auto* health = droidHp->gameObject()->addComponent<HealthProbe>();
    frames(1);
    blast->setActive(false);
    blast->setActive(true);
    EXPECT_EQ(health->blows, 1);
    EXPECT_FLOAT_EQ(health->taken, 120);
    EXPECT_EQ(health->last, DamageType::Explosion);
    // The manager on the same object is passed over once a health takes the record; otherwise the
    // target would lose the 120 in both places.
    EXPECT_EQ(droidHp->HP, 500);
}

// --- shooters on paths ---

class Shooters : public CombatTest {
protected:
    // A straight path of two points, at z 0 and z 100. The three targets start beyond its end, and
    // each test moves them to the distances it needs.
    void SetUp() override {
        CombatTest::SetUp();
        GameObject* path = World::create("Path");
        for (int i = 0; i < 2; ++i) {
            GameObject* p = at("P" + std::to_string(i), {0, 0, i * 100.0f});
            p->setParent(path);
        }
        way = path->addComponent<WaypointPath>();
        robot = at("robot", {0, 0, 150}, "Player");
        car = at("car", {0, 0, 500}, "Player");
        bike = at("bike", {0, 0, 500}, "Player");
    }
    // Makes a shooter that moves along the path, with a gun as its child three units above.
    // Besides the enemy it hands back the follower through the reference and the gun through the
    // fixture's field, so a second call in one test would overwrite the gun of the first.
    GameObject* enemy(Vec3 at_, PathFollower*& follow) {
        GameObject* e = at("Enemy", at_, "tank1");
        follow = e->addComponent<PathFollower>();
        follow->path = way;
        follow->speed = 2;
        follow->startAtPoint = false;
        GameObject* gunPart = at("Gun", at_ + Vec3{0, 3, 0});
        gunPart->setParent(e);
        gun = gunPart;
        return e;
    }
    WaypointPath* way = nullptr;
    GameObject *robot = nullptr, *car = nullptr, *bike = nullptr, *gun = nullptr;
};

bool facesPoint(const GameObject& o, Vec3 point) {
    Vec3 to = point - o.position();
    return dot(o.forward(), to.normalized()) > 0.999f;
}

TEST_F(Shooters, EnemyShoot1TracksAFarRobotWhileMovingAndStopsWithAllThreeClose) {
    PathFollower* follow = nullptr;
    GameObject* e = enemy({0, 0, 50}, follow);
    auto* shooter = e->addComponent<EnemyShoot1>();
    shooter->Target = {robot, car, bike};
    shooter->shoot = gun;
    frames(2);
    // From the enemy near {0, 0, 50} this is 60 across and 80 along, which makes the 100.
    robot->setPosition({60, 0, 130});  // 100 away: tracked, not stopped
    frames(5);
    EXPECT_TRUE(facesPoint(*gun, robot->position()));
    EXPECT_TRUE(follow->isMoving());
    // The robot away (inactive), the car near: the gun turns to the car, still moving.
    robot->setActive(false);
    // Offsets are taken from the enemy's position at this moment, because it has been moving along
    // the path since the start.
    car->setPosition(e->position() + Vec3{10, 0, 0});
    frames(2);
    EXPECT_TRUE(facesPoint(*gun, car->position()));
    EXPECT_TRUE(follow->isMoving());
    // All three within 20: it stops and aims at the robot.
    robot->setActive(true);
    // 12 across and 12 along is about 17 away, inside the 20 for all three.
    for (GameObject* t : {robot, car, bike}) t->setPosition(e->position() + Vec3{12, 0, 12});
    frames(2);
    EXPECT_TRUE(follow->isPaused());
    EXPECT_TRUE(facesPoint(*gun, robot->position()));
    // One goes beyond 30: it moves on.
    bike->setPosition(e->position() + Vec3{0, 0, 80});
    frames(2);
    EXPECT_TRUE(follow->isMoving());
}

TEST_F(Shooters, EnemyShoot2TurnsItselfToTheFirstCloseTargetAndNeverStops) {
    PathFollower* follow = nullptr;
    GameObject* e = enemy({0, 0, 50}, follow);
    // With the path no longer turning the enemy, its heading comes from the shooter alone.
    follow->orientToPath = false;
    auto* shooter = e->addComponent<EnemyShoot2>();
    shooter->Target = {robot, car, bike};
    shooter->shoot = gun;
    for (GameObject* t : {robot, car, bike}) t->setPosition(e->position() + Vec3{10, 0, 10});
    // The bike is about 11 away and the car about 14, so facing the car shows that the order in
    // Target decides, not the distance.
    bike->setPosition(e->position() + Vec3{-10, 0, 5});
    robot->setActive(false);  // the first that is close and active: the car
    frames(3);
    EXPECT_TRUE(facesPoint(*e, car->position()));
    EXPECT_TRUE(follow->isMoving());
}

TEST_F(Shooters, DyingTakesTheGunAtOnceAndTheEnemyFiveSecondsLater) {
    PathFollower* follow = nullptr;
    GameObject* e = enemy({0, 0, 50}, follow);
    auto* shooter = e->addComponent<EnemyShoot1>();
    shooter->shoot = gun;
    // A Ref turns false once its object is destroyed, so it can be asked safely afterwards, where
    // the raw pointers could not.
    Ref<GameObject> gunAlive(gun), enemyAlive(e);
    shooter->Die();
    frames(1);
    EXPECT_FALSE(gunAlive);
    // 291 frames since Die() are 4.85 s, just short of the five seconds; the 15 that follow bring
    // it to 5.1 s.
    frames(290);
    EXPECT_TRUE(enemyAlive);
    frames(15);
    EXPECT_FALSE(enemyAlive);
}

TEST_F(Shooters, TheRobotsHandKillsAShooterWithAnEmptyBarOnce) {
    PathFollower* follow = nullptr;
    GameObject* e = enemy({0, 0, 50}, follow);
    auto* shooter = e->addComponent<EnemyShoot1>();
    shooter->shoot = gun;
    auto* trigger = e->addComponent<Collider>();
    trigger->setTrigger(true);
    trigger->setSize({4, 4, 4});
    auto* bar = at("Bar", {})->addComponent<ui::Image>();
    auto* health = e->addComponent<ShooterHealth>();
    health->HealthBar = bar->gameObject();
    GameObject* hand = at("Hand", {0, 0, 200}, "PlayerHand");
    hand->addComponent<Collider>();
    // Without gravity the hand stays where the test puts it instead of falling out of the trigger.
    // The same goes for the foot.
    hand->addComponent<PhysicsBody>()->setUseGravity(false);
    GameObject* foot = at("Foot", {0, 0, 200}, "Player");
    foot->addComponent<Collider>();
    foot->addComponent<PhysicsBody>()->setUseGravity(false);
    // The shooter must stand still, or it would carry its trigger away from the hand between the
    // steps below.
    follow->speed = 0;
    frames(2);
    Ref<GameObject> gunAlive(gun);

    // With health left, the hand only leaves a line; another tag not even that.
    foot->setPosition(e->position());
    hand->setPosition(e->position());
    frames(3);
    // One line after three frames inside: the entry is reported, not the stay. The count goes by
    // whole lines, since the next check finds none for the shorter text.
    EXPECT_EQ(logCount("Collider:PlayerHand"), 1);
    EXPECT_EQ(logCount("Collider:Player"), 0);
    EXPECT_TRUE(gunAlive);
    // Empty, the next touch kills it, and only once: the health component goes with it.
    bar->setFillAmount(0);
    // Only an entry counts, so the hand has to leave and be seen outside for some frames before it
    // can touch again.
    hand->setPosition({0, 0, 200});
    frames(3);
    hand->setPosition(e->position());
    frames(3);
    EXPECT_FALSE(gunAlive);
    // The enemy itself stays for five seconds after its death, so it can still be asked for its
    // components here.
    EXPECT_EQ(e->getComponent<ShooterHealth>(), nullptr);
}

// --- the spawner ---

TEST_F(CombatTest, TheSpawnerKeepsTheEnemyCountUpOnePerIntervalTwentyAbove) {
    GameObject* pebble = keep(wreckTemplate("Pebble", 0));
    // The copies carry this tag, so each spawned pebble counts towards the three just as the
    // stones do.
    pebble->setTag("Enemy");
    GameObject* s = at("Spawner", {5, 0, 5});
    auto* marker = s->addComponent<MeshRenderer>();
    auto* spawner = s->addComponent<Spawner>();
    spawner->ObjectSpawn = pebble;
    spawner->ObjectCount = 3;
    spawner->TimeSpawn = 1;
    for (int i = 0; i < 3; ++i) at("Stone" + std::to_string(i), {}, "Enemy");
    frames(1);
    EXPECT_FALSE(marker->enabled()) << "a marker for the designer only";
    // Two seconds, or two spawn intervals, in which a spawner that ignored the count would have
    // made two pebbles.
    frames(120);
    EXPECT_TRUE(rootsNamed("Pebble").empty()) << "three are about already";

    World::destroy(World::find("Stone0"));
    frames(1);
    frames(120);  // 2 s: one at the next interval, then there are three again
    auto spawned = rootsNamed("Pebble");
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->position(), (Vec3{5, 20, 5})) << "Radiun 0: right above";
    // The size is drawn at random, so the checks hold for any draw: a whole number from 5 to 19,
    // the same on all three axes.
    const float scale = spawned[0]->localScale().x;
    EXPECT_GE(scale, 5);
    EXPECT_LE(scale, 19);
    EXPECT_EQ(scale, std::floor(scale));
    EXPECT_EQ(spawned[0]->localScale(), (Vec3{scale, scale, scale}));

    // Two gone: they come back one per interval.
    World::destroy(World::find("Stone1"));
    World::destroy(World::find("Stone2"));
    frames(1);
    // Both loops below give up three seconds after this moment, so a spawner that stalls fails the
    // test instead of hanging it.
    const float t = Time::time();
    while (rootsNamed("Pebble").size() < 2 && Time::time() - t < 3) frames(1);
    const float first = Time::time();
    while (rootsNamed("Pebble").size() < 3 && Time::time() - t < 3) frames(1);
    // The tolerance of 0.05 s is three frames, as the arrivals are only noticed at frame ends.
    EXPECT_NEAR(Time::time() - first, 1, 0.05);
    // Three more intervals with the count full: no fourth pebble may come.
    frames(180);
    EXPECT_EQ(rootsNamed("Pebble").size(), 3u);
}

// --- the slow bullet ---

TEST_F(CombatTest, TheBulletCreepsOnGameTimeAndLivesTwoSecondsOfRealTime) {
    GameObject* b = at("Bullet", {0, 0, 0});
    // A quarter turn about y points the bullet's forward along x, so its travel can be read from x
    // alone.
    b->setEulerAngles({0, 90, 0});
    b->addComponent<Bullet>();
    Ref<GameObject> alive(b);
    frames(60);
    // 60 frames are one second, so it covers 0.8 units per second. One frame's step is about
    // 0.013, within the tolerance.
    EXPECT_NEAR(b->position().x, 0.8f, 0.02f);
    Time::setTimeScale(0);
    frames(30);
    EXPECT_NEAR(b->position().x, 0.8f, 0.02f) << "no motion while paused";
    // 60 + 30 + 35 = 125 frames, about 2.08 s. Only the first second was game time, so a life
    // counted on game time would not be over.
    frames(35);
    EXPECT_FALSE(alive) << "but its life ran on";
}

// --- the tutorial's trigger ---

TEST_F(CombatTest, TheTutorialTriggerPlaysOnlyWhileTheRobotIsThePlayer) {
    auto* controller = controls->addComponent<Zeb888RoboTransformControler>();
    GameObject* tutorialCar = at("TutorialCar", {});
    GameObject* tutorialRobot = at("TutorialRobot", {});
    // Both tutorial forms start off, so finding them on later proves that the trigger did it.
    tutorialCar->setActive(false);
    tutorialRobot->setActive(false);
    controller->car = tutorialCar;
    controller->robo = tutorialRobot;
    GameObject* robot = at("robot", {0, 0, 50}, "Player");
    robot->addComponent<Collider>();
    robot->addComponent<PhysicsBody>()->setUseGravity(false);
    GameObject* pick = at("Pick", {});
    GameObject* panel = at("Panel", {});
    panel->setActive(false);
    GameObject* dummyRobo = at("DummyRobo", {});
    GameObject* dummyCar = at("DummyCar", {});
    GameObject* effect = at("Effect", {});
    GameObject* zone = at("Zone", {});
    auto* volume = zone->addComponent<Collider>();
    volume->setTrigger(true);
    // The box reaches 3 units from the origin, so the robot is well outside at z 50 and inside at
    // the origin.
    volume->setSize({6, 6, 6});
    auto* demo = zone->addComponent<ontrigger_demo>();
    demo->robo = robot;
    demo->dummycar = dummyCar;
    demo->pick = pick;
    demo->emptypannel = panel;
    demo->dummyrobo = dummyRobo;
    demo->effect = effect;
    frames(2);
    // The demo is handed no controller of its own, so the shared instance must be this one before
    // the robot first enters.
    Zeb888RoboTransformControler::inst = controller;

    robot->setTag("Untagged");
    robot->setPosition({});
    frames(3);
    EXPECT_TRUE(pick->activeSelf());
    // Leaving first makes the next move a fresh entry, this time with the right tag.
    robot->setPosition({0, 0, 50});
    frames(3);

    robot->setTag("Player");
    robot->setPosition({});
    frames(3);
    EXPECT_TRUE(tutorialCar->activeSelf());
    EXPECT_TRUE(tutorialRobot->activeSelf());
    EXPECT_FALSE(pick->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(dummyRobo->activeSelf());
    // The effect is on at the start, goes off with the entry and comes back when the dummy car
    // disappears, so both of its changes are checked.
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_TRUE(dummyCar->activeSelf());
    frames(135);  // 2.25 s
    EXPECT_TRUE(dummyCar->activeSelf());
    frames(12);  // 2.45 s
    EXPECT_FALSE(dummyCar->activeSelf());
    EXPECT_TRUE(effect->activeSelf());
}

}  // namespace
}  // namespace combattest
