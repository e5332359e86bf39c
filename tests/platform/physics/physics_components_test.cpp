// Bodies, colliders and characters as scene components: the transform sync both ways, the
// callbacks of contacts, queries against known layouts, and replaying a run exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "platform/core/exception_place.h"
#include "platform/core/lifecycle.h"
#include "platform/physics/physics_fixture.h"
#include "platform/scene/scene_file.h"

namespace mb::physicstest {
MB_REGISTER(PhysicsProbe) {}

// Throws from the contact callback named in `when`.
struct ContactThrower : Component {
    MB_CLASS(ContactThrower, Component)
public:
    std::string when;
    void onTriggerEnter(Collider&) override { throwIf("OnTriggerEnter"); }
    void onTriggerExit(Collider&) override { throwIf("OnTriggerExit"); }
    void onCollisionEnter(const Collision&) override { throwIf("OnCollisionEnter"); }
    void onCollisionExit(const Collision&) override { throwIf("OnCollisionExit"); }

private:
    void throwIf(const char* call) {
        if (when == call) throw std::runtime_error("boom");
    }
};
MB_REGISTER(ContactThrower) {}

namespace {

TEST_F(PhysicsTest, ASceneFilesCrateFallsToRestAndBothObjectsHearTheImpact) {
    ASSERT_TRUE(Scenes::load("Yard"));
    GameObject* crate = World::find("crate");
    GameObject* ball = World::find("ball");
    auto* body = crate->getComponent<PhysicsBody>();
    ASSERT_TRUE(body && body->inPhysics());
    EXPECT_FLOAT_EQ(body->mass(), 2);
    EXPECT_EQ(crate->getComponent<Collider>()->attachedBody(), body);
    EXPECT_EQ(ball->getComponent<Collider>()->attachedBody(), ball->getComponent<PhysicsBody>())
        << "a collider listed before its body still joins it";

    steps(25);
    float falling = crate->position().y;
    EXPECT_LT(falling, 4.0f) << "the simulated body moves its object";
    EXPECT_LT(body->velocity().y, -2.0f);
    steps(200);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
    EXPECT_LT(body->velocity().magnitude(), 0.05f);

    EXPECT_EQ(count("crate collision+ floor"), 1);
    EXPECT_EQ(count("floor collision+ crate"), 1);
    auto* crateProbe = crate->getComponent<PhysicsProbe>();
    auto* floorProbe = World::find("floor")->getComponent<PhysicsProbe>();
    ASSERT_EQ(crateProbe->last.contacts.size(), 1u);
    // Each side sees the normal pointing at itself and the other's velocity relative to its own.
    EXPECT_GT(crateProbe->last.contacts[0].normal.y, 0.9f);
    EXPECT_LT(floorProbe->last.contacts[0].normal.y, -0.9f);
    EXPECT_GT(crateProbe->last.relativeVelocity.y, 3.0f);
    EXPECT_LT(floorProbe->last.relativeVelocity.y, -3.0f);
    EXPECT_EQ(floorProbe->last.gameObject, crate);
    EXPECT_EQ(floorProbe->last.body, body);
    EXPECT_EQ(crateProbe->last.body, nullptr);
    EXPECT_EQ(crateProbe->last.collider->gameObject()->tag(), "Ground");
}

TEST_F(PhysicsTest, ObjectsMovedByCodeCarryTheirBodiesAndColliders) {
    floor();
    GameObject* crate = make("crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    auto* body = crate->addComponent<PhysicsBody>();
    GameObject* platform = make("platform", {10, 0.5f, 0});
    box(platform, {2, 1, 2});
    auto* lift = platform->addComponent<PhysicsBody>();
    lift->setKinematic(true);
    GameObject* post = make("post", {-10, 1, 0});
    box(post, {1, 2, 1});
    steps(50);
    ASSERT_NEAR(crate->position().y, 0.5f, 0.02f);

    // A dynamic body is put where its object was moved, and falls from there.
    crate->setPosition({3, 6, 0});
    steps(1);
    EXPECT_NEAR(crate->position().x, 3, 1e-4f);
    EXPECT_GT(crate->position().y, 5.9f);
    EXPECT_LT(body->velocity().y, 0);

    // A kinematic body follows its object, and so does a static collider.
    platform->setPosition({10, 0.5f, 8});
    post->setPosition({-10, 1, 8});
    steps(1);
    EXPECT_NEAR(platform->position().z, 8, 1e-5f) << "physics never moves a kinematic body's object";
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({10, 10, 8}, Vec3::down(), hit));
    EXPECT_EQ(hit.gameObject(), platform);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::raycast({-10, 10, 8}, Vec3::down(), hit));
    EXPECT_EQ(hit.gameObject(), post);
    EXPECT_FALSE(Physics::raycast({-10, 10, 0}, Vec3::down(), hit, 8.5f)) << "nothing left at the old place";

