#include "platform/nav/navigation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/lifecycle.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics_scene.h"
#include "platform/scene/scene_loader.h"

namespace mb {
namespace {

struct State {
    NavMesh mesh;
    NavBuildSettings settings;
    bool tried = false;  // a bake was attempted for this scene
    bool baked = false;
    bool fromContent = false;  // the mesh in use is the one shipped in the content folder
    double queryTime = 0;
    std::vector<NavMeshAgent*> agents;  // live, in the order they went live
};

State& state() {
    static State s;
    return s;
}

void sceneLoaded() {
    if (World::findObjectOfType<NavMeshAgent>(true)) Navigation::bake();
}

void sceneTornDown() { Navigation::clear(); }

// Both hooks are in place before the first scene loads.
const bool hooked = [] {
    SceneLoader::addLoadedHook(&sceneLoaded);
    Lifecycle::addSceneTeardown(&sceneTornDown);
    return true;
}();

}  // namespace

NavBuildSettings& Navigation::settings() { return state().settings; }

std::filesystem::path Navigation::shippedFile(const std::string& scene) {
    return Paths::content() / "navmesh" / (scene + ".navmesh");
}

bool Navigation::bake() {
    State& s = state();
    s.tried = true;
    s.fromContent = false;
    PhysicsWorld* physics = PhysicsScene::existing();
    TriangleMesh geometry = physics ? physics->staticGeometry() : TriangleMesh{};
    const std::string& scene = Scenes::activeName();
    // The mesh keeps the largest agent of the scene clear of walls.
    NavBuildSettings settings = s.settings;
    for (NavMeshAgent* a : World::findObjectsOfType<NavMeshAgent>(true))
        settings.agentRadius = std::max(settings.agentRadius, a->radius);
    std::string error;
    if (scene.empty()) {
        s.baked = s.mesh.build(geometry, settings, &error);
    } else {
        // The mesh shipped with the content when it was baked from this very geometry; else the
        // data folder's bake of it, or a bake now (kept there for the next load).
        const std::uint64_t hash = NavMesh::inputHash(geometry, settings);
        const std::filesystem::path shipped = shippedFile(scene);
        const bool hasShipped = std::filesystem::exists(shipped);
        if (hasShipped && s.mesh.load(shipped, hash, nullptr)) {
            s.baked = s.fromContent = true;
        } else {
            const std::filesystem::path cache = Paths::data() / "navmesh" / (scene + ".navmesh");
            const bool cached = std::filesystem::exists(cache) && s.mesh.load(cache, hash, nullptr);
            const auto began = std::chrono::steady_clock::now();
            s.baked = cached || s.mesh.loadOrBuild(cache, geometry, settings, &error);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", took);
            if (s.baked)
                mb::log(
                    "Navigation mesh of scene '" + scene + "' " +
                    (hasShipped ? "in content/navmesh was baked from other geometry" : "is not in content/navmesh") +
                    (cached ? ": using the data folder's bake" : ": baked it now in " + std::string(seconds) + " s") +
                    " (tools/scenegen/generate.sh bakes the shipped one)");
        }
    }
    if (!s.baked) mb::log("Navigation mesh" + (scene.empty() ? std::string() : " of scene '" + scene + "'") +
                          " couldn't be baked: " + error);
    // Agents that asked for a way while the scene loaded get it now (or learn there is none).
    std::vector<NavMeshAgent*> waiting;
    for (NavMeshAgent* a : s.agents)
        if (a->pathPending()) waiting.push_back(a);
    for (NavMeshAgent* a : waiting) a->findPath();
    return s.baked;
}

bool Navigation::fromContent() { return state().fromContent; }

double Navigation::queryTime() { return state().queryTime; }
void Navigation::resetQueryTime() { state().queryTime = 0; }
void Navigation::addQueryTime(double seconds) { state().queryTime += seconds; }

bool Navigation::ship(std::string& error) {
    State& s = state();
    if (!s.baked) return error = "no navigation mesh to ship", false;
    if (!s.mesh.save(shippedFile(Scenes::activeName()), &error)) return false;
    s.fromContent = true;
    return true;
}

bool Navigation::ensureBaked() {
    State& s = state();
    return s.tried ? s.baked : bake();
}

bool Navigation::ready() { return state().baked; }

const NavMesh* Navigation::mesh() {
    State& s = state();
    return s.baked ? &s.mesh : nullptr;
}

void Navigation::clear() {
    State& s = state();
    s.mesh.clear();
    s.tried = s.baked = s.fromContent = false;
}

NavPath Navigation::calculatePath(Vec3 from, Vec3 to) {
    const NavMesh* m = ensureBaked() ? mesh() : nullptr;
    return m ? m->findPath(from, to) : NavPath{};
}

void Navigation::addAgent(NavMeshAgent& agent) {
    auto& list = state().agents;
    if (std::find(list.begin(), list.end(), &agent) == list.end()) list.push_back(&agent);
}

void Navigation::removeAgent(NavMeshAgent& agent) { std::erase(state().agents, &agent); }

}  // namespace mb
