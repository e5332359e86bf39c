/*
 * Builds, stores and searches a tiled navigation mesh, using Recast to turn level triangles into
 * walkable polygons and Detour to hold and query them. A build sorts the triangles into square
 * tiles, bakes each tile on its own and hands the packed results to Impl::assemble; loading a file
 * ends in the same assemble step, so both routes give the same kind of live mesh and query. Path
 * searches snap both ends to the mesh, find a corridor of polygons and pull it straight into
 * corners. Until a build or load has succeeded there is no query, and searches return
 * empty-handed.
 */
#include "platform/nav/navmesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/nav/navmesh_file.h"

namespace mb {
namespace {

constexpr std::uint32_t kFileMagic = navfile::kMagic;
constexpr std::uint32_t kFileVersion = navfile::kVersion;
// The bit buildTile sets on walkable polygons and assemble makes the query filter demand; the two
// must agree or no polygon would be found.
constexpr unsigned short kWalkableFlag = 1;
// Longest corridor of polygons a search can return. A longer one is cut off here, ends short of
// the goal's polygon and is therefore reported as partial.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 1024;
constexpr int kMaxSearchNodes = 32768;
// How far from the mesh a path's ends may lie; a droid's home point is its body's centre.
constexpr float kEndSearch[3] = {2.0f, 4.0f, 2.0f};

// Returns false in every case, so a caller can report and leave in one statement; a null error
// means the caller doesn't want the reason.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// The Recast objects of one tile, freed however the bake of the tile ends.
struct TileScratch {
    // Each pointer stays null until its stage is reached, and Recast's free functions accept null,
    // so an early return at any stage frees just what was made.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~TileScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

using TileData = navfile::Tile;

}  // namespace

// Owns the Detour mesh and its query. The query points into the mesh, so the two are made and
// freed together, the query going first.
struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavBuildSettings settings;
    std::uint64_t hash = 0;

    ~Impl() { clear(); }

    void clear() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }

    // Takes the tiles (their bytes are copied into Detour's own allocations).
    bool assemble(const dtNavMeshParams& params, std::vector<TileData>& tiles, std::string* error) {
        // The old mesh goes before the new one is tried, so a failure here leaves no mesh at all,
        // not the previous one.
        clear();
        mesh = dtAllocNavMesh();
        if (!mesh || dtStatusFailed(mesh->init(&params))) {
            fail(error, "the navigation mesh could not be set up");
            clear();
            return false;
        }
        for (TileData& t : tiles) {
            // DT_TILE_FREE_DATA lets the mesh free this block itself, so it must come from dtAlloc
            // and can't be the vector's own memory. The mesh takes it over only when addTile
            // succeeds, which is why the failure branch frees it by hand.
            auto* data = static_cast<unsigned char*>(dtAlloc(int(t.bytes.size()), DT_ALLOC_PERM));
            std::memcpy(data, t.bytes.data(), t.bytes.size());
            if (dtStatusFailed(mesh->addTile(data, int(t.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                clear();
                return fail(error, "tile " + std::to_string(t.x) + "," + std::to_string(t.y) + " is not valid navigation data");
            }
        }
        query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(mesh, kMaxSearchNodes))) {
            fail(error, "the navigation query could not be set up");
            clear();
            return false;
        }
        filter.setIncludeFlags(kWalkableFlag);
        filter.setExcludeFlags(0);
        return true;
    }

    // Bakes one tile through Recast's stages: height field, compact field, regions, contours,
    // polygons, surface detail, and last the packed Detour data. Returning true with out.bytes
    // empty means the tile has nothing walkable, which is no error; build skips such tiles.
    bool buildTile(rcContext& ctx, const rcConfig& base, const TriangleMesh& geo, const std::vector<int>& tris,
                   int tx, int ty, const float* origin, TileData& out, std::string* error) const {
        rcConfig cfg = base;
        float tileWorld = float(cfg.tileSize) * cfg.cs;
        // The tile is baked with a border on each side, so that erosion and regions near its edge
        // see the neighbouring geometry and adjacent tiles match up. With 64 cells of 0.25 and a
        // border of 5 cells, tile 1 from origin 0 spans 14.75 to 33.25 instead of 16 to 32. The y
        // bounds stay those of the whole level.
        cfg.bmin[0] = origin[0] + float(tx) * tileWorld - float(cfg.borderSize) * cfg.cs;
        cfg.bmin[2] = origin[2] + float(ty) * tileWorld - float(cfg.borderSize) * cfg.cs;
        cfg.bmax[0] = origin[0] + float(tx + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
        cfg.bmax[2] = origin[2] + float(ty + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;

        TileScratch s;
        s.solid = rcAllocHeightfield();
        if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return fail(error, "out of memory for a tile's height field");
        // Recast reads the vertices as a plain run of floats, three per vertex, which works only
        // while Vec3 holds x, y and z and nothing else.
        const float* verts = &geo.vertices[0].x;
        int nverts = int(geo.vertices.size());
        int ntris = int(tris.size() / 3);
        std::vector<unsigned char> areas(std::size_t(ntris), 0);
        // Triangles within the slope limit are marked walkable and the others keep area 0. The
        // steep ones are rasterised as well, since they still block the way.
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
        if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *s.solid, cfg.walkableClimb))
            return fail(error, "the level triangles could not be rasterised");
        // The order matters: first low obstacles the agent can step onto become walkable, then
        // spans beside a drop higher than the climb and spans without enough headroom are taken
        // out again.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);

        s.compact = rcAllocCompactHeightfield();
        if (!s.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.compact))
            return fail(error, "out of memory for a tile's compact height field");
        // The compact field replaces this one, so its memory is given back early; the pointer is
        // nulled so that the destructor doesn't free it twice.
        rcFreeHeightField(s.solid);
        s.solid = nullptr;
        // Eroding by the agent's radius comes before the regions are cut, so the finished polygons
        // are places where the agent's centre may be, and path searches needn't think about its
        // width. The distance field has to exist before rcBuildRegions, which grows its regions
        // from it.
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.compact) || !rcBuildDistanceField(&ctx, *s.compact) ||
            !rcBuildRegions(&ctx, *s.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return fail(error, "the walkable regions of a tile could not be built");

        s.contours = rcAllocContourSet();
        if (!s.contours || !rcBuildContours(&ctx, *s.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.contours))
            return fail(error, "the outlines of a tile could not be traced");
        if (s.contours->nconts == 0) return true;  // nothing walkable here
        s.polys = rcAllocPolyMesh();
        if (!s.polys || !rcBuildPolyMesh(&ctx, *s.contours, cfg.maxVertsPerPoly, *s.polys))
            return fail(error, "a tile has too many polygons; use a smaller tile size");
        s.detail = rcAllocPolyMeshDetail();
        if (!s.detail || !rcBuildPolyMeshDetail(&ctx, *s.polys, *s.compact, cfg.detailSampleDist,
                                                cfg.detailSampleMaxError, *s.detail))
            return fail(error, "the surface detail of a tile could not be built");
        if (s.polys->npolys == 0) return true;
        // Recast leaves the flags at zero, which the query filter would reject.
        for (int i = 0; i < s.polys->npolys; ++i) s.polys->flags[i] = s.polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

        // Zeroed first, because fields not set below, such as those for off-mesh connections, must
        // read as none.
        dtNavMeshCreateParams p;
        std::memset(&p, 0, sizeof p);
        p.verts = s.polys->verts;
        p.vertCount = s.polys->nverts;
        p.polys = s.polys->polys;
        p.polyAreas = s.polys->areas;
        p.polyFlags = s.polys->flags;
        p.polyCount = s.polys->npolys;
        p.nvp = s.polys->nvp;
        p.detailMeshes = s.detail->meshes;
        p.detailVerts = s.detail->verts;
        p.detailVertsCount = s.detail->nverts;
        p.detailTris = s.detail->tris;
        p.detailTriCount = s.detail->ntris;
        // These three are in world units, unlike the fields of the same names in cfg, which count
        // cells.
        p.walkableHeight = settings.agentHeight;
        p.walkableRadius = settings.agentRadius;
        p.walkableClimb = settings.agentClimb;
        p.tileX = tx;
        p.tileY = ty;
        p.tileLayer = 0;
        // The polygon mesh's own bounds are used because cfg's still include the border.
        rcVcopy(p.bmin, s.polys->bmin);
        rcVcopy(p.bmax, s.polys->bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size))
            return fail(error, "a tile could not be packed for Detour (too many vertices?)");
        out.x = tx;
        out.y = ty;
        out.bytes.assign(data, data + size);
        out.polyCount = s.polys->npolys;
        // Detour allocated this block, so it goes back through dtFree once its bytes are copied
        // into out.
        dtFree(data);
        return true;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as std::unique_ptr needs in order to delete it.
NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    impl_->clear();
    impl_->hash = 0;
}

