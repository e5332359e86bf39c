// Droid health on code-built droids: which blows count, what a blow to a part sends up, and
// the debris that takes a dead droid's place.
#include <cmath>

#include "combat/droids/component_health.h"
#include "combat/droids/droid_destroyer.h"
#include "combat/droids/droid_health.h"
#include "combat/droids/form_health.h"
#include "combat/health/damage_manager.h"
#include "combat/health/explosion_damage.h"
#include "platform/base/log.h"
#include "combat/droids/free_movement_motor.h"
#include "combat/droids/hover_attack_move_controller.h"
#include "combat/droids/patrol_route.h"
#include "combat/droids/return_move_controller.h"
#include "droid_fixture.h"
#include "platform/core/lifecycle.h"

using namespace mb;
using namespace droidtest;

namespace droidtest {
// Hears the message a part's damage sends up its parents.
struct PartListener : mb::Component {
    MB_CLASS(PartListener, mb::Component)
public:
    std::vector<DamageType> heard;
    void OnComponentDamage(DamageInfo& info) { heard.push_back(info.type); }
};
}  // namespace droidtest

MB_REGISTER(PartListener) { c.op("OnComponentDamage", &PartListener::OnComponentDamage); }

using Healths = DroidTest;

// Only a ready droid takes blows; any blow, even of 0, turns it on its attacker; a blow of 0
// plays no damage animation.
TEST_F(Healths, ADroidTakesBlowsOnlyWhenReadyAndTurnsOnItsAttacker) {
    droid<FreeMovementMotor>({0, 10, 0});
    auto* attack = brain->gameObject()->addComponent<HoverAttackMoveController>();
    auto* home = brain->gameObject()->addComponent<ReturnMoveController>();
    brain->behaviourOnSpotted = attack;
    brain->behaviourOnLostTrack = home;
    auto* health = root->addComponent<DroidHealth>();
    steps(1);
    ASSERT_FALSE(health->enabled());
    struct Case {
        const char* name;
        bool ready;
        float amount;
        float healthAfter;
        bool attacking;
        bool damageTrigger;
    } cases[] = {
        {"asleep: ignored", false, 30, 100, false, false},
        {"ready, 0: no loss, but it attacks", true, 0, 100, true, false},
        {"ready, 30: taken", true, 30, 70, true, true},
    };
    auto* animator = root->getComponent<Animator>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attack->setEnabled(false);
        home->setEnabled(true);
        health->health = 100;
        if (c.ready) makeReady();
        DamageInfo blow(DamageType::Bullet, c.amount, {1, 0, 0});
        health->OnDamage(blow);
        EXPECT_EQ(health->health, c.healthAfter);
        EXPECT_EQ(brain->IsAttacking(), c.attacking);
        EXPECT_EQ(animator->param("damage").value.asBool(), c.damageTrigger);
        if (c.damageTrigger) {
            EXPECT_NEAR(animator->getFloat("damageDirX"), 1, 1e-4f);
        }
        animator->resetTrigger("damage");
    }
    // invincible: no loss, still it attacks
    health->invincible = true;
    attack->setEnabled(false);
    DamageInfo blow(DamageType::Melee, 50);
    health->OnDamage(blow);
    EXPECT_EQ(health->health, 70);
    EXPECT_TRUE(brain->IsAttacking());
}

