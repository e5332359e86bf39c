#pragma once
// Navigation meshes baked with Recast from level triangles, searched with Detour.
//
// A level is baked once into tiles and cached on disk under a hash of its input, so a second
// load of the same level skips the bake. Paths are lists of corners on the mesh surface.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/physics/physics_world.h"

namespace mb {

struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;     // tallest ledge an agent steps up
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.3f;       // horizontal voxel size; finer is slower to bake
    float cellHeight = 0.2f;
    int tileSize = 128;          // cells along a tile's side
    int regionMinSize = 8;       // islands smaller than this many cells squared are dropped
    int regionMergeSize = 20;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.0f;  // in cells
    float detailSampleMaxError = 1.0f;  // in cell heights
};

enum class NavPathStatus : std::uint8_t {
    Complete,  // reaches the destination
    Partial,   // ends at the reachable point nearest to it
    Invalid,   // no mesh near the start or the destination
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;  // from the start to the end, both included
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Bakes from triangles whose front faces wind as in TriangleMesh; steep ones are not walked.
    bool build(const TriangleMesh& geometry, const NavBuildSettings& settings, std::string* error = nullptr);
    static std::uint64_t inputHash(const TriangleMesh& geometry, const NavBuildSettings& settings);

    bool save(const std::filesystem::path& file, std::string* error = nullptr) const;
    // Fails (naming the file and the fault) when the file is damaged or baked from other input.
    bool load(const std::filesystem::path& file, std::uint64_t expectedHash, std::string* error = nullptr);
    // The cached bake when it matches the input; otherwise bakes and rewrites the cache.
    bool loadOrBuild(const std::filesystem::path& cache, const TriangleMesh& geometry,
                     const NavBuildSettings& settings, std::string* error = nullptr);
    void clear();

    bool empty() const;
    int tileCount() const;
    int polygonCount() const;
    const NavBuildSettings& settings() const;

    // The point of the mesh nearest to `position`, if one lies within maxDistance.
    bool nearestPoint(Vec3 position, Vec3& onMesh, float maxDistance = 2.0f) const;
    NavPath findPath(Vec3 from, Vec3 to) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mb
