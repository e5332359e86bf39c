#pragma once
// The loaded scene's navigation mesh, baked from the scene's static solid colliders.
//
// A scene that has a NavMeshAgent (active or not) is baked as soon as its objects are all in
// place, before any of them starts; other scenes are never baked unless an agent asks later.
// The game ships each such scene's mesh in content/navmesh/SCENE.navmesh (tools/scenegen/
// generate.sh bakes them), marked with a hash of the geometry and settings it was baked from;
// a load uses it while that hash matches. A scene whose shipped mesh is missing or stale is
// baked at load, with one log line saying so, and that bake is cached under the data folder
// (navmesh/SCENE.navmesh) for the next load. The mesh goes with the scene.
#include <filesystem>
#include <string>

#include "platform/math/vec.h"
#include "platform/nav/navmesh.h"

namespace mb {

class NavMeshAgent;

struct Navigation {
    // What the next bake uses: the agents' size (at least that of the scene's largest agent)
    // and what they can climb.
    static NavBuildSettings& settings();
    // Bakes now from the live static colliders (or loads the cached bake of the same input),
    // then finds the paths agents are waiting for. False (and a log line) when nothing could
    // be baked.
    static bool bake();
    // Bakes once for this scene if nothing was tried yet; whether a mesh is there.
    static bool ensureBaked();
    // content/navmesh/SCENE.navmesh.
    static std::filesystem::path shippedFile(const std::string& scene);
    // Whether the mesh in use is the one shipped with the content (baked from this geometry).
    static bool fromContent();
    // Writes the mesh in use as the loaded scene's shipped one. False with the reason.
    static bool ship(std::string& error);
    static bool ready();
    // Null until baked.
    static const NavMesh* mesh();
    static void clear();

    static NavPath calculatePath(Vec3 from, Vec3 to);

    // Seconds spent in the agents' path searches and path following since the last reset (for
    // benchmarks: the navigation's share of a frame).
    static double queryTime();
    static void resetQueryTime();
    static void addQueryTime(double seconds);

    // The agents' side: live agents, so that a bake can finish their waiting paths.
    static void addAgent(NavMeshAgent& agent);
    static void removeAgent(NavMeshAgent& agent);
};

}  // namespace mb