    // A body that fell asleep wakes when its object is moved.
    steps(250);
    ASSERT_TRUE(body->isSleeping());
    crate->setPosition({3, 4, 0});
    steps(5);
    EXPECT_LT(crate->position().y, 4.0f);
}

// The step looks only at objects heard of since the last one: a change two levels above a
// collider, a new layer and a new parent with a body must each be heard of, also when the
// collider's pose was read (and kept) in between.
TEST_F(PhysicsTest, ChangesAboveAColliderReachPhysics) {
    GameObject* root = make("root", {0, 0, 0});
    GameObject* arm = World::create("arm");
    arm->setParent(root, false);
    arm->setLocalPosition({5, 0, 0});
    GameObject* post = World::create("post");
    post->setParent(arm, false);
    post->setLocalPosition({2, 1, 0});
    box(post, {1, 2, 1});
    steps(1);
    RaycastHit hit;
    auto hitsPostAt = [&](float x, float z, std::uint32_t mask = kAllLayers) {
        return Physics::raycast({x, 10, z}, Vec3::down(), hit, 20, mask) && hit.gameObject() == post;
    };
    ASSERT_TRUE(hitsPostAt(7, 0));

    EXPECT_NEAR(post->position().x, 7, 1e-5f);  // read: kept until something above it moves
    root->setPosition({0, 0, 10});
    steps(1);
    EXPECT_TRUE(hitsPostAt(7, 10)) << "the root moved";
    EXPECT_FALSE(hitsPostAt(7, 0));

    arm->setLocalEulerAngles({0, 90, 0});  // its local x now points along world -z
    steps(1);
    EXPECT_TRUE(hitsPostAt(5, 8)) << "the middle object turned";

    post->setLayer(8);
    steps(1);
    EXPECT_FALSE(hitsPostAt(5, 8, kAllLayers & ~(1u << 8))) << "the collider is on layer 8 now";
    EXPECT_TRUE(hitsPostAt(5, 8, 1u << 8));

    GameObject* cart = make("cart", {20, 0, 0});
    auto* cartBody = cart->addComponent<PhysicsBody>();
    cartBody->setKinematic(true);
    steps(1);
    post->setParent(cart, false);
    post->setLocalPosition({2, 1, 0});
    steps(1);
    cart->setPosition({20, 0, 5});
    steps(1);
    ASSERT_TRUE(hitsPostAt(22, 5)) << "carried by its new parent's body";
    EXPECT_EQ(hit.body.get(), cartBody);
}

TEST_F(PhysicsTest, AWreckPartGetsItsBodyAtRunTimeAndFliesOffWithTheImpulse) {
    floor();
    // A part of a wreck: a child with a collider but no body, under a root without one either.
    GameObject* wreck = make("wreck", {0, 1, 0});
    GameObject* part = World::create("door");
    part->setParent(wreck, false);
    part->setLocalPosition({1, 0, 0});
    Collider* collider = box(part, {1, 1, 1});
    steps(10);
    EXPECT_EQ(collider->attachedBody(), nullptr);
    EXPECT_NEAR(part->position().y, 1, 1e-6f) << "a static collider stays put";

    auto* body = part->addComponent<PhysicsBody>();
    body->setMass(4);
    EXPECT_EQ(collider->attachedBody(), body);
    body->addForce({8, 20, -4}, ForceMode::Impulse);
    Vec3 v = body->velocity();
    EXPECT_NEAR(v.x, 2, 1e-4f);
    EXPECT_NEAR(v.y, 5, 1e-4f);
    EXPECT_NEAR(v.z, -1, 1e-4f);

    float highest = 0;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        highest = std::max(highest, part->position().y);
    }
    EXPECT_GT(highest, 2.0f);
    EXPECT_NEAR(part->position().y, 0.5f, 0.05f) << "it came down again";
    EXPECT_GT(part->position().x, 2.5f);
    EXPECT_EQ(wreck->position(), (Vec3{0, 1, 0})) << "the root stays where it was";