bool NavMesh::empty() const { return impl_->mesh == nullptr; }
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }

int NavMesh::tileCount() const {
    if (!impl_->mesh) return 0;
    const dtNavMesh& m = *impl_->mesh;
    int n = 0;
    // getMaxTiles is the capacity, rounded up to a power of two by build, so slots without a
    // header are unused and not counted.
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (m.getTile(i)->header) ++n;
    return n;
}

int NavMesh::polygonCount() const {
    if (!impl_->mesh) return 0;
    const dtNavMesh& m = *impl_->mesh;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshHeader* h = m.getTile(i)->header) n += h->polyCount;
    return n;
}

// Validates the settings and triangles, turns world sizes into cells, bakes tile by tile and
// assembles the result. The current mesh is dropped at the start, so a false return leaves this
// object empty.
bool NavMesh::build(const TriangleMesh& geo, const NavBuildSettings& settings, std::string* error) {
    clear();
    // Stored before any tile is baked, since buildTile reads the agent's size from here.
    impl_->settings = settings;
    const NavBuildSettings& s = settings;
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 16 || !(s.agentHeight > 0) || s.agentRadius < 0)
        return fail(error, "navigation settings out of range (cell size, cell height, tile size >= 16, agent size)");
    std::uint32_t nverts = std::uint32_t(geo.vertices.size());
    std::vector<int> all;
    all.reserve(geo.indices.size());
    // Leftover indices that don't make a full triangle are ignored, and a triangle with an index
    // past the vertices is dropped, because Recast would read outside the array.
    for (std::size_t i = 0; i + 2 < geo.indices.size(); i += 3) {
        std::uint32_t a = geo.indices[i], b = geo.indices[i + 1], c = geo.indices[i + 2];
        if (a < nverts && b < nverts && c < nverts) all.insert(all.end(), {int(a), int(b), int(c)});
    }
    if (all.empty()) return fail(error, "no triangles to build a navigation mesh from");

    float bmin[3], bmax[3];
    rcCalcBounds(&geo.vertices[0].x, int(nverts), bmin, bmax);
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent, so whole cells don't promise room it lacks: height and
    // radius go up, climb goes down. With cells 0.2 high and 0.3 wide, a height of 1.5 becomes 8
    // cells, a climb of 0.5 becomes 2 and a radius of 0.5 becomes 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give the side of a square in cells and Recast wants its area, so a size of 8
    // becomes 64 cells.
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // The border must be wider than the erosion, or the cut at the edge of the baked area would
    // eat into the tile proper. A radius of 2 cells gives a border of 5, and a 64-cell tile is
    // then baked as 74 by 74.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + 2 * cfg.borderSize;
    cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    // A sample distance below 0.9 cells turns height sampling off, which Recast takes as 0.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    // A flat-on-edge input (a lone wall) still gets one row of tiles.
    int tilesX = std::max(1, (gw + cfg.tileSize - 1) / cfg.tileSize);
    // Rounded up, so a rest smaller than a tile gets a tile of its own: 130 cells with tiles of 64
    // give 3.
    int tilesY = std::max(1, (gh + cfg.tileSize - 1) / cfg.tileSize);
    float tileWorld = float(cfg.tileSize) * cfg.cs;
    float border = float(cfg.borderSize) * cfg.cs;

    // Which triangles reach into which tile (with its border).
    std::vector<std::vector<int>> buckets(std::size_t(tilesX) * std::size_t(tilesY));
    for (std::size_t i = 0; i < all.size(); i += 3) {
        const Vec3 &a = geo.vertices[std::size_t(all[i])], &b = geo.vertices[std::size_t(all[i + 1])],
                   &c = geo.vertices[std::size_t(all[i + 2])];
        // The triangle's extent is widened by the border, so it lands in each tile whose baked
        // area it may touch. With tiles of 16 and a border of 1.25, one from x 15 to 15.5 above
        // the minimum reaches from 13.75 to 16.75 and goes into tiles 0 and 1.
        float x0 = std::min({a.x, b.x, c.x}) - border - bmin[0], x1 = std::max({a.x, b.x, c.x}) + border - bmin[0];
        float z0 = std::min({a.z, b.z, c.z}) - border - bmin[2], z1 = std::max({a.z, b.z, c.z}) + border - bmin[2];
        // The added border can reach past the outermost tiles, so the indices are clamped to the
        // grid.
        int tx0 = std::clamp(int(std::floor(x0 / tileWorld)), 0, tilesX - 1);
        int tx1 = std::clamp(int(std::floor(x1 / tileWorld)), 0, tilesX - 1);
        int tz0 = std::clamp(int(std::floor(z0 / tileWorld)), 0, tilesY - 1);
        int tz1 = std::clamp(int(std::floor(z1 / tileWorld)), 0, tilesY - 1);
        for (int tz = tz0; tz <= tz1; ++tz)
            for (int tx = tx0; tx <= tx1; ++tx) {
                auto& bucket = buckets[std::size_t(tz) * std::size_t(tilesX) + std::size_t(tx)];
                bucket.insert(bucket.end(), {all[i], all[i + 1], all[i + 2]});
            }
    }

    // False switches off Recast's logging and timing; errors are reported through the return
    // values instead.
    rcContext ctx(false);
    std::vector<TileData> tiles;
    int maxPolys = 1;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const auto& bucket = buckets[std::size_t(ty) * std::size_t(tilesX) + std::size_t(tx)];
            if (bucket.empty()) continue;
            TileData t;
            if (!impl_->buildTile(ctx, cfg, geo, bucket, tx, ty, bmin, t, error)) return false;
            // An empty result is a tile without walkable ground, and its place in the grid simply
            // stays free.
            if (t.bytes.empty()) continue;
            maxPolys = std::max(maxPolys, t.polyCount);
            tiles.push_back(std::move(t));
        }
    if (tiles.empty()) return fail(error, "nothing in the level is walkable for this agent");

    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    // Origin and tile size must be the ones buildTile used, because Detour works out a position's
    // tile from them.
    rcVcopy(params.orig, bmin);
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    // Both limits are rounded up to powers of two because they become bit fields in a polygon
    // reference. A grid of 15 tiles gives 16, or 4 bits, and 300 polygons give 512, or 9 bits: 13
    // of the 22 allowed.
    params.maxTiles = int(dtNextPow2(unsigned(tilesX * tilesY)));
    params.maxPolys = int(dtNextPow2(unsigned(maxPolys)));
    // Polygon references are 32 bits: tile bits + polygon bits must leave 10 for the salt.
    if (dtIlog2(unsigned(params.maxTiles)) + dtIlog2(unsigned(params.maxPolys)) > 22)
        return fail(error, "the level needs too many navigation tiles or polygons per tile; "
                           "raise the cell size or change the tile size");
    if (!impl_->assemble(params, tiles, error)) return false;
    impl_->hash = inputHash(geo, settings);
    return true;
}

