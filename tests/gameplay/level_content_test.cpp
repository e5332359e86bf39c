// What each of the twenty levels puts in front of the player, on the loaded level scene: the
// counted targets its statement promises (by tag, at least the goal), active and only in its own
// content group, each with its hit points, standing on the ground and on the street (never in a
// building, a lamp or a tree, and every waypoint of a mover's loop likewise), and near enough to
// the start point to reach in the level's time.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "combat/health/damage_manager.h"
#include "gameplay/global_scripts.h"
#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/core/lifecycle.h"
#include "platform/engine/engine.h"
#include "platform/base/log.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/kits/path_follower.h"
#include "platform/kits/waypoint_path.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"

namespace mb {
namespace {

const char* const kCountedTags[] = {"Enemy", "tank", "tank1", "tank2", "tank3", "Enemy1"};

struct LevelCase {
    int index;
    int goal;
    std::map<std::string, int> atLeast;  // counted tag: how many the statement asks for
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level index " << c.index; }

std::vector<LevelCase> levels() {
    std::vector<LevelCase> out = {
        {0, 5, {{"Enemy", 5}}}, {1, 5, {{"Enemy", 5}}},   {2, 4, {{"Enemy", 4}}}, {3, 20, {{"Enemy", 20}}},
        {4, 4, {{"Enemy", 4}}}, {5, 5, {{"Enemy", 5}}},   {6, 6, {{"tank", 6}}},  {7, 7, {{"tank", 4}, {"Enemy", 3}}},
        {8, 7, {{"tank2", 7}}}, {9, 10, {{"tank3", 10}}},
    };
    const int mode2Goals[] = {2, 3, 4, 5, 6, 6, 7, 8, 9, 10};
    for (int k = 0; k < 10; ++k) out.push_back({10 + k, mode2Goals[k], {{"tank1", mode2Goals[k]}}});
    return out;
}

bool counted(const GameObject& o) {
    for (const char* t : kCountedTags)
        if (o.compareTag(t)) return true;
    return false;
}

// A collider of the city that a target must keep out of: buildings, lamps, trees, walls.
bool cityObstacle(const Collider& c) {
    const std::string path = c.gameObject()->path();
    return path.rfind("City/", 0) == 0 && path.rfind("City/Ground/", 0) != 0 && !c.isTrigger();
}

std::string obstacleAt(Vec3 centre, float radius) {
    for (Collider* c : Physics::overlapSphere(centre, radius))
        if (cityObstacle(*c)) return c->gameObject()->path();
    return "";
}

class LevelContent : public ::testing::TestWithParam<LevelCase> {
protected:
    void SetUp() override {
        Log::setEcho(false);
        savedContent_ = Paths::content();
        Paths::setContent("../content");
        std::string error;
        ASSERT_TRUE(SceneLoader::readBuildList(error)) << error;
    }
    void TearDown() override {
        SceneLoader::unload();
        Lifecycle::reset();
        GlobalScripts::CurrLevelIndex = 0;
        Paths::setContent(savedContent_);
        std::string error;
        SceneLoader::readBuildList(error);
    }
    std::filesystem::path savedContent_;
};

TEST_P(LevelContent, TheStatementsTargetsStandReadyOnTheStreetNearTheStart) {
    const LevelCase& c = GetParam();
    GlobalScripts::CurrLevelIndex = c.index;
    ASSERT_TRUE(Scenes::load("Wix03GamePlay"));
    // Droids sleep until the player is near: those round the start wake in the first step.
    Engine::frame(1.0 / 60);
    Engine::frame(1.0 / 60);
    Physics::syncTransforms();
    auto* controller = Zeb888RoboTransformControler::inst.get();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->totalcarhit, c.goal);
    GameObject* group = (c.index < 10 ? controller->Mode1 : controller->Mode2)[size_t(c.index % 10)].get();
    GameObject* start = controller->Playerpos[size_t(c.index % 5)].get();
    ASSERT_TRUE(group && start);

    std::map<std::string, int> found;
    World::forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy() || !counted(o)) return;
        SCOPED_TRACE(o.path());
        ++found[o.tag()];
        EXPECT_TRUE(o.isChildOf(group)) << "a counted target outside this level's own group";
        EXPECT_NE(o.getComponent<DamageManager>(), nullptr);
        auto* collider = o.getComponent<Collider>();
        ASSERT_NE(collider, nullptr) << "nothing for a shot to hit";

        // On the ground: the first thing below it is the street or the lawn, right under its base.
        RaycastHit below;
        ASSERT_TRUE(Physics::raycast(o.position() + Vec3{0, 0.3f, 0}, Vec3::down(), below, 5));
        EXPECT_FALSE(below.collider && below.collider->gameObject() == &o);
        EXPECT_LE(o.position().y - below.point.y, 0.3f) << "floating";
        EXPECT_GE(o.position().y - below.point.y, -0.05f) << "sunk in";

        // On the street: clear of the city's buildings and furniture, where it is and on its loop.
        const Bounds box = collider->bounds();
        const float reach = std::min(box.size().x, box.size().z) * 0.5f;
        EXPECT_EQ(obstacleAt(box.center, reach), "");
        if (auto* follow = o.getComponent<PathFollower>(); follow && follow->path) {
            const std::vector<Vec3> loop = follow->path->points();
            for (size_t i = 0; i < loop.size(); ++i) {
                const Vec3 a = loop[i], b = loop[(i + 1) % loop.size()];
                for (float t : {0.0f, 0.5f})
                    EXPECT_EQ(obstacleAt(a + (b - a) * t + Vec3{0, box.size().y * 0.5f, 0}, reach), "")
                        << "on its loop, point " << i;
            }
        }
        // Within reach: along the streets (at most the two legs of a right angle) from the start.
        const Vec3 d = o.position() - start->position();
        EXPECT_LT(std::abs(d.x) + std::abs(d.z), 500);
    });
    for (const auto& [tag, need] : c.atLeast) EXPECT_GE(found[tag], need) << '"' << tag << '"';
    int total = 0;
    for (const auto& [tag, n] : found) total += n;
    EXPECT_GE(total, c.goal);

    // Traffic drives in every level and never counts.
    EXPECT_GE(World::findAllWithTag("TrafficCar1").size(), 8u);
    // The shared target groups hold markers only.
    for (auto& shared : controller->targets)
        World::forEachObject([&](GameObject& o) {
            if (o.isChildOf(shared.get())) {
                EXPECT_FALSE(counted(o)) << o.path();
            }
        });
}

INSTANTIATE_TEST_SUITE_P(AllTwenty, LevelContent, ::testing::ValuesIn(levels()));

}  // namespace
}  // namespace mb