    // Destroying the body leaves the part where it lies, static again.
    Vec3 resting = part->position();
    World::destroy(body);
    steps(20);
    EXPECT_EQ(part->position(), resting);
    EXPECT_EQ(collider->attachedBody(), nullptr);
    EXPECT_TRUE(Physics::raycast(resting + Vec3{0, 5, 0}, Vec3::down()));
}

TEST_F(PhysicsTest, JointsHoldBodiesUntilTheyOrTheirBodiesAreDestroyed) {
    floor();
    // A sign held up in the air, with a lamp held to it.
    GameObject* sign = make("sign", {0, 5, 0});
    auto* held = sign->addComponent<FixedJoint>();  // before its body: it waits for it
    box(sign, {2, 1, 0.2f});
    sign->addComponent<PhysicsBody>();
    GameObject* lamp = make("lamp", {1.5f, 5, 0});
    sphere(lamp, 0.3f);
    auto* lampBody = lamp->addComponent<PhysicsBody>();
    auto* lampJoint = lamp->addComponent<FixedJoint>();
    lampJoint->setConnectedBody(sign->getComponent<PhysicsBody>());
    EXPECT_TRUE(lampJoint->isHolding());
    steps(50);
    EXPECT_TRUE(held->isHolding());
    EXPECT_NEAR(sign->position().y, 5, 0.05f);
    EXPECT_NEAR(lamp->position().y, 5, 0.1f);

    // Without the joint to the world both fall, still held together.
    World::destroy(held);
    steps(100);
    EXPECT_LT(sign->position().y, 1.0f);
    EXPECT_NEAR(distance(sign->position(), lamp->position()), 1.5f, 0.1f);

    // A joint goes with its body, and takes hold again when there is one.
    lampBody->setEnabled(false);
    EXPECT_FALSE(lampJoint->isHolding());
    lampBody->setEnabled(true);
    steps(1);
    EXPECT_TRUE(lampJoint->isHolding());
}

TEST_F(PhysicsTest, TriggersReportEnterThenExitToBothObjectsWithTheOthersTag) {
    GameObject* gate = make("gate", {0, 1, 0});
    box(gate, {4, 2, 1}, true);
    gate->addComponent<PhysicsProbe>();
    GameObject* player = make("robot", {0, 1, -5}, "Player");
    sphere(player, 0.5f);
    auto* body = player->addComponent<PhysicsBody>();
    body->setKinematic(true);
    player->addComponent<PhysicsProbe>();

    for (int i = 0; i < 50; ++i) {
        player->setPosition(player->position() + Vec3{0, 0, 0.2f});
        steps(1);
    }
    EXPECT_EQ(count("gate trigger+ robot"), 1);
    EXPECT_EQ(count("robot trigger+ gate"), 1);
    EXPECT_EQ(count("gate trigger- robot"), 1);
    EXPECT_EQ(count("robot trigger- gate"), 1);
    EXPECT_LT(index("gate trigger+ robot"), index("gate trigger- robot"));
    // The gate was made first: it hears of each change before the player does.
    EXPECT_EQ(index("gate trigger+ robot") + 1, index("robot trigger+ gate"));
    EXPECT_EQ(gate->getComponent<PhysicsProbe>()->lastTag, "Player");
    EXPECT_EQ(player->getComponent<PhysicsProbe>()->lastTag, "Untagged");
    EXPECT_EQ(count("gate collision+ robot"), 0) << "a trigger takes no contacts";
    EXPECT_TRUE(Physics::playerInSphere({0, 1, 5}, 0.6f));
    EXPECT_FALSE(Physics::playerInSphere({0, 1, 0}, 1.0f));
}