// A player form as droid weapons see it: each record's amount, rounded and at least 1, comes off
// the form's hit points once, and a blast (which leaves hit points to a health) hurts it too.
TEST_F(Healths, AFormTakesEachRecordFromItsHitPointsOnce) {
    GameObject* form = make("robot", {0, 0, 0});
    form->setTag("Player");
    box(form, {2, 4, 2});
    auto* hp = form->addComponent<DamageManager>();
    auto* health = form->addComponent<FormHealth>();
    steps(1);
    ASSERT_EQ(hp->HP, 3000);
    struct Case {
        float amount;
        int lost;
    } cases[] = {{0, 0}, {-5, 0}, {std::nanf(""), 0}, {0.3f, 1}, {1.4f, 1}, {2.5f, 3}, {12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const int before = hp->HP;
        DamageInfo blow(DamageType::Bullet, c.amount);
        health->OnDamage(blow);
        EXPECT_EQ(before - hp->HP, c.lost);
    }
    EXPECT_FALSE(health->Dead());

    GameObject* blast = make("Blast", {2, 0, 0});
    blast->setActive(false);
    auto* damage = blast->addComponent<ExplosionDamage>();
    damage->radius = 4;
    damage->amount = 60;
    const int before = hp->HP;
    blast->setActive(true);
    EXPECT_EQ(before - hp->HP, 60);

    hp->HP = 0;
    EXPECT_TRUE(health->Dead()) << "droids stop fighting a form whose hit points are gone";
}

// A droid that is a level's counted target: a ready one's blows come off its hit points (and it
// turns on its attacker); the level's weapons, which hit the hit points by message, are taken
// once; the last blow goes to the kill accounting, not to the droid's own debris. A droid
// without hit points (a guard) takes the level's weapons as blows.
TEST_F(Healths, ACountedDroidsBlowsComeOffItsHitPointsAndItsDeathIsTheKillAccountings) {
    droid<FreeMovementMotor>({0, 10, 0});
    root->setTag("tank");
    auto* attack = brain->gameObject()->addComponent<HoverAttackMoveController>();
    auto* home = brain->gameObject()->addComponent<ReturnMoveController>();
    brain->behaviourOnSpotted = attack;
    brain->behaviourOnLostTrack = home;
    auto* hp = root->addComponent<DamageManager>();
    auto* health = root->addComponent<DroidHealth>();
    GameObject* debris = make("Wreck", {0, 0, 0});
    debris->setActive(false);
    health->debris = debris;
    steps(1);
    ASSERT_EQ(hp->HP, 100);

    DamageInfo blow(DamageType::Bullet, 30.4f, {1, 0, 0});
    health->OnDamage(blow);
    EXPECT_EQ(hp->HP, 100) << "not ready: ignored";
    EXPECT_FALSE(brain->IsAttacking());
    // Shot by the level's weapons while idle: the hit points take it, and it turns on the player.
    root->sendMessage("ApplyDamage", Value(5));
    EXPECT_EQ(hp->HP, 95);
    EXPECT_TRUE(brain->IsAttacking());
    hp->HP = 100;

    makeReady();
    health->OnDamage(blow);
    EXPECT_EQ(hp->HP, 70);
    EXPECT_EQ(health->health, 100) << "the hit points decide, not the droid's own health";
    EXPECT_TRUE(brain->IsAttacking());
    EXPECT_TRUE(root->getComponent<Animator>()->param("damage").value.asBool());

    attack->setEnabled(false);
    root->sendMessage("ApplyDamage", Value(20));
    EXPECT_EQ(hp->HP, 50) << "taken once, by the hit points";
    EXPECT_TRUE(brain->IsAttacking()) << "a rocket wakes it as a droid's blow does";

    Log::clearRecorded();
    DamageInfo last(DamageType::Explosion, 50);
    health->OnDamage(last);
    EXPECT_LE(hp->HP, 0);
    const auto& lines = Log::recorded();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("'Droid' died") != std::string::npos;
    })) << "handed to the kill accounting";
    EXPECT_EQ(World::find("Wreck(Clone)"), nullptr) << "no debris of its own";

    // A guard: no hit points of the level's; their weapons' hits are its blows.
    Lifecycle::reset();
    droid<FreeMovementMotor>({0, 10, 0});
    auto* guard = root->addComponent<DroidHealth>();
    steps(1);
    root->sendMessage("ApplyDamage", Value(25));
    EXPECT_EQ(guard->health, 100) << "not ready: no harm";
    makeReady();
    root->sendMessage("ApplyDamage", Value(25));
    EXPECT_EQ(guard->health, 75);
}

// A droid with parts that have their own health takes no direct damage; a part's blows
// (explosions excepted) travel up to whatever listens above it.
TEST_F(Healths, PartsTakeTheBlowsAndSendAllButExplosionsUp) {
    GameObject* body = make("Droid", {0, 0, 0});
    auto* listener = body->addComponent<PartListener>();
    GameObject* arm = World::create("Arm");
    arm->setParent(body, false);
    auto* part = arm->addComponent<ComponentHealth>();
    auto* main = body->addComponent<Health>();
    EXPECT_TRUE(main->componentBased);
    DamageInfo direct(DamageType::Bullet, 10);
    main->OnDamage(direct);
    EXPECT_EQ(main->health, 100);

    for (DamageType type : {DamageType::Bullet, DamageType::Explosion, DamageType::Laser}) {
        DamageInfo blow(type, 40);
        part->OnDamage(blow);
    }
    EXPECT_EQ(part->health, 0);  // 100 less 120, held at 0
    EXPECT_TRUE(part->Dead());
    EXPECT_FALSE(part->enabled());
    EXPECT_EQ(listener->heard, (std::vector<DamageType>{DamageType::Bullet, DamageType::Laser}));
}

