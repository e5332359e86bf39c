// The browser's navigation meshes: the tiles baked on the desktop, handed to the page, which
// answers the queries with the WebAssembly build of Recast/Detour (tools/web/navigation.js).
// Baking needs Recast itself, which the browser build does not carry: a scene whose mesh was
// not shipped with the content has no navigation there, and the log says so.
#include <emscripten.h>

#include <cstring>

#include "platform/nav/navmesh.h"
#include "platform/nav/navmesh_file.h"

namespace mb {

namespace {

// As the desktop's Detour side asks (navmesh.cpp).
constexpr int kWalkableFlag = 1;
constexpr int kMaxPathPolys = 4096;
// Sizes the buffer in findPath and is also the limit given to the page, so the two cannot drift
// apart.
constexpr int kMaxCorners = 1024;
constexpr int kMaxSearchNodes = 32768;
// Search extents along x, y and z, used for both ends of a path; height gets twice the reach of
// the sideways axes.
constexpr float kEndSearch[3] = {2.0f, 4.0f, 2.0f};
// Where a tile's polygon count sits in Detour's tile header (five ints, then the user id).
constexpr std::size_t kHeaderPolyCount = 24;

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// clang-format off
EM_JS(int, mbNavCreate, (const float* origin, float tileWidth, float tileHeight, int maxTiles, int maxPolys), {
    var nav = Module.morphbotNavigation;
    if (!nav) return 0;
    return nav.create({orig: [HEAPF32[origin >> 2], HEAPF32[(origin >> 2) + 1], HEAPF32[(origin >> 2) + 2]],
                       tileWidth: tileWidth, tileHeight: tileHeight, maxTiles: maxTiles, maxPolys: maxPolys});
});
// subarray makes a view into the program's memory, not a copy. Here it points into a tile of
// load's local Contents, which is freed when load returns.
EM_JS(int, mbNavAddTile, (int id, const unsigned char* bytes, int size), {
    return Module.morphbotNavigation.addTile(id, HEAPU8.subarray(bytes, bytes + size)) ? 1 : 0;
});
EM_JS(int, mbNavReady, (int id, int maxNodes, int includeFlags), {
    return Module.morphbotNavigation.ready(id, maxNodes, includeFlags) ? 1 : 0;
});
// Tests for the module first, unlike the calls around it, so a mesh can still be torn down when
// the page has none.
EM_JS(void, mbNavDestroy, (int id), {
    if (Module.morphbotNavigation) Module.morphbotNavigation.destroy(id);
});
// input: position, extents; out: the point. 1 when found.
EM_JS(int, mbNavNearest, (int id, const float* input, float* out), {
    var f = input >> 2;
    var found = Module.morphbotNavigation.nearestPoly(id, [HEAPF32[f], HEAPF32[f + 1], HEAPF32[f + 2]],
                                                      [HEAPF32[f + 3], HEAPF32[f + 4], HEAPF32[f + 5]]);
    if (!found) return 0;
    for (var i = 0; i < 3; ++i) HEAPF32[(out >> 2) + i] = found.point[i];
    return 1;
});
// input: from, to, extents; out: up to maxCorners corners. The corner count, negative for a
// partial path, 0 for none.
EM_JS(int, mbNavPath, (int id, const float* input, int maxPolys, float* out, int maxCorners), {
    var f = input >> 2;
    var path = Module.morphbotNavigation.path(id, [HEAPF32[f], HEAPF32[f + 1], HEAPF32[f + 2]],
                                              [HEAPF32[f + 3], HEAPF32[f + 4], HEAPF32[f + 5]],
                                              [HEAPF32[f + 6], HEAPF32[f + 7], HEAPF32[f + 8]], maxPolys, maxCorners);
    if (!path) return 0;
    var n = Math.min(path.corners.length / 3, maxCorners);
    for (var i = 0; i < n * 3; ++i) HEAPF32[(out >> 2) + i] = path.corners[i];
    return path.partial ? -n : n;
});
// clang-format on

}  // namespace

// Owns one mesh on the page through its id. Copying is ruled out by NavMesh, so no two objects
// destroy the same id.
struct NavMesh::Impl {
    int id = 0;  // the page's mesh; 0: none
    NavBuildSettings settings;
    std::uint64_t hash = 0;
    int tiles = 0, polygons = 0;