// What a contact callback throws names the call and the object, as the lifecycle's calls do.
TEST_F(PhysicsTest, AContactCallbackThatThrowsNamesItsCallAndObject) {
    for (std::string when : {"OnTriggerEnter", "OnTriggerExit", "OnCollisionEnter", "OnCollisionExit"}) {
        SCOPED_TRACE(when);
        Lifecycle::reset();
        // A robot passing through a gate; a crate that lands on the floor and is lifted off it.
        floor();
        GameObject* gate = make("gate", {5, 1, 0});
        box(gate, {4, 2, 1}, true);
        GameObject* robot = make("robot", {5, 1, -5});
        sphere(robot, 0.5f);
        robot->addComponent<PhysicsBody>()->setKinematic(true);
        GameObject* crate = make("crate", {0, 1, 0});
        box(crate, {1, 1, 1});
        crate->addComponent<PhysicsBody>();
        const bool trigger = when.starts_with("OnTrigger");
        auto* thrower = (trigger ? gate : crate)->addComponent<ContactThrower>();
        thrower->when = when;
        std::string described;
        try {
            for (int i = 0; i < 50; ++i) {
                robot->setPosition(robot->position() + Vec3{0, 0, 0.2f});
                steps(1);
            }
            crate->setPosition({0, 5, 0});
            steps(5);
        } catch (...) {
            described = ExceptionPlace::describe(std::current_exception());
        }
        const std::string object = trigger ? "gate" : "crate";
        EXPECT_EQ(described, "an exception in ContactThrower." + when + " on '" + object + "': boom");
        thrower->when.clear();
    }
}

// A sensor riding on a body that rests (a sleeping droid's) is looked at only after it or
// something static moved: it must still hear of what comes into it and goes out of it while
// it rests, of static things placed or moved into it, and of what it leaves when it moves.
TEST_F(PhysicsTest, ASensorOnARestingBodyHearsOfEverythingThatComesAndGoes) {
    GameObject* wall = make("wall", {2, 1, 0});
    box(wall, {1, 2, 1});
    GameObject* droid = make("droid", {0, 1, 0});
    sphere(droid, 3, true);
    droid->addComponent<PhysicsBody>()->setKinematic(true);
    droid->addComponent<PhysicsProbe>();
    steps(2);
    EXPECT_EQ(count("droid trigger+ wall"), 1);

    steps(20);  // at rest
    GameObject* post = make("post", {0, 1, 2});
    box(post, {0.5f, 2, 0.5f});
    steps(2);
    EXPECT_EQ(count("droid trigger+ post"), 1) << "a static collider placed inside";

    GameObject* crate = make("crate", {10, 1, 0});
    box(crate, {1, 1, 1});
    steps(5);
    crate->setPosition({-2, 1, 0});
    steps(2);
    EXPECT_EQ(count("droid trigger+ crate"), 1) << "a static collider moved inside";

    GameObject* robot = make("robot", {0, 1, -8}, "Player");
    sphere(robot, 0.5f);
    robot->addComponent<PhysicsBody>()->setKinematic(true);
    for (int i = 0; i < 80; ++i) {
        robot->setPosition(robot->position() + Vec3{0, 0, 0.2f});
        steps(1);
    }
    EXPECT_EQ(count("droid trigger+ robot"), 1) << "a body walking through";
    EXPECT_EQ(count("droid trigger- robot"), 1);

    EXPECT_EQ(count("droid trigger- wall") + count("droid trigger- post") + count("droid trigger- crate"), 0);
    droid->setPosition({30, 1, 0});
    steps(2);
    EXPECT_EQ(count("droid trigger- wall"), 1) << "the sensor moved away";
    EXPECT_EQ(count("droid trigger- post"), 1);
    EXPECT_EQ(count("droid trigger- crate"), 1);
}

