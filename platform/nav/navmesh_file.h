#pragma once
// The file of a baked navigation mesh: what the desktop's Detour side writes, and what it and
// the browser's side (which hands the tiles to the page) read back.
//
//   "MBNV", version, input hash, mesh parameters, bake settings, tile count,
//   then per tile: x, y, byte count, Detour's tile data.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/nav/navmesh.h"

namespace mb::navfile {

constexpr std::uint32_t kMagic = 0x564e424d;  // "MBNV"
constexpr std::uint32_t kVersion = 1;

// Detour's dtNavMeshParams, byte for byte.
struct MeshParams {
    float orig[3];
    float tileWidth, tileHeight;
    int maxTiles, maxPolys;
};
static_assert(sizeof(MeshParams) == 28);

struct Tile {
    int x = 0, y = 0;
    std::vector<unsigned char> bytes;
    int polyCount = 0;
};

struct Contents {
    std::uint64_t hash = 0;
    MeshParams params{};
    NavBuildSettings settings;
    std::vector<Tile> tiles;
};

// Fails (naming the file and the fault) when the file is damaged or baked from other input.
bool read(const std::filesystem::path& file, std::uint64_t expectedHash, Contents& out, std::string* error);

}  // namespace mb::navfile
