// The droids' shots on the physics fixture: the projectile pool, a projectile's flight and
// explosion, a laser ray's reach and damage rate, a gatling volley.
#include "combat/droids/gatling_weapon.h"
#include "combat/droids/laser_ray_fx.h"
#include "combat/droids/projectile.h"
#include "combat/droids/small_object_pool.h"
#include "droid_fixture.h"

using namespace mb;
using namespace droidtest;

MB_REGISTER(HealthProbe) {}

using Weapons = DroidTest;

namespace {
// A template object (never active itself) named `name`.
std::unique_ptr<GameObject> templateOf(const std::string& name) {
    auto t = std::make_unique<GameObject>(name);
    return t;
}
}  // namespace

TEST_F(Weapons, APoolHandsOutInactiveCopiesInTurnAndWarnsWhenAllAreInUse) {
    auto original = templateOf("Shell");
    SmallObjectPool pool(original.get(), 3);
    ASSERT_EQ(pool.size(), 3);
    GameObject* holder = World::find(SmallObjectPool::kContainerName);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->childCount(), 3);
    EXPECT_EQ(pool.copy(2)->name, "Shell2");
    EXPECT_FALSE(pool.copy(0)->activeSelf());
    // In turn; a copy that is back (inactive) is handed out again.
    GameObject* a = pool.Get();
    a->setActive(true);
    GameObject* b = pool.Get();
    b->setActive(true);
    EXPECT_EQ(a, pool.copy(0));
    EXPECT_EQ(b, pool.copy(1));
    a->setActive(false);
    GameObject* c = pool.Get();
    c->setActive(true);
    EXPECT_EQ(c, pool.copy(2));
    EXPECT_EQ(pool.Get(), a);
    a->setActive(true);
    // All in use: one warning, and an active copy.
    Log::clearRecorded();
    GameObject* reused = pool.Get();
    EXPECT_TRUE(reused && reused->activeSelf());
    EXPECT_EQ(Log::recorded(),
              std::vector<std::string>{"Spawn of Shell exceeds cache size of 3! Reusing already active object."});
    // A second pool shares the one container.
    SmallObjectPool other(original.get(), 2);
    EXPECT_EQ(holder->childCount(), 5);
}

// Straight flight along forward at `speed`; no contact in the first unit (it starts inside its
// launcher); it explodes where it is when its life is up.
TEST_F(Weapons, AProjectileClearsItsLauncherAndExplodesWhenItsLifeIsUp) {
    GameObject* launcher = make("Launcher", {0, 5, 0});
    box(launcher, {0.8f, 0.8f, 0.8f});
    auto blast = templateOf("Blast");
    GameObject* shot = make("Shot", {0, 5, 0});
    shot->setActive(false);
    auto* p = shot->addComponent<Projectile>();
    p->speed = 10;
    p->lifeTime = 0.5f;
    p->radius = 0.5f;
    p->explosionPrefab = blast.get();
    shot->setActive(true);
    Engine::frame(0.05);
    EXPECT_FALSE(p->exploding());  // 0.5 flown, inside the launcher's box: not a hit
    for (int i = 0; i < 11; ++i) Engine::frame(0.05);
    EXPECT_TRUE(p->exploding());
    EXPECT_EQ(p->hit, nullptr);
    EXPECT_NEAR(shot->position().z, 5.5f, 0.3f);
    GameObject* made = World::find("Blast(Clone)");
    ASSERT_NE(made, nullptr);
    EXPECT_LT(distance(made->position(), shot->position()), 0.01f);
    // without a trail to wait for it is back in its pool at once
    Engine::frame(0.05);
    EXPECT_FALSE(shot->activeSelf());
}

TEST_F(Weapons, AProjectileExplodesOnTheFirstSolidColliderAndItsBlastSticksToIt) {
    GameObject* wall = make("Wall", {0, 5, 4});
    box(wall, {4, 4, 1});
    GameObject* sensor = make("Sensor", {0, 5, 2});
    sphere(sensor, 0.5f, true);  // triggers are flown through
    auto blast = templateOf("Blast");
    GameObject* shot = make("Shot", {0, 5, 0});
    shot->setActive(false);
    auto* p = shot->addComponent<Projectile>();
    p->lifeTime = 5;
    p->explosionPrefab = blast.get();
    shot->setActive(true);
    for (int i = 0; i < 40 && !p->exploding(); ++i) Engine::frame(0.02);
    ASSERT_TRUE(p->exploding());
    ASSERT_NE(p->hit, nullptr);
    EXPECT_EQ(p->hit->gameObject(), wall);
    GameObject* made = wall->find("Blast(Clone)");
    ASSERT_NE(made, nullptr);
    // placed where the impact ray met the wall, facing back along its normal
    EXPECT_NEAR(made->position().z, 3.5f, 0.01f);
    EXPECT_LT(angle(made->forward(), Vec3{0, 0, -1}), 0.1f);
}