TEST_F(PhysicsTest, DeactivatedObjectsLeavePhysicsAndComeBackWhenActivated) {
    GameObject* gate = make("gate", {0, 1, 0});
    box(gate, {4, 2, 2}, true);
    auto* probe = gate->addComponent<PhysicsProbe>();
    GameObject* player = make("robot", {0, 1, 0}, "Player");
    sphere(player, 0.5f);
    player->addComponent<PhysicsBody>()->setKinematic(true);
    steps(2);
    ASSERT_EQ(count("gate trigger+ robot"), 1);

    // Switching off ends the contact without an exit, and nothing more is heard of it.
    player->setActive(false);
    EXPECT_EQ(player->getComponent<Collider>()->attachedBody(), nullptr);
    steps(5);
    EXPECT_EQ(count("gate trigger- robot"), 0);
    EXPECT_FALSE(Physics::raycast({0, 1, -5}, Vec3::forward(), 3.9f)) << "the player's sphere is gone";
    player->setActive(true);
    steps(2);
    EXPECT_EQ(count("gate trigger+ robot"), 2);

    // A disabled component hears nothing; a disabled collider takes no part.
    probe->setEnabled(false);
    player->setActive(false);
    player->setActive(true);
    steps(2);
    EXPECT_EQ(count("gate trigger+ robot"), 2);
    probe->setEnabled(true);
    gate->getComponent<Collider>()->setEnabled(false);
    player->setActive(false);
    player->setActive(true);
    steps(2);
    EXPECT_EQ(count("gate trigger+ robot"), 2);
    EXPECT_TRUE(Physics::overlapSphere({0, 1, 0}, 3).size() == 1u);
}

TEST_F(PhysicsTest, RaysAndSpheresFindTheKnownLayout) {
    // Along +x from the origin: a box on layer 0 at x=5, a box on layer 8 at x=10, a trigger
    // at x=15, a helper on the ignore-raycast layer at x=20, and a body with a child collider
    // at x=25.
    GameObject* near = make("near", {5, 0, 0});
    box(near, {1, 1, 1});
    GameObject* far = make("far", {10, 0, 0});
    far->setLayer(8);
    box(far, {1, 1, 1});
    GameObject* sensor = make("sensor", {15, 0, 0});
    box(sensor, {1, 1, 1}, true);
    GameObject* helper = make("helper", {20, 0, 0});
    helper->setLayer(kIgnoreRaycastLayer);
    box(helper, {1, 1, 1});
    GameObject* tank = make("tank", {25, 0, 0});
    auto* tankBody = tank->addComponent<PhysicsBody>();
    tankBody->setKinematic(true);
    GameObject* turret = World::create("turret");
    turret->setParent(tank, false);
    Collider* turretCollider = sphere(turret, 0.5f);
    Physics::syncTransforms();

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, Vec3::right(), hit));
    EXPECT_EQ(hit.gameObject(), near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    EXPECT_EQ(hit.body, nullptr);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, Vec3::right(), hit, 4.0f)) << "too short";

    struct Case {
        std::uint32_t mask;
        const char* first;
        std::size_t all;
    };
    for (Case c : {Case{kDefaultRaycastLayers, "near", 4}, Case{1u << 8, "far", 1},
                   Case{1u << kIgnoreRaycastLayer, "helper", 1}, Case{kAllLayers, "near", 5}}) {
        ASSERT_TRUE(Physics::raycast({0, 0, 0}, Vec3::right(), hit, INFINITY, c.mask)) << c.first;
        EXPECT_EQ(hit.gameObject()->name, c.first);
        auto all = Physics::raycastAll({0, 0, 0}, Vec3::right(), INFINITY, c.mask);
        EXPECT_EQ(all.size(), c.all) << c.first;
    }
    auto all = Physics::raycastAll({0, 0, 0}, Vec3::right());
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].gameObject(), sensor) << "triggers are hit, nearest first";
    EXPECT_EQ(all[3].collider.get(), turretCollider);
    EXPECT_EQ(all[3].gameObject(), turret);
    EXPECT_EQ(all[3].transform(), tank) << "what was hit as a whole is the body's object";
    EXPECT_EQ(all[3].body.get(), tankBody);

    Physics::queriesHitTriggers = false;
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, Vec3::right()).size(), 3u);
    Physics::queriesHitTriggers = true;
    EXPECT_TRUE(Physics::linecast({0, 0, 0}, {6, 0, 0}, hit));
    EXPECT_FALSE(Physics::linecast({0, 0, 0}, {4, 0, 0}, hit));

    auto around = Physics::overlapSphere({12.5f, 0, 0}, 2.5f);
    ASSERT_EQ(around.size(), 2u);
    EXPECT_EQ(around[0]->gameObject(), far);
    EXPECT_EQ(around[1]->gameObject(), sensor) << "triggers included, in the order they were made";
    EXPECT_EQ(Physics::overlapSphere({12.5f, 0, 0}, 2.5f, 1u << 8).size(), 1u);
    EXPECT_TRUE(Physics::checkSphere({20, 0, 0}, 1, kAllLayers));
    EXPECT_FALSE(Physics::checkSphere({20, 0, 0}, 1)) << "the ignore-raycast layer is left out by default";
    EXPECT_FALSE(Physics::checkSphere({0, 0, 0}, 1));

    Bounds b = far->getComponent<Collider>()->bounds();
    EXPECT_EQ(b.center, (Vec3{10, 0, 0}));
    EXPECT_EQ(b.min(), (Vec3{9.5f, -0.5f, -0.5f}));
    EXPECT_EQ(b.max(), (Vec3{10.5f, 0.5f, 0.5f}));
}

