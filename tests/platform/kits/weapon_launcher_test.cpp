// The weapon kit: shots from a pool, rays over each frame's flight, damage sent by name to what
// was hit (or to everything in a blast), the owner told of every shot, firing by itself at a
// target in range, and a launcher set up wrong.
#include "platform/kits/weapon_launcher.h"

#include <gtest/gtest.h>

#include "platform/kits/weapon_projectile.h"
#include "platform/physics/physics_fixture.h"

namespace mb::physicstest {

// Takes damage by name, as a game's hit-point component does.
struct DamageProbe : Component {
    MB_CLASS(DamageProbe, Component)
public:
    int hits = 0, total = 0;
    void ApplyDamage(int amount) {
        ++hits;
        total += amount;
    }
};
MB_REGISTER(DamageProbe) { c.op("ApplyDamage", &DamageProbe::ApplyDamage); }

struct ShotProbe : Component {
    MB_CLASS(ShotProbe, Component)
public:
    int shots = 0;
    void onfirewithweaponsystem() { ++shots; }
};
MB_REGISTER(ShotProbe) { c.op("onfirewithweaponsystem", &ShotProbe::onfirewithweaponsystem); }

namespace {

class WeaponTest : public PhysicsTest {
protected:
    void TearDown() override {
        for (GameObject* t : templates_) delete t;
        templates_.clear();
        PhysicsTest::TearDown();
    }
    // A projectile template (outside the scene) and, optionally, an impact effect template.
    GameObject* shell(float speed, int damage, float radius = 0, bool withImpact = true) {
        auto* t = new GameObject("Shell");
        auto* p = t->addComponent<WeaponProjectile>();
        p->speed = speed;
        p->damage = damage;
        p->explosionRadius = radius;
        p->lifeTime = 2;
        if (withImpact) {
            auto* fx = new GameObject("Impact");
            templates_.push_back(fx);
            p->impactEffect = fx;
            p->impactEffectTime = 0.5f;
        }
        templates_.push_back(t);
        return t;
    }
    WeaponLauncher* gun(GameObject* projectile, Vec3 at = {0, 1, 0}, Vec3 facing = Vec3::forward()) {
        GameObject* g = make("Gun", at);
        g->setForward(facing);
        auto* w = g->addComponent<WeaponLauncher>();
        w->projectile = projectile;
        w->fireInterval = 0.1f;
        return w;
    }
    static GameObject* wall(Vec3 at, const std::string& name = "Wall", float thickness = 0.05f) {
        GameObject* w = make(name, at);
        box(w, {6, 6, thickness});
        w->addComponent<DamageProbe>();
        return w;
    }
    static GameObject* impactCopy(WeaponLauncher* w) {
        GameObject* pool = World::find("WeaponPool " + w->gameObject()->name);
        for (int i = 0; pool && i < pool->childCount(); ++i)
            if (pool->child(i)->name.starts_with("Impact") && pool->child(i)->activeSelf()) return pool->child(i);
        return nullptr;
    }
    std::vector<GameObject*> templates_;
};

TEST_F(WeaponTest, AFastShotStopsAtAThinWallPastATriggerAndDamagesItOnce) {
    GameObject* target = wall({0, 1, 40});
    GameObject* zone = make("Zone", {0, 1, 20});
    box(zone, {10, 10, 10}, true);  // a sensor in the way does not stop shots
    zone->addComponent<DamageProbe>();
    // 1500 units a second: 25 units a frame, far more than the wall is thick.
    WeaponLauncher* w = gun(shell(1500, 35));
    steps(1);
    ASSERT_TRUE(w->Shoot());
    EXPECT_EQ(w->projectilesInFlight(), 1);
    steps(5);
    EXPECT_EQ(target->getComponent<DamageProbe>()->hits, 1);
    EXPECT_EQ(target->getComponent<DamageProbe>()->total, 35);
    EXPECT_EQ(zone->getComponent<DamageProbe>()->hits, 0);
    EXPECT_EQ(w->projectilesInFlight(), 0) << "the shot went back to the pool";
    GameObject* fx = impactCopy(w);
    ASSERT_NE(fx, nullptr) << "the impact shows";
    EXPECT_NEAR(fx->position().z, 40 - 0.025f, 0.01f);
    EXPECT_GT(dot(fx->forward(), Vec3::back()), 0.99f) << "turned along the wall's face";
    steps(30);
    EXPECT_EQ(impactCopy(w), nullptr) << "and goes after its time";
}

TEST_F(WeaponTest, AShotHitsABodyThatPhysicsMoves) {
    floor();
    GameObject* robot = make("Robot", {0, 0, 15}, "Player");
    robot->addComponent<PhysicsBody>()->setFreezeRotation(true);
    auto* capsule = robot->addComponent<Collider>();
    capsule->setShape(ColliderShape::Capsule);
    capsule->setRadius(1.6f);
    capsule->setHeight(7.6f);
    capsule->setCenter({0, 3.8f, 0});
    robot->addComponent<DamageProbe>();
    steps(30);  // standing on the floor, perhaps asleep
    WeaponLauncher* w = gun(shell(70, 15), {2, 3.5f, 0});
    w->autoFire = true;
    w->targetTag = "Player";
    w->range = 65;
    w->aimCone = 30;
    steps(60);
    EXPECT_GE(robot->getComponent<DamageProbe>()->hits, 2);
}

TEST_F(WeaponTest, DamageGoesToTheNearestReceiverUpTheHitCollidersParents) {
    // The collider sits on a part; the hit points live on the vehicle.
    GameObject* car = make("Car", {0, 1, 15});
    car->addComponent<DamageProbe>();
    GameObject* door = make("Door", {0, 1, 15});
    door->setParent(car);
    box(door, {3, 3, 1});
    WeaponLauncher* w = gun(shell(200, 7));
    steps(1);
    w->Shoot();
    steps(10);
    EXPECT_EQ(car->getComponent<DamageProbe>()->total, 7);
}

TEST_F(WeaponTest, ABlastDamagesEveryReceiverInItsRadiusOnceAndOnlyTheTaggedOnes) {
    GameObject* hitWall = wall({0, 1, 20}, "Hit", 1);
    GameObject* near = make("Near", {3, 1, 19}, "Player");
    box(near, {1, 1, 1});
    sphere(near, 0.5f);  // two colliders, one receiver: one hit
    near->addComponent<DamageProbe>();
    GameObject* far = make("Far", {12, 1, 19}, "Player");
    box(far, {1, 1, 1});
    far->addComponent<DamageProbe>();
    hitWall->setTag("Player");

    WeaponLauncher* w = gun(shell(300, 50, 5));
    steps(1);
    w->Shoot();
    steps(10);
    EXPECT_EQ(hitWall->getComponent<DamageProbe>()->hits, 1);
    EXPECT_EQ(near->getComponent<DamageProbe>()->hits, 1);
    EXPECT_EQ(near->getComponent<DamageProbe>()->total, 50);
    EXPECT_EQ(far->getComponent<DamageProbe>()->hits, 0);

    // With a damage tag, the others are hit but not hurt.
    hitWall->setTag("Untagged");
    w->projectile->getComponent<WeaponProjectile>()->damageTag = "Player";
    // The pool's copies were made from the template before; set them too.
    GameObject* pool = World::find("WeaponPool Gun");
    for (int i = 0; i < pool->childCount(); ++i)
        if (auto* p = pool->child(i)->getComponent<WeaponProjectile>()) p->damageTag = "Player";
    steps(10);
    w->Shoot();
    steps(10);
    EXPECT_EQ(hitWall->getComponent<DamageProbe>()->hits, 1);
    EXPECT_EQ(near->getComponent<DamageProbe>()->hits, 2);
}

TEST_F(WeaponTest, FireIntervalSpreadShotsAndTheOwnerHearsOfEveryShot) {
    GameObject* controls = make("Controls", {});
    auto* heard = controls->addComponent<ShotProbe>();
    WeaponLauncher* w = gun(shell(50, 1, 0, false));
    w->owner = controls;
    w->shotMessage = "onfirewithweaponsystem";
    w->projectilesPerShot = 3;
    w->spread = 4;
    w->fireInterval = 0.5f;
    GameObject* flash = make("Flash", {});
    flash->setParent(w->gameObject());
    w->muzzleFlash = flash;
    steps(1);
    EXPECT_FALSE(flash->activeSelf());

    ASSERT_TRUE(w->Shoot());
    EXPECT_EQ(heard->shots, 4) << "once for the flash, once per projectile";
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_EQ(w->projectilesInFlight(), 3);
    EXPECT_FALSE(w->Shoot()) << "not ready again yet";
    EXPECT_EQ(heard->shots, 4);
    steps(10);
    EXPECT_FALSE(flash->activeSelf()) << "the flash is brief";
    EXPECT_FALSE(w->ready());
    steps(16);
    EXPECT_TRUE(w->Shoot());
    EXPECT_EQ(heard->shots, 8);
}

TEST_F(WeaponTest, APoolOfTwoTakesTheOldestShotBackAndMakesNothingNew) {
    WeaponLauncher* w = gun(shell(10, 1, 0, false));
    w->poolSize = 2;
    w->fireInterval = 0;
    steps(1);
    const int64_t objects = World::objectCount();
    GameObject* pool = World::find("WeaponPool Gun");
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->childCount(), 2);
    w->Shoot();
    steps(1);
    const float firstZ = pool->child(0)->position().z;
    w->Shoot();
    steps(1);
    EXPECT_EQ(w->projectilesInFlight(), 2);
    w->Shoot();  // both in flight: the first comes back to the muzzle
    EXPECT_EQ(w->projectilesInFlight(), 2);
    EXPECT_LT(pool->child(0)->position().z, firstZ);
    steps(1);
    EXPECT_EQ(World::objectCount(), objects);
}

TEST_F(WeaponTest, ShotsLeaveTheShootersOwnCollidersBehind) {
    // A turret inside its tank's hull fires out through it.
    GameObject* tank = make("Tank", {0, 1, 0});
    box(tank, {4, 3, 6});
    tank->addComponent<DamageProbe>();
    GameObject* turret = make("Turret", {0, 1, -2});
    turret->setParent(tank);
    auto* w = turret->addComponent<WeaponLauncher>();
    w->projectile = shell(300, 5);
    GameObject* target = wall({0, 1, 30});
    steps(1);
    w->Shoot();
    steps(10);
    EXPECT_EQ(tank->getComponent<DamageProbe>()->hits, 0);
    EXPECT_EQ(target->getComponent<DamageProbe>()->hits, 1);
}

TEST_F(WeaponTest, AutoFireShootsAtATaggedTargetOnlyInRangeAndInFront) {
    WeaponLauncher* w = gun(shell(100, 1, 0, false));
    w->autoFire = true;
    w->targetTag = "Player";
    w->range = 40;
    w->aimCone = 10;
    w->aimOffset = {};
    w->fireInterval = 0.2f;
    GameObject* player = make("Robot", {0, 1, 60}, "Player");
    steps(10);
    EXPECT_EQ(w->projectilesInFlight(), 0) << "out of range";
    player->setPosition({0, 1, 30});
    steps(30);  // the target is looked for again every half second
    EXPECT_GE(w->projectilesInFlight(), 1);
    player->setPosition({25, 1, 5});  // in range, off to the side
    steps(120);
    EXPECT_EQ(w->projectilesInFlight(), 0);
    player->setActive(false);
    w->target = nullptr;
    steps(5);
    EXPECT_EQ(w->projectilesInFlight(), 0);
}

TEST_F(WeaponTest, ShotsOnTheirOwnRideTheirBodyAndAreDestroyedAtImpact) {
    // A rocket made outside any launcher, carried by physics.
    GameObject* target = wall({0, 1, 25});
    GameObject* rocket = make("Rocket", {0, 1, 0});
    auto* body = rocket->addComponent<PhysicsBody>();
    body->setUseGravity(false);
    auto* p = rocket->addComponent<WeaponProjectile>();
    p->damage = 12;
    body->setVelocity({0, 0, 90});
    Ref<GameObject> alive(rocket);
    steps(30);
    EXPECT_EQ(target->getComponent<DamageProbe>()->total, 12);
    EXPECT_FALSE(alive);
    // And one that hits nothing is gone after its life time.
    GameObject* stray = make("Stray", {0, 30, 0});
    stray->addComponent<WeaponProjectile>()->lifeTime = 0.5f;
    Ref<GameObject> strayAlive(stray);
    steps(20);
    EXPECT_TRUE(strayAlive);
    steps(10);
    EXPECT_FALSE(strayAlive);
}

TEST_F(WeaponTest, ALauncherWithoutAProjectileSaysSoOnceAndFiresNothing) {
    WeaponLauncher* w = gun(nullptr);
    GameObject* hollow = new GameObject("Hollow");  // a template without a WeaponProjectile
    templates_.push_back(hollow);
    WeaponLauncher* v = gun(hollow);
    v->gameObject()->name = "Gun2";
    steps(1);
    EXPECT_FALSE(w->Shoot());
    EXPECT_FALSE(v->Shoot());
    int lines = 0;
    for (auto& line : Log::recorded()) {
        lines += line == "WeaponLauncher on 'Gun': no projectile template is set, so it cannot fire";
        lines += line == "WeaponLauncher on 'Gun2': its projectile 'Hollow' has no WeaponProjectile, so it cannot fire";
    }
    EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace mb::physicstest
