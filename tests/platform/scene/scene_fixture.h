/*
 * Supplies the components the scene tests observe and the fixture that points the engine at the
 * test content. SceneProbe writes "id.event" entries to the shared journal, from which tests read
 * counts and order. ScenePiece gathers fields of many kinds, references and an event list among
 * them, while SceneSwitcher turns a field set by a test into a load made inside a frame. SceneTest
 * reads the test folder's build list before each test and puts the former folder and list back
 * after it.
 */
#pragma once
// Components and a fixture shared by the scene tests; the classes are registered in
// scene_file_test.cpp, and the content they appear in is tests/platform/core/content.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/event_list.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/reflect/asset.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_loader.h"

namespace mb::scenetest {

using coretest::journal;

struct ProbeSound : Asset {
    static constexpr const char* kAssetType = "ProbeSound";
    using Asset::Asset;
};

struct ScenePiece : Component {
    MB_CLASS(ScenePiece, Component)
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vec3 offset;
    Vec2 size;
    Color tint;
    Quat turn;
    Ref<GameObject> target, self;
    Ref<ScenePiece> peer;
    std::vector<Ref<GameObject>> list;
    std::vector<float> weights;
    std::shared_ptr<ProbeSound> sound;
    EventList onHit;

    int hits = 0;
    float lastArg = 0;
    void Hit() { ++hits; }
    void HitWith(float v) {
        lastArg = v;
        ++hits;
    }
};

struct SceneProbe : Component {
    MB_CLASS(SceneProbe, Component)
public:
    std::string id;
    bool lingering = false;  // leaves a sequence and a delayed call running
    bool throws = false;     // its start throws
    // Static, so it outlives scenes and tests alike; a test that checks its value has to reset it
    // first.
    static inline int carried = 0;

    void note(const std::string& what) { journal().push_back(id + "." + what); }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override {
        note("start");
        // Thrown after the "start" note but before the count, so a throwing probe is journaled and
        // leaves carried unchanged.
        if (throws) throw std::runtime_error("probe " + id);
        ++carried;
        if (lingering) {
            startSequence(Linger());
            invoke("Late", 1.0f);
        }
    }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDestroy() override { note("destroy"); }
    Sequence Linger() {
        co_await wait(0.5);
        note("linger");
    }
    void Late() { note("Late"); }
};

// Loads a scene from its update when asked to.
struct SceneSwitcher : Component {
    MB_CLASS(SceneSwitcher, Component)
public:
    std::string next;
    int nextIndex = -1;
    void update() override {
        // The exchange clears the request before the load is called, so later updates don't repeat
        // it.
        if (!next.empty()) Scenes::load(std::exchange(next, {}));
        // Position 0 is a valid request, hence -1 for none.
        if (nextIndex >= 0) Scenes::load(std::exchange(nextIndex, -1));
    }
};

inline void registerProbeSounds() {
    Assets::registerLoader("ProbeSound", [](const std::string& name, std::string&) -> std::shared_ptr<Asset> {
        if (name == "click" || name == "boom") return std::make_shared<ProbeSound>(name);
        return nullptr;
    });
}

class SceneTest : public coretest::WorldTest {
protected:
    void SetUp() override {
        coretest::WorldTest::SetUp();
        registerProbeSounds();
        savedContent_ = Paths::content();
        Paths::setContent("platform/core/content");
        Templates::clear();
        std::string error;
        ASSERT_TRUE(SceneLoader::readBuildList(error)) << error;
    }
    void TearDown() override {
        coretest::WorldTest::TearDown();
        Templates::clear();
        // Must precede readBuildList, or the test content's list would be read again and stay for
        // later tests.
        Paths::setContent(savedContent_);
        std::string error;
        SceneLoader::readBuildList(error);  // whatever the other tests expect there
    }

private:
    std::filesystem::path savedContent_;
};

}  // namespace mb::scenetest
