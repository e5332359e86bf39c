#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace mb {
namespace {

constexpr float kDt = 0.02f;

ColliderDesc box(Vec3 size, int layer = 0) {
    ColliderDesc d;
    d.kind = ShapeKind::Box;
    d.size = size;
    d.layer = layer;
    return d;
}

ColliderDesc sphere(float radius, bool trigger = false) {
    ColliderDesc d;
    d.kind = ShapeKind::Sphere;
    d.radius = radius;
    d.isTrigger = trigger;
    return d;
}

// A 40 x 40 floor whose top is at y = 0.
ColliderId addFloor(PhysicsWorld& w, int layer = 0) {
    return w.addCollider(box({40, 1, 40}, layer), {0, -0.5f, 0}, Quat::identity());
}

BodyId addBox(PhysicsWorld& w, Vec3 at, float mass = 1, int layer = 0, ColliderId* collider = nullptr) {
    BodyDesc b;
    b.mass = mass;
    BodyId id = w.addBody(b, at, Quat::identity());
    ColliderId c = w.addCollider(box({1, 1, 1}, layer), {}, Quat::identity(), id);
    if (collider) *collider = c;
    return id;
}

void run(PhysicsWorld& w, int steps, std::vector<ContactEvent>* log = nullptr) {
    for (int i = 0; i < steps; ++i) {
        w.step(kDt);
        if (log) log->insert(log->end(), w.events().begin(), w.events().end());
    }
}

int count(const std::vector<ContactEvent>& events, ContactKind kind) {
    int n = 0;
    for (auto& e : events) n += e.kind == kind;
    return n;
}

TEST(PhysicsBodies, FallingBoxComesToRestOnTheFloorAndReportsOneImpact) {
    PhysicsWorld w;
    ColliderId floor = addFloor(w);
    ColliderId cube = 0;
    BodyId b = addBox(w, {0, 5, 0}, 1, 0, &cube);
    std::vector<ContactEvent> log;
    run(w, 250, &log);

    EXPECT_NEAR(w.position(b).y, 0.5f, 0.02f);
    EXPECT_NEAR(w.position(b).x, 0.0f, 0.01f);
    EXPECT_LT(w.velocity(b).magnitude(), 0.05f);
    EXPECT_TRUE(w.isSleeping(b));
    ASSERT_EQ(log.size(), 1u);
    const ContactEvent& hit = log[0];
    EXPECT_EQ(hit.kind, ContactKind::CollisionEnter);
    EXPECT_EQ(hit.a, floor);
    EXPECT_EQ(hit.b, cube);
    EXPECT_EQ(hit.bodyA, 0u);
    EXPECT_EQ(hit.bodyB, b);
    // From the cube (b) towards the floor (a); the cube was falling at about sqrt(2 g 4.5).
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.relativeVelocity.y, 9.4f, 0.4f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.1f);  // it is found a little way in

    // Moving a sleeping body by hand wakes it up, and it falls again.
    w.setPose(b, {3, 2, 0}, Quat::identity());
    EXPECT_FALSE(w.isSleeping(b));
    w.step(kDt);
    EXPECT_LT(w.position(b).y, 2.0f);
}

TEST(PhysicsBodies, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 input;
        Vec3 expected;  // after one step without gravity
    } cases[] = {
        {ForceMode::Impulse, 2, {4, 0, 0}, {2, 0, 0}},
        {ForceMode::VelocityChange, 2, {0, 3, 0}, {0, 3, 0}},
        {ForceMode::Force, 2, {10, 0, 0}, {10 / 2.0f * kDt, 0, 0}},
        {ForceMode::Acceleration, 5, {0, 0, 10}, {0, 0, 10 * kDt}},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyDesc d;
        d.mass = c.mass;
        d.useGravity = false;
        BodyId b = w.addBody(d, {}, Quat::identity());
        w.addCollider(sphere(0.5f), {}, Quat::identity(), b);
        w.addForce(b, c.input, c.mode);
        w.step(kDt);
        Vec3 v = w.velocity(b);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << int(c.mode);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << int(c.mode);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << int(c.mode);
        // Forces last one step only.
        w.step(kDt);
        EXPECT_NEAR((w.velocity(b) - v).magnitude(), 0.0f, 1e-4f) << int(c.mode);
    }
}

