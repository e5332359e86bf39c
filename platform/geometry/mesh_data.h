#pragma once
// Meshes on the CPU side: the built-in primitives and our own mesh files.
//
// Triangles wind so that cross(b - a, c - a) points out of the surface (clockwise as seen
// from outside in our left-handed world); the renderer culls the other side. Primitive sizes
// follow the usual engine defaults: box 1×1×1, sphere of diameter 1, cylinder and capsule
// 2 high with radius 0.5, cone 1 high with radius 0.5, all centred on the origin; plane
// 10×10 on XZ facing up.
//
// Mesh file (JSON, flat number arrays):
//   {"positions": [x,y,z, ...], "normals": [x,y,z, ...], "uvs": [u,v, ...], "indices": [i, ...]}
// "normals" and "uvs" may be left out (normals are then computed, uvs are zero).
// "submeshes": [count, ...] splits "indices", in order, into the parts drawn with each material
// slot of a renderer (the counts add up to all indices); without it the mesh is one part.
// A skinned mesh (bent by bones) adds "bones": [name, ...] (documentation: a renderer's bone
// list gives the objects, in this order), "bindPoses": 12 numbers per bone (the rows of the
// matrix from the mesh's space to the bone's at rest, the last row being 0 0 0 1),
// "boneIndices": 4 bone numbers per vertex and "boneWeights": 4 weights per vertex (unused
// ones 0; they are scaled to sum to 1, and ordered heaviest first when read).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/vec.h"

namespace mb {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    // Index counts of the parts drawn with each material slot; empty: one part.
    std::vector<uint32_t> submeshes;
    // Skinning (empty for a rigid mesh): per bone the mesh-to-bone matrix at rest, per vertex
    // four bones (indices into the bone list) and their weights, summing to 1.
    std::vector<Mat4> bindPoses;
    std::vector<std::array<uint8_t, 4>> boneIndices;
    std::vector<std::array<float, 4>> boneWeights;

    bool skinned() const { return !bindPoses.empty(); }
    // How many parts: one per submesh count, or 1.
    size_t partCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
    // The mesh of one part alone (its vertices are shared by copying them all).
    MeshData part(size_t index) const;
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
    // Smooth normals from the triangles (area-weighted), replacing any there were.
    void recalculateNormals();
};

enum class Primitive { Box, Sphere, Cylinder, Capsule, Cone, Plane };

MeshData makeBox();
MeshData makeSphere(int segments = 24, int rings = 16);
MeshData makeCylinder(int segments = 24);
MeshData makeCapsule(int segments = 24, int ringsPerCap = 8);
MeshData makeCone(int segments = 24);
MeshData makePlane(int cells = 10);
MeshData makePrimitive(Primitive primitive);

// "box" (also "cube"), "sphere", "cylinder", "capsule", "cone", "plane"; case-insensitive.
std::optional<Primitive> primitiveFromName(std::string_view name);

// Reads a mesh file; on failure returns false and `error` names the file, the place and the fault.
bool loadMeshFile(const std::filesystem::path& file, MeshData& mesh, std::string& error);
// The same from text already in memory; `source` names it in errors.
bool parseMesh(std::string_view text, const std::string& source, MeshData& mesh, std::string& error);

}  // namespace mb
