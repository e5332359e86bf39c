// Navigation agents in scenes: the bake when a scene with agents loads (and its cache), and
// an agent walking round a wall to its destination.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_fixture.h"
#include "platform/scene/scene_loader.h"

namespace mb::physicstest {

// Sends its agent off as soon as it is enabled, while the scene is still loading.
struct AgentGoal : Component {
    MB_CLASS(AgentGoal, Component)
public:
    Vec3 target;
    bool pendingAtFirst = false;
    float distanceAtFirst = 0;
    void onEnable() override {
        auto* agent = getComponent<NavMeshAgent>();
        agent->setDestination(target);
        pendingAtFirst = agent->pathPending();
        distanceAtFirst = agent->remainingDistance();
    }
};
MB_REGISTER(AgentGoal) { c.field("target", &AgentGoal::target); }

namespace {

class NavigationTest : public PhysicsTest {};

TEST_F(NavigationTest, AScenesAgentsGetTheirPathsFromTheBakeMadeWhenItLoads) {
    ASSERT_TRUE(Scenes::load("Plain"));
    EXPECT_FALSE(Navigation::ready()) << "no agent, no bake";

    ASSERT_TRUE(Scenes::load("Course"));
    EXPECT_TRUE(Navigation::ready());
    GameObject* droid = World::find("droid");
    auto* goal = droid->getComponent<AgentGoal>();
    auto* agent = droid->getComponent<NavMeshAgent>();
    EXPECT_TRUE(goal->pendingAtFirst) << "asked while the scene was loading";
    EXPECT_NEAR(goal->distanceAtFirst, 16, 1e-4f);
    EXPECT_FALSE(agent->pathPending());
    ASSERT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_GT(agent->remainingDistance(), 17.0f) << "the way round the wall is longer than straight";

    // The bake is cached per scene and reused while the scene is the same.
    auto cache = data_ / "navmesh" / "Course.navmesh";
    ASSERT_TRUE(std::filesystem::exists(cache));
    auto written = std::filesystem::last_write_time(cache);
    ASSERT_TRUE(Scenes::load("Course"));
    EXPECT_TRUE(Navigation::ready());
    EXPECT_EQ(std::filesystem::last_write_time(cache), written);
}

// A scene's mesh shipped in content/navmesh is used while it was baked from the scene's present
// geometry; one that is missing or stale is baked at load, saying so in one line.
TEST_F(NavigationTest, TheShippedMeshIsUsedWhileItMatchesTheScenesGeometry) {
    const std::filesystem::path content = data_ / "content";
    std::filesystem::create_directories(data_);
    std::filesystem::copy("platform/physics/content", content, std::filesystem::copy_options::recursive);
    Paths::setContent(content);
    std::string error;
    ASSERT_TRUE(SceneLoader::readBuildList(error)) << error;
    auto bakeLines = [] {
        int n = 0;
        for (const std::string& line : Log::recorded()) n += line.rfind("Navigation mesh of scene 'Course'", 0) == 0;
        return n;
    };

    ASSERT_TRUE(Scenes::load("Course"));
    EXPECT_FALSE(Navigation::fromContent());
    EXPECT_EQ(bakeLines(), 1);
    EXPECT_NE(Log::recorded().back().find("is not in content/navmesh: baked it now"), std::string::npos);
    ASSERT_TRUE(Navigation::ship(error)) << error;
    EXPECT_TRUE(std::filesystem::exists(content / "navmesh" / "Course.navmesh"));

    // shipped and current: used as it is, without a word and without a bake in the data folder
    std::filesystem::remove_all(data_ / "navmesh");
    Log::clearRecorded();
    ASSERT_TRUE(Scenes::load("Course"));
    EXPECT_TRUE(Navigation::fromContent());
    EXPECT_EQ(bakeLines(), 0);
    EXPECT_FALSE(std::filesystem::exists(data_ / "navmesh"));
    EXPECT_EQ(World::find("droid")->getComponent<NavMeshAgent>()->pathStatus(), NavPathStatus::Complete);

    // a wall moved: the shipped mesh is stale, the scene is baked again and says so
    const std::filesystem::path scene = content / "scenes" / "Course.json";
    std::string text;
    {
        std::ifstream in(scene);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string wall = "\"name\": \"wall\", \"position\": [0, 1.5, 3]";
    const size_t at = text.find(wall);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, wall.size(), "\"name\": \"wall\", \"position\": [1, 1.5, 3]");
    std::ofstream(scene) << text;
    Log::clearRecorded();
    ASSERT_TRUE(Scenes::load("Course"));
    EXPECT_FALSE(Navigation::fromContent());
    EXPECT_EQ(bakeLines(), 1);
    EXPECT_NE(Log::recorded().back().find("in content/navmesh was baked from other geometry"), std::string::npos);
}

TEST_F(NavigationTest, AnAgentWalksRoundTheWallAndStopsAtItsDestination) {
    ASSERT_TRUE(Scenes::load("Course"));
    GameObject* droid = World::find("droid");
    auto* agent = droid->getComponent<NavMeshAgent>();
    float last = agent->remainingDistance();
    float widest = 0;
    int frames = 0;
    for (; frames < 600 && !(agent->remainingDistance() <= agent->stoppingDistance); ++frames) {
        Engine::frame(1.0 / 60);
        Vec3 p = droid->position();
        widest = std::max(widest, std::fabs(p.x));
        // The wall spans x -6..6 at z 2.5..3.5; the agent keeps its radius away from it.
        if (std::fabs(p.x) < 6) {
            EXPECT_FALSE(p.z > 2.3f && p.z < 3.7f) << p.x << " " << p.z;
        }
        EXPECT_LE(agent->remainingDistance(), last + 1e-3f);
        last = agent->remainingDistance();
    }
    EXPECT_LT(frames, 600) << "it arrived";
    EXPECT_GT(widest, 6.0f);
    EXPECT_NEAR(distance(droid->position(), {0, droid->position().y, 8}), 0.5f, 0.1f);
    EXPECT_GT(droid->forward().z, 0.5f) << "it faces the way it walked";
    Vec3 arrived = droid->position();
    Engine::frame(1.0 / 60);
    EXPECT_EQ(droid->position(), arrived) << "it holds still within the stopping distance";

    // Nowhere near the mesh: no path, and no telling how far.
    EXPECT_TRUE(agent->setDestination({200, 0, 200}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), INFINITY);
    agent->resetPath();
    EXPECT_EQ(agent->remainingDistance(), 0);
}

TEST_F(NavigationTest, AnAgentMadeInCodeWaitsForTheBakeUntilItsFirstUpdate) {
    GameObject* ground = make("ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    GameObject* walker = make("walker", {-5, 0, 0});
    auto* agent = walker->addComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->setDestination({5, 0, 0}));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_NEAR(agent->remainingDistance(), 10, 1e-4f);
    Engine::frame(1.0 / 60);
    EXPECT_TRUE(Navigation::ready());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(walker->position().x, -5.0f);
    EXPECT_FALSE(std::filesystem::exists(data_ / "navmesh")) << "a scene without a file has no cache";
}

}  // namespace
}  // namespace mb::physicstest