TEST(PhysicsBodies, RelativeForceDragAndFrozenAxes) {
    PhysicsWorld w;
    BodyDesc d;
    d.useGravity = false;
    BodyId turned = w.addBody(d, {}, Quat::euler(0, 90, 0));  // its forward is world +x
    w.addCollider(sphere(0.5f), {}, Quat::identity(), turned);
    w.addRelativeForce(turned, {0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_NEAR(w.velocity(turned).x, 2.0f, 1e-4f);
    EXPECT_NEAR(w.velocity(turned).z, 0.0f, 1e-4f);

    d.drag = 10;  // far above what a plain damping factor allows
    BodyId dragged = w.addBody(d, {0, 0, 10}, Quat::identity());
    w.addCollider(sphere(0.5f), {}, Quat::identity(), dragged);
    w.setVelocity(dragged, {0, 0, 6});
    w.step(kDt);
    EXPECT_NEAR(w.velocity(dragged).z, 6 / (1 + 10 * kDt), 0.01f);

    d.drag = 0;
    d.constraints = kFreezePositionY | kFreezeRotation;
    BodyId frozen = w.addBody(d, {0, 0, -10}, Quat::identity());
    w.addCollider(box({1, 1, 1}), {}, Quat::identity(), frozen);
    w.addForceAtPosition(frozen, {0, 5, 5}, {0.5f, 0, -10}, ForceMode::Impulse);
    w.step(kDt);
    EXPECT_NEAR(w.velocity(frozen).y, 0.0f, 1e-5f);
    EXPECT_NEAR(w.velocity(frozen).z, 5.0f, 1e-4f);
    EXPECT_NEAR(w.angularVelocity(frozen).magnitude(), 0.0f, 1e-5f);
}

TEST(PhysicsBodies, ExplosionPushesAwayAndFadesWithDistance) {
    PhysicsWorld w;
    BodyDesc d;
    d.useGravity = false;
    BodyId nearBody = w.addBody(d, {2, 0, 0}, Quat::identity());
    w.addCollider(sphere(0.5f), {}, Quat::identity(), nearBody);
    BodyId farBody = w.addBody(d, {-7, 0, 0}, Quat::identity());
    w.addCollider(sphere(0.5f), {}, Quat::identity(), farBody);
    BodyId outside = w.addBody(d, {0, 0, 20}, Quat::identity());
    w.addCollider(sphere(0.5f), {}, Quat::identity(), outside);
    for (BodyId b : {nearBody, farBody, outside})
        w.addExplosionForce(b, 10, {0, 0, 0}, 10, 1, ForceMode::Impulse);
    Vec3 vn = w.velocity(nearBody), vf = w.velocity(farBody);
    EXPECT_GT(vn.x, 0);
    EXPECT_GT(vn.y, 0);  // the upwards modifier lifts it
    EXPECT_LT(vf.x, 0);
    EXPECT_GT(vn.magnitude(), 2 * vf.magnitude());
    EXPECT_EQ(w.velocity(outside).magnitude(), 0.0f);
}

TEST(PhysicsBodies, KinematicBodyPushesDynamicOnesAndGetsADerivedVelocity) {
    PhysicsWorld w;
    addFloor(w);
    BodyDesc k;
    k.isKinematic = true;
    BodyId pusher = w.addBody(k, {-3, 0.5f, 0}, Quat::identity());
    w.addCollider(box({1, 1, 1}), {}, Quat::identity(), pusher);
    BodyId crate = addBox(w, {0, 0.5f, 0}, 1);
    run(w, 20);
    for (int i = 1; i <= 100; ++i) {
        w.movePose(pusher, {-3 + i * 0.05f, 0.5f, 0}, Quat::identity());
        w.step(kDt);
    }
    EXPECT_NEAR(w.position(pusher).x, 2.0f, 1e-4f);
    EXPECT_NEAR(w.velocity(pusher).x, 2.5f, 1e-3f);  // 0.05 per 0.02 s
    EXPECT_GT(w.position(crate).x, 2.5f);             // shoved ahead of it
    // A teleport derives no velocity.
    w.setPose(pusher, {-10, 0.5f, 0}, Quat::identity());
    w.step(kDt);
    EXPECT_EQ(w.velocity(pusher).magnitude(), 0.0f);
}

// A body moving further in a step than its own size must still stop on a thin ground, and
// its impact must carry the speed it hit with.
TEST(PhysicsBodies, FastSmallBodiesStopOnAThinGroundAtTheirImpactSpeed) {
    auto quad = std::make_shared<TriangleMesh>();  // one-sided, facing up
    quad->vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    quad->indices = {0, 1, 2, 0, 2, 3};
    ColliderDesc sheet;
    sheet.kind = ShapeKind::Mesh;
    sheet.mesh = quad;
    struct Case {
        const char* what;
        ColliderDesc ground;
        Vec3 groundAt;
        ColliderDesc body;
        float rest;  // the height its centre comes to rest at
    } cases[] = {
        {"ball on a mesh", sheet, {}, sphere(0.1f), 0.1f},
        {"box on a mesh", sheet, {}, box({0.2f, 0.2f, 0.2f}), 0.1f},
        {"ball on a thin box", box({20, 0.05f, 20}), {0, -0.025f, 0}, sphere(0.1f), 0.1f},
        {"box on a thin box", box({20, 0.05f, 20}), {0, -0.025f, 0}, box({0.3f, 0.1f, 0.3f}), 0.05f},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        ColliderId ground = w.addCollider(c.ground, c.groundAt, Quat::identity());
        BodyId b = w.addBody(BodyDesc{}, {0.3f, 3.1f, 0.2f}, Quat::identity());
        w.addCollider(c.body, {}, Quat::identity(), b);
        w.setVelocity(b, {0, -60, 0});  // 1.2 m a step, six times its size
        std::vector<ContactEvent> log;
        run(w, 100, &log);
        EXPECT_NEAR(w.position(b).y, c.rest, 0.02f) << c.what;
        if (log.empty()) {
            ADD_FAILURE() << c.what << ": it met nothing";
            continue;
        }
        EXPECT_EQ(log[0].kind, ContactKind::CollisionEnter) << c.what;
        EXPECT_EQ(log[0].a, ground) << c.what;
        EXPECT_NEAR(log[0].relativeVelocity.y, 60.0f, 1.0f) << c.what;  // a's (the ground's) less b's
        EXPECT_EQ(count(log, ContactKind::CollisionExit), 0) << c.what;
    }
}

TEST(PhysicsBodies, SeveralCollidersMakeOneBodyAndNameTheirOwnContacts) {
    PhysicsWorld w;
    ColliderId floor = addFloor(w);
    BodyId b = w.addBody(BodyDesc{}, {0, 3, 0}, Quat::identity());
    // Two weights standing level; the left is heavier, so the centre of mass sits left.
    ColliderId left = w.addCollider(box({1, 1, 1}), {-1, 0, 0}, Quat::identity(), b);
    ColliderId right = w.addCollider(box({0.5f, 0.5f, 0.5f}), {1, -0.25f, 0}, Quat::identity(), b);
    EXPECT_LT(w.centerOfMass(b).x, -0.5f);
    EXPECT_NEAR(w.position(b).x, 0.0f, 1e-5f);  // the object stays where it was put
    std::vector<ContactEvent> log;
    run(w, 200, &log);
    bool leftTouched = false, rightTouched = false;
    for (auto& e : log) {
        EXPECT_EQ(e.a, floor);
        leftTouched |= e.b == left && e.kind == ContactKind::CollisionEnter;
        rightTouched |= e.b == right && e.kind == ContactKind::CollisionEnter;
    }
    EXPECT_TRUE(leftTouched);
    EXPECT_TRUE(rightTouched);
    EXPECT_EQ(w.colliderBody(left), b);

    // Without its body the colliders stay as static ones where the body left them.
    Vec3 where = w.colliderPosition(left);
    w.removeBody(b);
    EXPECT_FALSE(w.hasBody(b));
    EXPECT_EQ(w.colliderBody(left), 0u);
    EXPECT_NEAR(distance(w.colliderPosition(left), where), 0.0f, 1e-4f);
    PhysicsHit hit;
    ASSERT_TRUE(w.raycast(where + Vec3{0, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider, left);
    EXPECT_EQ(hit.body, 0u);

    // ... and a body added later picks a static collider up.
    BodyId again = w.addBody(BodyDesc{}, where, Quat::identity());
    w.attachCollider(left, again, {}, Quat::identity());
    w.setPose(again, where + Vec3{0, 2, 0}, Quat::identity());
    run(w, 100);
    EXPECT_NEAR(w.position(again).y, 0.5f, 0.05f);
}

TEST(PhysicsBodies, CollidersAndKindChangeWhileTheBodyLives) {
    // A wreck: kinematic while its droid drives it, then let go to fall and tumble.
    auto hull = std::make_shared<TriangleMesh>();
    hull->vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 0}};
    hull->indices = {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0};
    ColliderDesc shell;
    shell.kind = ShapeKind::Mesh;
    shell.mesh = hull;
    PhysicsWorld w;
    addFloor(w);
    BodyDesc k;
    k.isKinematic = true;
    BodyId wreck = w.addBody(k, {0, 3, 0}, Quat::identity());
    ColliderId body = w.addCollider(shell, {}, Quat::identity(), wreck);
    ColliderId turret = w.addCollider(box({0.5f, 0.5f, 0.5f}), {0, 1.2f, 0}, Quat::identity(), wreck);
    ColliderId sensor = w.addCollider(sphere(3, true), {}, Quat::identity(), wreck);
    run(w, 10);
    EXPECT_NEAR(w.position(wreck).y, 3.0f, 1e-5f);

    w.setKinematic(wreck, false);
    run(w, 150);
    EXPECT_LT(w.position(wreck).y, 0.5f);
    EXPECT_GT(w.position(wreck).y, -0.1f);

    w.setColliderShape(turret, sphere(0.3f));
    w.setColliderEnabled(body, false);
    run(w, 100);
    EXPECT_NEAR(w.bounds(turret).min().y, 0.0f, 0.05f);  // resting on the turret alone
    w.setColliderEnabled(body, true);
    w.detachCollider(body);
    w.removeCollider(sensor);
    run(w, 50);
    EXPECT_EQ(w.colliderBody(body), 0u);
    EXPECT_FALSE(w.hasCollider(sensor));
    w.removeBody(wreck);
    run(w, 5);
    EXPECT_EQ(w.bodyCount(), 0);
    EXPECT_THROW(w.position(wreck), std::invalid_argument);
}

TEST(PhysicsEvents, BodyPassingThroughATriggerEntersThenExitsOnce) {
    PhysicsWorld w;
    ColliderDesc gate = box({2, 2, 2});
    gate.isTrigger = true;
    ColliderId trigger = w.addCollider(gate, {0, 0, 0}, Quat::identity());
    BodyDesc d;
    d.useGravity = false;
    BodyId ball = w.addBody(d, {-5, 0, 0}, Quat::identity());
    ColliderId ballCollider = w.addCollider(sphere(0.5f), {}, Quat::identity(), ball);
    w.setVelocity(ball, {10, 0, 0});
    std::vector<ContactEvent> log;
    run(w, 100, &log);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(log[1].kind, ContactKind::TriggerExit);
    for (auto& e : log) {
        EXPECT_EQ(e.a, trigger);
        EXPECT_EQ(e.b, ballCollider);
    }
    EXPECT_NEAR(w.velocity(ball).x, 10.0f, 1e-4f);  // no contact response

    // A trigger riding on a body meets a static collider; removing it ends the pair silently.
    PhysicsWorld w2;
    ColliderId wall = w2.addCollider(box({1, 4, 4}), {3, 0, 0}, Quat::identity());
    BodyId carrier = w2.addBody(d, {0, 0, 0}, Quat::identity());
    ColliderId sensor = w2.addCollider(sphere(1, true), {}, Quat::identity(), carrier);
    w2.setVelocity(carrier, {5, 0, 0});
    log.clear();
    run(w2, 20, &log);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ContactKind::TriggerEnter);
    EXPECT_EQ(log[0].a, wall);
    EXPECT_EQ(log[0].b, sensor);
    w2.removeCollider(sensor);
    log.clear();
    run(w2, 5, &log);
    EXPECT_TRUE(log.empty());
}

// Pairs of sleeping things are not read again each step: they must keep touching while
// other things move and wake, and end when their contact goes while they sleep.
TEST(PhysicsEvents, RestingPairsTouchUntilTheirContactGoesWhateverElseMoves) {
    PhysicsWorld w;
    ColliderId floor = addFloor(w);
    ColliderId under = w.addCollider(box({2, 1, 2}), {10, 0.5f, 0}, Quat::identity());
    ColliderId cubeA = 0, cubeB = 0;
    BodyId a = addBox(w, {0, 1, 0}, 1, 0, &cubeA);
    BodyId b = addBox(w, {10, 2, 0}, 1, 0, &cubeB);
    std::vector<ContactEvent> log;
    run(w, 250, &log);
    ASSERT_TRUE(w.isSleeping(a));
    ASSERT_TRUE(w.isSleeping(b));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].a, floor);
    EXPECT_EQ(log[1].a, under);

    // A third box falls beside them and settles; waking one of them changes nothing either.
    ColliderId cubeC = 0;
    addBox(w, {5, 4, 0}, 1, 0, &cubeC);
    log.clear();
    run(w, 150, &log);
    w.wakeUp(a);
    run(w, 150, &log);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ContactKind::CollisionEnter);
    EXPECT_EQ(log[0].b, cubeC);

    // The block under the sleeping box shrinks away from it: that pair ends, the other stays.
    w.setColliderShape(under, box({2, 0.2f, 2}));
    log.clear();
    run(w, 30, &log);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ContactKind::CollisionExit);
    EXPECT_EQ(log[0].a, under);
    EXPECT_EQ(log[0].b, cubeB);
}