// A ray reaches 100 units when it hits nothing; on a health it deals `damage` once per
// damageInterval, from the first frame after it appears.
TEST_F(Weapons, ALaserRayReaches100WhenClearAndHurtsOncePerInterval) {
    GameObject* ray = make("Ray", {0, 1, 0});
    ray->setActive(false);
    auto* line = ray->addComponent<LineRenderer>();
    auto* fx = ray->addComponent<LaserRayFX>();
    fx->animationTime = 10;
    fx->damage = 3;
    fx->damageInterval = 0.3f;
    ray->setActive(true);
    EXPECT_EQ(line->position(1), (Vec3{0, 0, 100}));
    ray->setActive(false);

    GameObject* target = make("Target", {0, 1, 6});
    box(target, {2, 2, 2});
    auto* health = target->addComponent<HealthProbe>();
    steps(1);
    ray->setActive(true);
    EXPECT_TRUE(health->hits.empty());  // not as it appears
    EXPECT_NEAR(line->position(1).z, 5, 1e-3f);
    for (int i = 0; i < 50; ++i) Engine::frame(0.02);  // one second
    ASSERT_EQ(health->hits.size(), 4u);                // at 0.02, then about every 0.3 s
    EXPECT_EQ(health->hits[0].type, DamageType::Laser);
    EXPECT_EQ(health->hits[0].amount, 3);
    EXPECT_EQ(health->hits[0].direction, (Vec3{0, 0, 1}));
    EXPECT_EQ(fx->lastHealth.get(), health);
}

// One volley: a Bullet hit of damagePerShot from every barrel that hits a health; a shot at a
// collider without one only shows its impact.
TEST_F(Weapons, AGatlingVolleyHitsOncePerBarrelAndShowsImpactsWhereItLands) {
    GameObject* target = make("Target", {0, 1, 8});
    box(target, {3, 3, 1});
    auto* health = target->addComponent<HealthProbe>();
    GameObject* wall = make("Wall", {0, 1, -8});
    box(wall, {3, 3, 1});
    auto impact = templateOf("Spark");

    GameObject* gun = make("Gun", {0, 1, 0});
    gun->setActive(false);
    std::vector<Ref<GameObject>> barrels;
    for (float x : {-0.2f, 0.0f, 0.2f}) {
        GameObject* b = World::create("Barrel");
        b->setParent(gun, false);
        b->setLocalPosition({x, 0, 0.5f});
        barrels.emplace_back(b);
    }
    auto* weapon = gun->addComponent<GatlingWeapon>();
    weapon->damagePerShot = 4;
    weapon->offset = 0;
    weapon->barrelTransforms = barrels;
    weapon->hitParticles = impact.get();
    gun->setActive(true);
    steps(1);
    weapon->Fire();
    steps(3);
    ASSERT_EQ(health->hits.size(), 3u);
    for (const DamageInfo& hit : health->hits) {
        EXPECT_EQ(hit.type, DamageType::Bullet);
        EXPECT_EQ(hit.amount, 4);
        EXPECT_EQ(hit.direction, (Vec3{0, 0, 1}));
    }
    // the next volley waits for the cooldown
    weapon->Fire();
    steps(3);
    EXPECT_EQ(health->hits.size(), 3u);

    // turned to the bare wall: no damage anywhere, but the impacts are there
    gun->setEulerAngles({0, 180, 0});
    for (int i = 0; i < 100; ++i) steps(1);
    weapon->Fire();
    steps(3);
    EXPECT_EQ(health->hits.size(), 3u);
    int shown = 0;
    for (int i = 0; i < weapon->hits.size(); ++i)
        if (weapon->hits.copy(i)->activeSelf() && weapon->hits.copy(i)->position().z < -7) ++shown;
    EXPECT_EQ(shown, 3);
}
