#pragma once
// Droids built in code on the physics fixture: a root with a body, a box and a motor, its
// animator on the game's droid controller, and a "Brain" child with the AI, so that the motors
// can be made ready (animator in "Base Layer.Active") or left asleep.
#include <gtest/gtest.h>

#include "../../platform/physics/physics_fixture.h"
#include "combat/droids/ai.h"
#include "combat/droids/ai_sight.h"
#include "combat/droids/i_health.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/reflect/asset.h"

namespace droidtest {

using namespace mb;

class DroidTest : public physicstest::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Paths::setContent("../content");  // the game's droid animators
        Physics::setGravity({0, -9.81f, 0});
    }

    // A droid root at `at` with a body (no gravity unless asked), a 1 m box and motor M.
    template <class M>
    M* droid(Vec3 at, bool gravity = false, float mass = 10) {
        root = make("Droid", at);
        body = root->addComponent<PhysicsBody>();
        body->setMass(mass);
        body->setUseGravity(gravity);
        box(root, {1, 1, 1});
        auto* animator = root->addComponent<Animator>();
        std::string error;
        auto controller = std::dynamic_pointer_cast<AnimatorController>(
            Assets::load(AnimatorController::kAssetType, "DroidWheeler", error));
        EXPECT_TRUE(controller) << error;
        animator->setController(controller);
        M* motor = root->addComponent<M>();
        GameObject* brainObject = World::create("Brain");
        brainObject->setParent(root, false);
        brain = brainObject->addComponent<AI>();
        return motor;
    }
    // Straight into the state the motors wait for.
    void makeReady() {
        brain->Activate(true);
        root->getComponent<Animator>()->play("Active");
        Engine::frame(0);
        ASSERT_TRUE(brain->IsReady());
    }

    GameObject* root = nullptr;
    PhysicsBody* body = nullptr;
    AI* brain = nullptr;
};

}  // namespace droidtest

namespace droidtest {

// A health that keeps every damage record it is given.
struct HealthProbe : mb::Component, IHealth {
    MB_CLASS(HealthProbe, mb::Component)
public:
    std::vector<DamageInfo> hits;
    bool dead = false;
    bool Dead() const override { return dead; }
    void setDead(bool d) override { dead = d; }
    void OnDamage(DamageInfo& info) override { hits.push_back(info); }
};

}  // namespace droidtest