TEST(PhysicsEvents, LayerMatrixDecidesWhichPairsCollide) {
    PhysicsWorld w;
    addFloor(w, 9);
    w.setLayerCollision(8, 9, false);
    EXPECT_FALSE(w.layersCollide(9, 8));
    EXPECT_TRUE(w.layersCollide(8, 8));
    BodyId ghost = addBox(w, {0, 2, 0}, 1, 8);
    BodyId solid = addBox(w, {3, 2, 0}, 1, 10);
    std::vector<ContactEvent> log;
    run(w, 100, &log);
    EXPECT_LT(w.position(ghost).y, -5.0f);
    EXPECT_NEAR(w.position(solid).y, 0.5f, 0.02f);
    EXPECT_EQ(count(log, ContactKind::CollisionEnter), 1);

    // A child collider on an ignored layer passes through while its sibling holds the body.
    PhysicsWorld m;
    addFloor(m, 9);
    m.setLayerCollision(8, 9, false);
    BodyId b = m.addBody(BodyDesc{}, {0, 2, 0}, Quat::identity());
    m.addCollider(box({1, 1, 1}, 0), {}, Quat::identity(), b);
    m.addCollider(box({0.5f, 4, 0.5f}, 8), {}, Quat::identity(), b);  // would stand it 1.5 m higher
    run(m, 150);
    EXPECT_NEAR(m.position(b).y, 0.5f, 0.05f);
}

