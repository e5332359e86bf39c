/*
 * Test bodies build a scene through small object helpers and advance it with engine frames.
 * Objects carrying the probe append one text line per contact callback to a single process-wide
 * list, which the tests then search by exact text for how often and in what order things were
 * heard. Set-up empties that list and redirects the engine's folders. Tear-down puts the folders
 * and the layer matrix back for the next test.
 */
#pragma once
// Shared by the physics component tests: a clean engine on the fixture content, physics
// steps as frames, and a probe that writes every contact callback into a journal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/core/lifecycle.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/scene/scene_loader.h"
#include "tests/platform/core/world_fixture.h"
#include "tests/platform/temp_folder.h"

namespace mb::physicstest {

// The list outlives each test, so lines stay in it until SetUp clears it.
inline std::vector<std::string>& contacts() {
    static std::vector<std::string> lines;
    return lines;
}

// "crate collision+ floor": the probe's object, the callback, the other collider's object.
struct PhysicsProbe : Component {
    MB_CLASS(PhysicsProbe, Component)
public:
    // Written on collision enter alone; exits and triggers leave the previous value standing.
    Collision last;
    std::string lastTag;  // of the other object of the last callback
    void onTriggerEnter(Collider& other) override { note("trigger+", other); }
    void onTriggerExit(Collider& other) override { note("trigger-", other); }
    void onCollisionEnter(const Collision& c) override {
        last = c;
        note("collision+", *c.collider);
    }
    void onCollisionExit(const Collision& c) override { note("collision-", *c.collider); }
    void note(const char* what, Collider& other) {
        lastTag = other.gameObject()->tag();
        contacts().push_back(gameObject()->name + " " + what + " " + other.gameObject()->name);
    }
};

class PhysicsTest : public coretest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        contacts().clear();
        // Saved before anything that can fail: a fatal failure in SetUp skips the test body but
        // still runs TearDown, which restores these.
        savedContent_ = Paths::content();
        savedData_ = Paths::data();
        Paths::setData(data_);
        Paths::setContent("platform/physics/content");
        std::string error;
        ASSERT_TRUE(SceneLoader::readBuildList(error)) << error;
    }
    void TearDown() override {
        WorldTest::TearDown();
        // Ignored pairs are static state that a test may leave set, so every pair is made to
        // collide again.
        for (int a = 0; a < kLayerCount; ++a)
            for (int b = 0; b < kLayerCount; ++b) Physics::ignoreLayerCollision(a, b, false);
        Paths::setContent(savedContent_);
        Paths::setData(savedData_);
        std::string error;
        SceneLoader::readBuildList(error);
    }
    // Frames of one physics step each.
    static void steps(int count) {
        // At 0.02 s a frame, steps(50) is one simulated second.
        for (int i = 0; i < count; ++i) Engine::frame(0.02);
    }
    static GameObject* make(const std::string& name, Vec3 position, const std::string& tag = "Untagged") {
        GameObject* o = World::create(name);
        o->setPosition(position);
        o->setTag(tag);
        return o;
    }
    static Collider* box(GameObject* o, Vec3 size, bool trigger = false) {
        auto* c = o->addComponent<Collider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return c;
    }
    static Collider* sphere(GameObject* o, float radius, bool trigger = false) {
        auto* c = o->addComponent<Collider>();
        c->setShape(ColliderShape::Sphere);
        c->setRadius(radius);
        c->setTrigger(trigger);
        return c;
    }
    // A 40 x 40 floor whose top is at y = 0.
    static GameObject* floor() {
        // The box is 1 high, so a centre at -0.5 puts its top at -0.5 + 0.5 = 0.
        GameObject* f = make("floor", {0, -0.5f, 0});
        box(f, {40, 1, 40});
        return f;
    }
    static int count(const std::string& line) {
        int n = 0;
        for (auto& l : contacts()) n += l == line;
        return n;
    }
    // Gives the first match, or -1 when the line is absent; -1 is less than any real index, so
    // check count before comparing order.
    static int index(const std::string& line) {
        auto& c = contacts();
        for (std::size_t i = 0; i < c.size(); ++i)
            if (c[i] == line) return int(i);
        return -1;
    }

    tests::TempFolder data_{"physics"};

private:
    std::filesystem::path savedContent_, savedData_;
};

}  // namespace mb::physicstest