// Writes a header with the input hash, the mesh parameters and the settings, followed by each used
// tile's grid position, size and raw Detour data. Structures go out as they lie in memory, so
// changing NavBuildSettings or Detour's parameters changes the file layout too, and kFileVersion
// should move with it.
bool NavMesh::save(const std::filesystem::path& file, std::string* error) const {
    if (!impl_->mesh) return fail(error, file.string() + ": no navigation mesh to save");
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return fail(error, file.string() + ": cannot be written");
    const dtNavMesh& m = *impl_->mesh;
    auto put = [&](const void* p, std::size_t n) { out.write(static_cast<const char*>(p), std::streamsize(n)); };
    put(&kFileMagic, 4);
    put(&kFileVersion, 4);
    put(&impl_->hash, 8);
    put(m.getParams(), sizeof(dtNavMeshParams));
    put(&impl_->settings, sizeof(NavBuildSettings));
    // Counts only slots with a header, the same test the loop below uses to skip, so the number
    // matches the records that follow.
    std::uint32_t count = std::uint32_t(tileCount());
    put(&count, 4);
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (!t->header) continue;
        std::int32_t xy[2] = {t->header->x, t->header->y};
        std::uint32_t size = std::uint32_t(t->dataSize);
        put(xy, 8);
        put(&size, 4);
        put(t->data, size);
    }
    if (!out) return fail(error, file.string() + ": writing failed");
    return true;
}