// Along +z from the origin: a trigger sphere at 5, box A (layer 0) at 10, box B (layer 3) at 20.
struct QueryLayout : ::testing::Test {
    PhysicsWorld w;
    ColliderId trigger = 0, a = 0, b = 0;
    void SetUp() override {
        trigger = w.addCollider(sphere(1, true), {0, 0, 5}, Quat::identity());
        a = w.addCollider(box({2, 2, 2}), {0, 0, 10}, Quat::identity());
        b = w.addCollider(box({2, 2, 2}, 3), {0, 0, 20}, Quat::identity());
    }
};

TEST_F(QueryLayout, RaycastFindsTheFirstColliderTheMaskAndTriggerRuleAllow) {
    struct Case {
        std::uint32_t mask;
        bool triggers;
        float maxDistance;
        ColliderId QueryLayout::*expected;
        float distance;
    } cases[] = {
        {kAllLayers, true, INFINITY, &QueryLayout::trigger, 4},
        {kAllLayers, false, INFINITY, &QueryLayout::a, 9},
        {~1u, false, INFINITY, &QueryLayout::b, 19},
        {kAllLayers, false, 8.5f, nullptr, 0},
    };
    for (const Case& c : cases) {
        PhysicsHit hit;
        bool found = w.raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.mask << c.triggers;
        if (!found) continue;
        EXPECT_EQ(hit.collider, this->*c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    // Rays do not see the collider they start in.
    PhysicsHit hit;
    ASSERT_TRUE(w.raycast({0, 0, 10}, {0, 0, 1}, hit, INFINITY, kAllLayers, false));
    EXPECT_EQ(hit.collider, b);
    // A slanted face gives its own normal.
    w.addCollider(box({2, 2, 2}), {0, 10, 0}, Quat::euler(0, 0, 45));
    ASSERT_TRUE(w.raycast({0.5f, 20, 0}, Vec3::down(), hit));
    EXPECT_NEAR(hit.normal.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(hit.normal.y, std::sqrt(0.5f), 1e-3f);
}

// A capsule is seen from every side; only a ray that starts inside it passes through.
TEST(PhysicsQueries, RaysMeetACapsuleFromItsSidesAndEnds) {
    PhysicsWorld w;
    ColliderDesc d;
    d.kind = ShapeKind::Capsule;
    d.radius = 0.5f;
    d.height = 2;
    ColliderId capsule = w.addCollider(d, {0, 1, 0}, Quat::identity());
    const Vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
    for (Vec3 side : sides) {
        PhysicsHit hit;
        ASSERT_TRUE(w.raycast(Vec3{0, 1, 0} + side * 10, -side, hit)) << side.x << side.y << side.z;
        EXPECT_EQ(hit.collider, capsule);
        EXPECT_NEAR(hit.distance, side.y != 0 ? 9.0f : 9.5f, 1e-2f);
    }
    PhysicsHit hit;
    EXPECT_FALSE(w.raycast({0, 1.6f, 0}, {1, 0, 0}, hit));
}

TEST_F(QueryLayout, RaycastAllListsEveryColliderNearestFirst) {
    auto hits = w.raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(hits[1].collider, a);
    EXPECT_EQ(hits[2].collider, b);
    EXPECT_NEAR(hits[2].distance, 19, 1e-3f);
    EXPECT_EQ(w.raycastAll({0, 0, 0}, {0, 0, 1}, 15, kAllLayers, false).size(), 1u);

    // Colliders the caller leaves out: a static one, and one or both of a body's.
    BodyDesc k;
    k.isKinematic = true;
    BodyId body = w.addBody(k, {0, 0, 15}, Quat::identity());
    ColliderId front = w.addCollider(box({1, 1, 1}), {0, 0, -1}, Quat::identity(), body);
    ColliderId back = w.addCollider(sphere(0.5f), {0, 0, 1}, Quat::identity(), body);
    auto met = [&](const std::function<bool(ColliderId)>& leaveOut) {
        std::vector<ColliderId> ids;
        for (const PhysicsHit& h : w.raycastAll({0, 0, 0}, {0, 0, 1}, INFINITY, kAllLayers, false, leaveOut))
            ids.push_back(h.collider);
        return ids;
    };
    EXPECT_EQ(met({}), (std::vector<ColliderId>{a, front, back, b}));
    EXPECT_EQ(met([&](ColliderId c) { return c == a || c == back; }), (std::vector<ColliderId>{front, b}));
    EXPECT_EQ(met([&](ColliderId c) { return c == front || c == back; }), (std::vector<ColliderId>{a, b}));
}

TEST_F(QueryLayout, OverlapSphereFindsTouchedCollidersByMaskAndTriggerRule) {
    // Centre 7.5: the trigger's surface and box A's face are both 1.5 away.
    EXPECT_EQ(w.overlapSphere({0, 0, 7.5f}, 1.6f), (std::vector<ColliderId>{trigger, a}));
    EXPECT_EQ(w.overlapSphere({0, 0, 7.5f}, 1.6f, kAllLayers, false), (std::vector<ColliderId>{a}));
    EXPECT_EQ(w.overlapSphere({0, 0, 7.5f}, 1.4f), std::vector<ColliderId>{});
    EXPECT_EQ(w.overlapSphere({0, 0, 20}, 0.1f, 1u << 3), (std::vector<ColliderId>{b}));
    EXPECT_TRUE(w.overlapSphere({0, 0, 20}, 0.1f, 1u).empty());
    EXPECT_TRUE(w.checkSphere({0, 0, 5}, 0.1f));
    EXPECT_FALSE(w.checkSphere({0, 0, 5}, 0.1f, kAllLayers, false));
    // Disabled colliders take part in nothing.
    w.setColliderEnabled(a, false);
    EXPECT_EQ(w.overlapSphere({0, 0, 7.5f}, 1.6f, kAllLayers, false), std::vector<ColliderId>{});
}

TEST(PhysicsQueries, ShortRaysMeetTheFaceOfAHugeBoxEveryTime) {
    // A ground of a few hundred metres under the short ray of a wheel: a convex cast lost the
    // face now and then, a wheel then dropped through for a step and the car shook.
    PhysicsWorld w;
    ColliderId ground = w.addCollider(box({600, 4, 2000}), {0, -2, 0}, Quat::identity());
    ColliderId slab = w.addCollider(box({600, 4, 600}), {0, 50, 0}, Quat::euler(0, 30, 0));
    int missed = 0;
    for (int i = 0; i < 2000; ++i) {
        Vec3 from{-290 + 0.29f * float(i), 0.9f, -990 + 0.99f * float(i)};
        PhysicsHit hit;
        bool found = w.raycast(from, Vec3::down(), hit, 1.0f);
        missed += !found || hit.collider != ground || std::fabs(hit.distance - 0.9f) > 1e-4f ||
                  hit.normal.y < 0.9999f;
        missed += w.raycastAll(from, Vec3::down(), 1.0f).size() != 1;
    }
    EXPECT_EQ(missed, 0);
    // A turned box's side face, from outside; from inside it is not seen.
    PhysicsHit hit;
    Vec3 side = Quat::euler(0, 30, 0) * Vec3::right();
    ASSERT_TRUE(w.raycast(side * 310 + Vec3{0, 50, 0}, -side, hit));
    EXPECT_EQ(hit.collider, slab);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_NEAR(dot(hit.normal, side), 1, 1e-4f);
    EXPECT_FALSE(w.raycast({0, 50, 0}, Vec3::up(), hit, 10));
}

TEST(PhysicsColliders, BoundsAreWorldAxisBoxes) {
    PhysicsWorld w;
    ColliderDesc d = box({2, 2, 2});
    d.center = {0, 1, 0};
    ColliderId turned = w.addCollider(d, {5, 0, 0}, Quat::euler(0, 45, 0));
    Bounds b = w.bounds(turned);
    EXPECT_NEAR(b.center.x, 5, 1e-4f);
    EXPECT_NEAR(b.center.y, 1, 1e-4f);
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 1, 1e-4f);
    EXPECT_NEAR(b.min().y, 0, 1e-4f);

    ColliderDesc c;
    c.kind = ShapeKind::Capsule;
    c.radius = 0.5f;
    c.height = 3;
    c.direction = 2;
    Bounds cb = w.bounds(w.addCollider(c, {0, 0, 0}, Quat::identity()));
    EXPECT_NEAR(cb.extents.z, 1.5f, 1e-4f);
    EXPECT_NEAR(cb.extents.x, 0.5f, 1e-4f);
}

TEST(PhysicsColliders, StaticMeshHoldsBodiesAndFeedsNavigation) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    mesh->indices = {0, 1, 2, 0, 2, 3, 0, 1, 7};  // the last triangle is broken and left out
    ColliderDesc d;
    d.kind = ShapeKind::Mesh;
    d.mesh = mesh;
    PhysicsWorld w;
    w.addCollider(d, {0, 1, 0}, Quat::identity());
    w.addCollider(box({2, 2, 2}), {0, 2, 0}, Quat::identity());
    BodyId ball = w.addBody(BodyDesc{}, {5, 3, 0}, Quat::identity());
    w.addCollider(sphere(0.5f), {}, Quat::identity(), ball);
    run(w, 150);
    EXPECT_NEAR(w.position(ball).y, 1.5f, 0.02f);

    TriangleMesh geometry = w.staticGeometry();
    EXPECT_EQ(geometry.indices.size(), (2 + 12) * 3u);
    EXPECT_EQ(geometry.vertices[0].y, 1.0f);
    // Every box face faces out of the box.
    for (std::size_t i = 6; i < geometry.indices.size(); i += 3) {
        Vec3 p = geometry.vertices[geometry.indices[i]], q = geometry.vertices[geometry.indices[i + 1]],
             r = geometry.vertices[geometry.indices[i + 2]];
        EXPECT_GT(dot(cross(q - p, r - p), (p + q + r) / 3.0f - Vec3{0, 2, 0}), 0) << i;
    }
}

// 50 mixed bodies tumbling onto a floor and each other.
std::vector<float> simulatePile(PhysicsWorld& w) {
    addFloor(w);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 50; ++i) {
        BodyDesc d;
        d.mass = 1 + (i % 3);
        Vec3 at{float(i % 5) * 0.7f - 1.4f, 1.0f + float(i / 5) * 1.1f, float((i * 7) % 5) * 0.6f - 1.2f};
        BodyId b = w.addBody(d, at, Quat::euler(float(i * 17), float(i * 31), 0));
        w.addCollider(i % 2 ? sphere(0.4f) : box({0.8f, 0.6f, 0.7f}), {}, Quat::identity(), b);
        bodies.push_back(b);
    }
    std::vector<float> out;
    for (int s = 0; s < 200; ++s) {
        w.step(kDt);
        for (auto& e : w.events()) out.insert(out.end(), {float(e.a), float(e.b), float(e.kind)});
    }
    for (BodyId b : bodies) {
        Vec3 p = w.position(b);
        Quat q = w.rotation(b);
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(PhysicsDeterminism, SameInputsGiveBitIdenticalResults) {
    PhysicsWorld a, b;
    std::vector<float> first = simulatePile(a), second = simulatePile(b);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

// Scenes change without a new world: an emptied one must run the next scene exactly as a new
// one would (the same ids, events and poses), whatever the last scene left in it.
TEST(PhysicsDeterminism, AnEmptiedWorldRunsAsANewOne) {
    PhysicsWorld fresh;
    const std::vector<float> expected = simulatePile(fresh);

    PhysicsWorld kept;
    simulatePile(kept);
    // More of what a scene leaves behind: a trigger riding on a body, a character, a joint, a
    // mesh, another gravity and layer matrix.
    BodyId rider = addBox(kept, {3, 2, 0});
    kept.addCollider(sphere(2, true), {}, Quat::identity(), rider);
    kept.addCharacter(CharacterDesc{}, {-3, 0, 0});
    kept.addFixedJoint(rider, addBox(kept, {3, 4, 0}));
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-5, 0.1f, -5}, {5, 0.1f, -5}, {0, 0.1f, 5}};
    mesh->indices = {0, 2, 1};
    ColliderDesc m;
    m.kind = ShapeKind::Mesh;
    m.mesh = mesh;
    kept.addCollider(m, {}, Quat::identity());
    kept.setLayerCollision(0, 0, false);
    kept.setGravity({0, -3, 0});
    run(kept, 30);

    kept.clear();
    EXPECT_FALSE(kept.hasBody(rider));
    EXPECT_TRUE(kept.layersCollide(0, 0));
    EXPECT_FLOAT_EQ(kept.gravity().y, -9.81f);
    const std::vector<float> again = simulatePile(kept);
    ASSERT_EQ(again.size(), expected.size());
    EXPECT_EQ(std::memcmp(again.data(), expected.data(), expected.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace mb