TEST_F(PhysicsTest, ScaleCentreAndRotationShapeTheCollider) {
    GameObject* slab = make("slab", {0, 0, 0});
    slab->setLocalScale({2, 1, 3});
    slab->setEulerAngles({0, 90, 0});
    Collider* c = box(slab, {1, 1, 1});
    c->setCenter({0, 2, 1});
    Bounds b = c->bounds();
    // Centre (0, 2, 1) scaled to (0, 2, 3), turned a quarter about y to (3, 2, 0); the
    // 2 x 1 x 3 box turned the same way spans 3 along x and 2 along z.
    EXPECT_NEAR(b.center.x, 3, 1e-4f);
    EXPECT_NEAR(b.center.y, 2, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);

    GameObject* ball = make("ball", {0, 10, 0});
    ball->setLocalScale({1, 3, 2});
    Collider* s = sphere(ball, 0.5f);
    EXPECT_NEAR(s->bounds().extents.x, 1.5f, 1e-4f) << "a sphere grows with its largest scale";
    s->setRadius(1);
    EXPECT_NEAR(s->bounds().extents.y, 3.0f, 1e-4f) << "a live collider takes a new size at once";

    GameObject* rock = make("rock", {0, 20, 0});
    rock->setLocalScale({2, 2, 2});
    Collider* m = rock->addComponent<Collider>();
    ASSERT_TRUE(m->setMesh("box"));
    m->setShape(ColliderShape::Mesh);
    EXPECT_NEAR(m->bounds().extents.y, 1.0f, 1e-4f);
    EXPECT_FALSE(m->setMesh("no-such-mesh"));
    EXPECT_EQ(m->mesh().name, "box");
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
    GameObject* ground = floor();
    ground->setLayer(9);
    GameObject* ghost = make("ghost", {0, 2, 0});
    ghost->setLayer(8);
    box(ghost, {1, 1, 1});
    ghost->addComponent<PhysicsBody>();
    GameObject* crate = make("crate", {3, 2, 0});
    box(crate, {1, 1, 1});
    crate->addComponent<PhysicsBody>();
    Physics::ignoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    steps(100);
    EXPECT_LT(ghost->position().y, -5.0f);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, Vec3::down(), 10.0f)) << "queries ignore the matrix";
}

