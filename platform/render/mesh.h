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
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace mb {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;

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