// A file refused by navfile::read, for instance over its hash, leaves the current mesh in place.
// One that fails later, in assemble, has already cost it.
bool NavMesh::load(const std::filesystem::path& file, std::uint64_t expectedHash, std::string* error) {
    navfile::Contents c;
    if (!navfile::read(file, expectedHash, c, error)) return false;
    dtNavMeshParams params;
    static_assert(sizeof params == sizeof c.params, "the file keeps Detour's mesh parameters as they are");
    std::memcpy(&params, &c.params, sizeof params);
    std::string why;
    if (!impl_->assemble(params, c.tiles, &why)) return fail(error, file.string() + ": " + why);
    impl_->settings = c.settings;
    impl_->hash = c.hash;
    return true;
}

// Reads the cache without asking for a reason, since a stale or damaged file just leads to a fresh
// bake; only the build's failure is passed on.
bool NavMesh::loadOrBuild(const std::filesystem::path& cache, const TriangleMesh& geometry,
                          const NavBuildSettings& settings, std::string* error) {
    std::uint64_t hash = inputHash(geometry, settings);
    if (std::filesystem::exists(cache) && load(cache, hash, nullptr)) return true;
    if (!build(geometry, settings, error)) return false;
    // A cache that cannot be written only costs the next load a bake.
    save(cache, nullptr);
    return true;
}

bool NavMesh::nearestPoint(Vec3 position, Vec3& onMesh, float maxDistance) const {
    if (!impl_->query || !(maxDistance > 0)) return false;
    float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(&position.x, extents, &impl_->filter, &ref, nearest)) || !ref)
        return false;
    Vec3 p{nearest[0], nearest[1], nearest[2]};
    // Detour searches a box, whose corners lie further off than maxDistance. With a limit of 1, a
    // point 0.8 away in both x and z is inside the box but about 1.13 away, and is refused here.
    if (distance(p, position) > maxDistance) return false;
    onMesh = p;
    return true;
}

// Each early return hands back a path without corners. Although const, the method uses the mesh's
// one Detour query, which keeps its search state inside, so calls on the same mesh must not
// overlap between threads.
NavPath NavMesh::findPath(Vec3 from, Vec3 to) const {
    NavPath path;
    if (!impl_->query) return path;
    dtNavMeshQuery& q = *impl_->query;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    q.findNearestPoly(&from.x, kEndSearch, &impl_->filter, &startRef, start);
    q.findNearestPoly(&to.x, kEndSearch, &impl_->filter, &endRef, end);
    // A reference of 0 means no polygon lay within the search box around that end.
    if (!startRef || !endRef) return path;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    dtStatus status = q.findPath(startRef, endRef, start, end, &impl_->filter, polys.data(), &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return path;
    // When the goal can't be reached, Detour still returns the corridor that gets closest to it,
    // recognisable by its last polygon not being the goal's. The end is then moved onto that
    // polygon so that the corners stop inside the corridor.
    bool partial = polys[std::size_t(npolys - 1)] != endRef;
    if (partial) q.closestPointOnPoly(polys[std::size_t(npolys - 1)], end, end, nullptr);

    std::vector<float> corners(kMaxCorners * 3);
    int ncorners = 0;
    // Pulls the corridor tight, leaving only the points where the way bends. The first corner is
    // the snapped start, which NavAgentPath::setDestination relies on when it skips it.
    if (dtStatusFailed(q.findStraightPath(start, end, polys.data(), npolys, corners.data(), nullptr, nullptr,
                                          &ncorners, kMaxCorners)) ||
        ncorners == 0)
        return path;
    path.corners.reserve(std::size_t(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back({corners[std::size_t(i) * 3], corners[std::size_t(i) * 3 + 1], corners[std::size_t(i) * 3 + 2]});
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

}  // namespace mb
