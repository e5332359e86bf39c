#include "platform/nav/navmesh.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/nav/nav_agent_path.h"
#include "platform/physics/physics_world.h"
#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

// A 20 x 20 yard with a wall 3 high across its middle (x in -1..1, z in -6..6) and a plateau
// 3 high in one corner, whose top is walkable but cannot be reached.
TriangleMesh yard() {
    PhysicsWorld w;
    ColliderDesc d;
    d.size = {20, 1, 20};
    w.addCollider(d, {0, -0.5f, 0}, Quat::identity());
    d.size = {2, 3, 12};
    w.addCollider(d, {0, 1.5f, 0}, Quat::identity());
    d.size = {5, 3, 5};
    w.addCollider(d, {6.5f, 1.5f, -6.5f}, Quat::identity());
    return w.staticGeometry();
}

bool insideWall(Vec3 p, float margin) { return std::fabs(p.x) < 1 + margin && std::fabs(p.z) < 6 + margin; }

struct NavYard : ::testing::Test {
    TriangleMesh geometry = yard();
    NavBuildSettings settings;
    NavMesh mesh;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mesh.build(geometry, settings, &error)) << error;
    }
};

TEST_F(NavYard, PathGoesAroundTheWall) {
    NavPath path = mesh.findPath({-6, 0, 0}, {6, 0, 0});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 4u);
    EXPECT_NEAR(distance(path.corners.front(), {-6, 0, 0}), 0, 0.3f);
    EXPECT_NEAR(distance(path.corners.back(), {6, 0, 0}), 0, 0.3f);
    bool roundsAnEnd = false;
    for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
        EXPECT_FALSE(insideWall(path.corners[i], settings.agentRadius - 0.2f)) << toString(path.corners[i]);
        roundsAnEnd |= std::fabs(path.corners[i].z) > 6.0f;
    }
    EXPECT_TRUE(roundsAnEnd);

    Vec3 onMesh;
    ASSERT_TRUE(mesh.nearestPoint({3, 1.5f, 3}, onMesh));
    EXPECT_NEAR(onMesh.y, 0, 0.25f);
    EXPECT_FALSE(mesh.nearestPoint({3, 30, 3}, onMesh));
    // Onto the plateau: the path ends at the foot of it, as near as it can get.
    NavPath partial = mesh.findPath({-6, 0, 0}, {6.5f, 3, -6.5f});
    EXPECT_EQ(partial.status, NavPathStatus::Partial);
    ASSERT_FALSE(partial.corners.empty());
    EXPECT_NEAR(partial.corners.back().y, 0, 0.25f);
    EXPECT_LT(distance(partial.corners.back(), {6.5f, 0, -6.5f}), 2.5f + settings.agentRadius + 0.5f);
    // Far off the mesh there is no path at all.
    EXPECT_EQ(mesh.findPath({-6, 0, 0}, {100, 0, 0}).status, NavPathStatus::Invalid);
}

TEST_F(NavYard, AgentWalksAroundTheWallToItsDestination) {
    NavAgentPath agent;
    agent.settings.speed = 4;
    agent.settings.stoppingDistance = 0.2f;
    Vec3 position{-6, 0, 0};
    Quat rotation = Quat::identity();
    ASSERT_TRUE(agent.setDestination(mesh, position, {6, 0, 0}));
    EXPECT_GT(agent.remainingDistance(), 12.0f + 2.0f);  // longer than the straight line
    float maxStep = 0;
    int steps = 0;
    for (; steps < 1000 && agent.remainingDistance() > agent.settings.stoppingDistance; ++steps) {
        Vec3 before = position;
        agent.update(0.02f, position, rotation);
        maxStep = std::max(maxStep, distance(before, position));
        ASSERT_FALSE(insideWall(position, 0.2f)) << toString(position) << " at step " << steps;
    }
    EXPECT_LT(steps, 1000);
    EXPECT_NEAR(distance(position, {6, 0, 0}), 0.2f, 0.1f);
    EXPECT_LE(maxStep, 4 * 0.02f + 1e-4f);  // never faster than its speed
    EXPECT_TRUE(agent.hasPath());
    // It ends facing roughly along its last leg (from the wall's end back to the goal).
    Vec3 facing = rotation * Vec3::forward();
    Vec3 lastLeg = (agent.corners().back() - agent.corners()[agent.corners().size() - 2]).normalized();
    EXPECT_GT(dot(facing, lastLeg), 0.9f);

    // Once arrived it stays put.
    Vec3 arrived = position;
    agent.update(0.02f, position, rotation);
    EXPECT_EQ(position, arrived);
}

TEST_F(NavYard, CacheFileRoundTripsAndRejectsOtherInput) {
    tests::TempFolder dir("nav");
    auto file = dir / "navmesh.bin";
    std::uint64_t hash = NavMesh::inputHash(geometry, settings);
    NavMesh first;
    ASSERT_TRUE(first.loadOrBuild(file, geometry, settings));
    ASSERT_TRUE(std::filesystem::exists(file));

    NavMesh cached;
    std::string error;
    ASSERT_TRUE(cached.load(file, hash, &error)) << error;
    EXPECT_EQ(cached.polygonCount(), mesh.polygonCount());
    NavPath a = mesh.findPath({-6, 0, 0}, {6, 0, 0}), b = cached.findPath({-6, 0, 0}, {6, 0, 0});
    ASSERT_EQ(a.corners.size(), b.corners.size());
    for (std::size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);

    NavBuildSettings wider = settings;
    wider.agentRadius = 1;
    EXPECT_NE(NavMesh::inputHash(geometry, wider), hash);
    EXPECT_FALSE(cached.load(file, NavMesh::inputHash(geometry, wider), &error));
    EXPECT_NE(error.find(file.string()), std::string::npos);
    EXPECT_NE(error.find("different"), std::string::npos);

    // A damaged file is refused with a reason, and loadOrBuild bakes instead.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    EXPECT_FALSE(cached.load(file, hash, &error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    EXPECT_TRUE(cached.loadOrBuild(file, geometry, settings));
    EXPECT_EQ(cached.polygonCount(), mesh.polygonCount());
    EXPECT_TRUE(cached.load(file, hash));  // rewritten
}

TEST(NavBuild, RefusesEmptyOrUnwalkableInput) {
    NavMesh mesh;
    std::string error;
    EXPECT_FALSE(mesh.build(TriangleMesh{}, NavBuildSettings{}, &error));
    EXPECT_NE(error.find("no triangles"), std::string::npos);
    // A single wall standing upright has nothing to walk on.
    TriangleMesh wall;
    wall.vertices = {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 0}};
    wall.indices = {0, 1, 2, 0, 2, 3};
    EXPECT_FALSE(mesh.build(wall, NavBuildSettings{}, &error));
    EXPECT_TRUE(mesh.empty());
    EXPECT_EQ(mesh.findPath({0, 0, 0}, {1, 0, 0}).status, NavPathStatus::Invalid);
}

}  // namespace
}  // namespace mb