TEST_F(PhysicsTest, ACharacterWalksWithCollisionsAndItsObjectFollows) {
    floor();
    GameObject* wall = make("wall", {0, 1, 5});
    box(wall, {40, 2, 1});
    GameObject* robot = make("robot", {0, 0.5f, 0}, "Player");
    auto* cc = robot->addComponent<CharacterController>();
    cc->setCenter({0, 1, 0});
    EXPECT_EQ(cc->shape(), ColliderShape::Capsule);

    // Falls onto the floor: the capsule's foot (the object's position) comes to y = 0.
    for (int i = 0; i < 30; ++i) {
        cc->simpleMove({0, 0, 0});
        steps(1);
    }
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(robot->position().y, 0, 0.05f);

    // Walks into the wall and stops in front of it, sliding along it sideways.
    std::uint32_t flags = 0;
    for (int i = 0; i < 40; ++i) flags = cc->move({0.3f, 0, 0.3f});
    EXPECT_TRUE(flags & kCollidedSides);
    EXPECT_NEAR(robot->position().z, 5 - 0.5f - 0.5f, 0.05f);
    EXPECT_GT(robot->position().x, 10.0f);

    // Moved by code, it starts its next move from there; the joystick reaches it by name.
    robot->setPosition({-3, 0, 0});
    const OpInfo* op = cc->classInfo().op("Move", 1);
    ASSERT_NE(op, nullptr);
    Value args[1] = {Value(Vec3{0, 0, 1})};
    Value result;
    std::string error;
    ASSERT_TRUE(op->invoke(cc, args, result, error)) << error;
    EXPECT_NEAR(robot->position().x, -3, 1e-4f);
    EXPECT_NEAR(robot->position().z, 1, 0.02f);
}

TEST_F(PhysicsTest, ACharacterWithGravityFallsByItselfAndStandsOnWhatHoldsItUp) {
    floor();
    GameObject* step = make("step", {5, 0.5f, 0});
    box(step, {2, 1, 2});
    GameObject* robot = make("robot", {0, 6, 0}, "Player");
    auto* cc = robot->addComponent<CharacterController>();
    cc->setCenter({0, 1, 0});
    cc->useGravity = true;
    steps(100);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(robot->position().y, 0, 0.05f);
    // Put on the step, it stays there; walked off, it comes down again.
    robot->setPosition({5, 1.2f, 0});
    steps(50);
    EXPECT_NEAR(robot->position().y, 1, 0.05f);
    for (int i = 0; i < 20; ++i) {
        cc->move({0.3f, 0, 0});
        steps(1);
    }
    steps(50);
    EXPECT_NEAR(robot->position().y, 0, 0.05f);
    // Without it, a character stays where it is put.
    cc->useGravity = false;
    robot->setPosition({-5, 4, 0});
    steps(50);
    EXPECT_NEAR(robot->position().y, 4, 1e-4f);
}

TEST_F(PhysicsTest, BadColliderFieldsInASceneFileNameTheFileAndThePlace) {
    struct Case {
        const char* fields;
        const char* says;
    };
    for (Case c : {Case{R"("shape": "cube")", "expected one of box, sphere, capsule, mesh"},
                   Case{R"("shape": "mesh", "mesh": "teapot")", "no mesh named 'teapot'"},
                   Case{R"("radius": "big")", "expected a number"}}) {
        std::string text = std::string(R"({"objects": [{"name": "rock", "components": [{"type": "Collider", )") +
                           c.fields + "}]}]}";
        LoadedScene scene;
        std::string error;
        EXPECT_FALSE(SceneFiles::loadText("scenes/Rocks.json", text, scene, error)) << c.fields;
        EXPECT_NE(error.find("scenes/Rocks.json"), std::string::npos) << error;
        EXPECT_NE(error.find("/objects/0/components/0"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A pile of boxes and balls tumbling into each other and onto a ramp.
std::vector<float> tumble() {
    Lifecycle::reset();
    GameObject* ramp = World::create("ramp");
    ramp->setEulerAngles({0, 0, 20});
    ramp->addComponent<Collider>()->setSize({20, 1, 20});
    std::vector<GameObject*> things;
    for (int i = 0; i < 30; ++i) {
        GameObject* o = World::create("thing");
        o->setPosition({float(i % 5) * 0.7f - 1.4f, 3.0f + float(i) * 0.6f, float(i / 5) * 0.4f - 1});
        o->setEulerAngles({float(i) * 17, float(i) * 31, 0});
        auto* c = o->addComponent<Collider>();
        if (i % 2) c->setShape(ColliderShape::Sphere);
        o->addComponent<PhysicsBody>();
        things.push_back(o);
    }
    for (int i = 0; i < 150; ++i) Engine::frame(0.02);
    std::vector<float> out;
    for (GameObject* o : things) {
        Vec3 p = o->position();
        Quat q = o->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST_F(PhysicsTest, TheSameRunReplaysExactly) {
    std::vector<float> first = tumble();
    std::vector<float> second = tumble();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace mb::physicstest