// The debris takes each droid part's pose by name; a part the droid lacks keeps its own; the
// droid is switched off, the debris on, moving as the droid moved.
TEST_F(Healths, DebrisTakesThePoseOfTheDroidPartByPartAndItsMotion) {
    GameObject* droidRoot = make("Droid", {3, 0, 0});
    auto* droidBody = droidRoot->addComponent<PhysicsBody>();
    droidBody->setUseGravity(false);
    box(droidRoot, {1, 1, 1});
    GameObject* head = World::create("Head");
    head->setParent(droidRoot, false);
    head->setLocalPosition({0, 2, 0});
    head->setLocalEulerAngles({0, 40, 0});
    steps(1);
    droidBody->setVelocity({0, 0, 2});

    GameObject* debris = make("Debris", {3, 0, 0});
    debris->addComponent<PhysicsBody>()->setUseGravity(false);
    box(debris, {1, 1, 1});
    GameObject* debrisHead = World::create("Head");
    debrisHead->setParent(debris, false);
    GameObject* scrap = World::create("Scrap");
    scrap->setParent(debris, false);
    scrap->setLocalPosition({1, 1, 1});
    auto* destroyer = debris->addComponent<DroidDestroyer>();
    destroyer->deactivateOnly = true;
    destroyer->SetTarget(droidRoot);

    EXPECT_FALSE(droidRoot->activeSelf());
    EXPECT_TRUE(debris->activeSelf());
    EXPECT_LT(distance(debrisHead->position(), head->position()), 1e-4f);
    EXPECT_LT(angle(debrisHead->rotation(), head->rotation()), 0.01f);
    EXPECT_LT(distance(scrap->localPosition(), Vec3{1, 1, 1}), 1e-4f);
    EXPECT_LT(distance(debris->getComponent<PhysicsBody>()->velocity(), Vec3{0, 0, 2}), 1e-4f);
    // burnt and faded (no materials: nothing to wait for) it only switches off
    for (int i = 0; i < 200; ++i) Engine::frame(0.02);
    EXPECT_FALSE(debris->activeSelf());
    EXPECT_EQ(World::find("Debris"), nullptr);
    EXPECT_NE(World::findByPath("Debris"), nullptr);
}

// A patrol walks its points in order and wraps round, or turns back at either end.
TEST_F(Healths, APatrolWrapsRoundOrTurnsBackAtTheEnds) {
    for (bool pingPong : {false, true}) {
        SCOPED_TRACE(pingPong);
        Lifecycle::reset();
        auto* motor = droid<FreeMovementMotor>({0, 10, 0});
        GameObject* routeObject = make("Route", {0, 10, 0});
        auto* route = routeObject->addComponent<PatrolRoute>();
        route->patrolPoints = {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}};
        route->pingPong = pingPong;
        auto* patrol = brain->gameObject()->addComponent<ReturnMoveController>();
        patrol->setEnabled(false);
        patrol->patrolRoute = route;
        patrol->setEnabled(true);
        ASSERT_EQ(patrol->mode(), ReturnMoveController::Mode::Patrol);
        makeReady();
        std::vector<int> visited;
        for (Vec3 at : {Vec3{0, 10, 0}, Vec3{5, 10, 0}, Vec3{5, 10, 5}, Vec3{5, 10, 0}}) {
            root->setPosition(at);
            Engine::frame(0.02);
            visited.push_back(patrol->nextPatrolPoint);
        }
        EXPECT_EQ(visited, pingPong ? (std::vector<int>{1, 2, 1, 0}) : (std::vector<int>{1, 2, 0, 0}));
        // it heads for the next point, and faces it, never going dormant
        EXPECT_EQ(motor->movementDirection, motor->facingDirection);
        EXPECT_TRUE(root->getComponent<Animator>()->getBool("active"));
    }
}