    ~Impl() { clear(); }
    // Leaves the settings and hash alone. Zeroing the id makes a second call harmless, which
    // matters because the destructor calls this again.
    void clear() {
        if (id) mbNavDestroy(id);
        id = 0;
        tiles = polygons = 0;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    impl_->clear();
    impl_->hash = 0;
}

bool NavMesh::empty() const { return impl_->id == 0; }
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::tileCount() const { return impl_->tiles; }
int NavMesh::polygonCount() const { return impl_->polygons; }

// Drops the current mesh before failing, so the object ends up empty while settings() reports the
// ones just asked for.
bool NavMesh::build(const TriangleMesh&, const NavBuildSettings& settings, std::string* error) {
    clear();
    impl_->settings = settings;
    return fail(error,
                "the browser build cannot bake navigation meshes (tools/scenegen/generate.sh bakes the "
                "shipped ones in content/navmesh on the desktop)");
}

bool NavMesh::save(const std::filesystem::path& file, std::string* error) const {
    return fail(error, file.string() + ": the browser build keeps no navigation bakes");
}

// Reads and checks the whole file, then sets the mesh up on the page in a fixed order: create, add
// the tiles, make ready. Settings and hash are taken over only once all of that has worked.
bool NavMesh::load(const std::filesystem::path& file, std::uint64_t expectedHash, std::string* error) {
    navfile::Contents c;
    if (!navfile::read(file, expectedHash, c, error)) return false;
    // Comes after the read, so a missing or mismatched file leaves the current mesh in use. A
    // failure from here on leaves the object empty.
    clear();
    const navfile::MeshParams& p = c.params;
    impl_->id = mbNavCreate(p.orig, p.tileWidth, p.tileHeight, p.maxTiles, p.maxPolys);
    if (!impl_->id) return fail(error, file.string() + ": the page's navigation could not set the mesh up");
    for (const navfile::Tile& t : c.tiles) {
        if (!mbNavAddTile(impl_->id, t.bytes.data(), int(t.bytes.size()))) {
            // Destroys the half-filled mesh and resets the counts, so empty() is true again after
            // the failure.
            clear();
            return fail(error, file.string() + ": tile " + std::to_string(t.x) + "," + std::to_string(t.y) +
                                   " is not valid navigation data");
        }
        ++impl_->tiles;
        // The count is an int at offset 24, so a tile needs at least 28 bytes to hold it; a
        // shorter one that the page accepted still counts as a tile but adds no polygons. memcpy
        // avoids an unaligned read through an int pointer.
        if (t.bytes.size() >= kHeaderPolyCount + 4) {
            int count = 0;
            std::memcpy(&count, t.bytes.data() + kHeaderPolyCount, 4);
            impl_->polygons += count;
        }
    }
    if (!mbNavReady(impl_->id, kMaxSearchNodes, kWalkableFlag)) {
        clear();
        return fail(error, file.string() + ": the navigation query could not be set up");
    }
    impl_->settings = c.settings;
    impl_->hash = c.hash;
    return true;
}

// With no bake possible here, this succeeds only through the cache, and a failure leaves the mesh
// empty and the cache file as it was.
bool NavMesh::loadOrBuild(const std::filesystem::path& cache, const TriangleMesh& geometry,
                          const NavBuildSettings& settings, std::string* error) {
    // The geometry is hashed only if the file exists. The null error discards the reason a cached
    // file was refused; the caller gets build's message instead.
    if (std::filesystem::exists(cache) && load(cache, inputHash(geometry, settings), nullptr)) return true;
    return build(geometry, settings, error);
}

bool NavMesh::nearestPoint(Vec3 position, Vec3& onMesh, float maxDistance) const {
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!impl_->id || !(maxDistance > 0)) return false;
    float in[6] = {position.x, position.y, position.z, maxDistance, maxDistance, maxDistance};
    float out[3];
    if (!mbNavNearest(impl_->id, in, out)) return false;
    Vec3 p{out[0], out[1], out[2]};
    // The search extents form a box, whose corners lie farther out than maxDistance. With a limit
    // of 2, a point off by 1.5 on each axis fits the box but is about 2.6 away, so it is refused
    // here and onMesh stays untouched.
    if (distance(p, position) > maxDistance) return false;
    onMesh = p;
    return true;
}

// Without a mesh or a route it returns the default NavPath: Invalid, with no corners.
NavPath NavMesh::findPath(Vec3 from, Vec3 to) const {
    NavPath path;
    if (!impl_->id) return path;
    float in[9] = {from.x, from.y, from.z, to.x, to.y, to.z, kEndSearch[0], kEndSearch[1], kEndSearch[2]};
    std::vector<float> corners(std::size_t(kMaxCorners) * 3);
    // The sign carries the status and the size the corner count: -5 means a partial path of 5
    // corners, read from the first 15 floats of the buffer.
    int n = mbNavPath(impl_->id, in, kMaxPathPolys, corners.data(), kMaxCorners);
    if (n == 0) return path;
    path.status = n < 0 ? NavPathStatus::Partial : NavPathStatus::Complete;
    n = n < 0 ? -n : n;
    path.corners.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        path.corners.push_back(
            {corners[std::size_t(i) * 3], corners[std::size_t(i) * 3 + 1], corners[std::size_t(i) * 3 + 2]});
    return path;
}

}  // namespace mb
