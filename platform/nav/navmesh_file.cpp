/*
 * Fingerprints the input of a navigation bake and reads a baked file back into memory. The
 * fingerprint covers the format version, the triangles and the bake settings; the reader is given
 * the value it should find and turns away a file that carries another. Reading runs front to back
 * over one in-memory copy.
 */
#include "platform/nav/navmesh_file.h"

#include <sstream>
#include <utility>

#include "platform/base/whole_file.h"

namespace mb {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
    // Hashes raw bytes, so the width of T counts. Sizes are widened to 64 bits by the caller
    // because size_t is 4 bytes in 32-bit WebAssembly and 8 on a 64-bit desktop.
    template <class T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
};

}  // namespace

std::uint64_t NavMesh::inputHash(const TriangleMesh& g, const NavBuildSettings& s) {
    Fnv f;
    f.value(navfile::kVersion);
    f.value(std::uint64_t(g.vertices.size()));
    if (!g.vertices.empty()) f.bytes(g.vertices.data(), g.vertices.size() * sizeof(Vec3));
    f.value(std::uint64_t(g.indices.size()));
    if (!g.indices.empty()) f.bytes(g.indices.data(), g.indices.size() * sizeof(std::uint32_t));
    // A setting left out of these two lists could change without making an old bake stale.
    for (float v : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        f.value(v);
    for (int v : {s.tileSize, s.regionMinSize, s.regionMergeSize}) f.value(v);
    return f.h;
}

namespace navfile {

// Fills `out` as it goes, so after a failure `out` may be half written.
bool read(const std::filesystem::path& file, std::uint64_t expectedHash, Contents& out, std::string* error) {
    std::string bytes;
    if (!readWholeFile(file, bytes)) return fail(error, file.string() + ": cannot be opened");
    std::istringstream in(std::move(bytes));
    std::string name = file.string();
    auto get = [&](void* p, std::size_t n) { return bool(in.read(static_cast<char*>(p), std::streamsize(n))); };
    std::uint32_t magic = 0, version = 0, count = 0;
    if (!get(&magic, 4) || magic != kMagic) return fail(error, name + ": not a navigation cache file");
    if (!get(&version, 4) || version != kVersion)
        return fail(error, name + ": navigation cache version " + std::to_string(version) + ", expected " +
                               std::to_string(kVersion));
    if (!get(&out.hash, 8)) return fail(error, name + ": cut short in its header");
    if (out.hash != expectedHash) return fail(error, name + ": baked from a different level or settings");
    // Both structs are raw memory images, so a change to either layout changes the format and
    // calls for a new kVersion. The header takes 4 + 4 + 8 + 28 + 52 + 4 = 100 bytes.
    if (!get(&out.params, sizeof out.params) || !get(&out.settings, sizeof out.settings) || !get(&count, 4))
        return fail(error, name + ": cut short in its header");
    // The sign is tested first: cast to unsigned, -1 would become 4294967295 and admit any count.
    if (out.params.maxTiles <= 0 || count > std::uint32_t(out.params.maxTiles))
        return fail(error, name + ": tile count " + std::to_string(count) + " does not fit its header");
    out.tiles.assign(count, Tile{});
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t xy[2];
        std::uint32_t size = 0;
        // The 64 MiB cap comes before the resize, so a damaged size cannot ask for gigabytes.
        if (!get(xy, 8) || !get(&size, 4) || size == 0 || size > (64u << 20))
            return fail(error, name + ": tile " + std::to_string(i) + " has a bad header");
        out.tiles[i].x = xy[0];
        out.tiles[i].y = xy[1];
        out.tiles[i].bytes.resize(size);
        if (!get(out.tiles[i].bytes.data(), size))
            return fail(error, name + ": cut short in tile " + std::to_string(i));
    }
    return true;
}

}  // namespace navfile

}  // namespace mb
