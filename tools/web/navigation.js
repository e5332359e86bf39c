// Navigation queries in the page. The game's meshes are baked on the desktop with Recast (content/
// navmesh, or the data folder's bake); in the browser their Detour tiles go to the WebAssembly
// build of the same library (npm @recast-navigation/wasm) and the queries are answered there,
// exactly as Detour answers them on the desktop (platform/nav/navmesh.cpp): the same filter, node
// budget and search boxes come in from the game.
//
// makeNavigation(recast) gives the object the game's platform/nav/navmesh_web.cpp calls.
function makeNavigation(R) {
    var FAILURE = 0x80000000 | 0;
    var failed = function(status) { return (status & FAILURE) !== 0; };
    var meshes = new Map();
    var nextId = 1;

    return {
        // params: {orig: [x, y, z], tileWidth, tileHeight, maxTiles, maxPolys}. 0 when refused.
        create: function(params) {
            var p = new R.dtNavMeshParams();
            for (var i = 0; i < 3; ++i) p.set_orig(i, params.orig[i]);
            p.set_tileWidth(params.tileWidth);
            p.set_tileHeight(params.tileHeight);
            p.set_maxTiles(params.maxTiles);
            p.set_maxPolys(params.maxPolys);
            var mesh = new R.NavMesh();
            var ok = mesh.initTiled(p);
            R.destroy(p);
            if (!ok) {
                mesh.destroy();
                return 0;
            }
            var id = nextId++;
            meshes.set(id, {mesh: mesh, query: null, filter: null, polys: 0});
            return id;
        },
        // Detour's tile data as the desktop packed it; the mesh keeps its own copy.
        addTile: function(id, bytes) {
            var m = meshes.get(id);
            if (!m) return false;
            var data = new R.UnsignedCharArray();
            data.copy(Array.from(bytes), bytes.length);
            var ref = new R.UnsignedIntRef();
            var status = m.mesh.addTile(data, R.DT_TILE_FREE_DATA, 0, ref);
            R.destroy(ref);
            if (failed(status)) {
                data.free();
                R.destroy(data);
                return false;
            }
            // The tile owns the bytes now: the array only lets go of them.
            data.set_isView(true);
            R.destroy(data);
            return true;
        },
        // After the tiles: the query over them, walking only polygons with `includeFlags`.
        ready: function(id, maxNodes, includeFlags) {
            var m = meshes.get(id);
            if (!m) return false;
            m.query = new R.NavMeshQuery();
            if (failed(m.query.init(m.mesh, maxNodes))) return false;
            m.filter = new R.dtQueryFilter();
            m.filter.setIncludeFlags(includeFlags);
            m.filter.setExcludeFlags(0);
            return true;
        },
        // How many meshes the game holds now (the test asks).
        count: function() { return meshes.size; },
        destroy: function(id) {
            var m = meshes.get(id);
            if (!m) return;
            if (m.query) m.query.destroy();
            if (m.filter) R.destroy(m.filter);
            m.mesh.destroy();
            meshes.delete(id);
        },
        // The nearest polygon's reference and point, or null.
        nearestPoly: function(id, position, extents) {
            var m = meshes.get(id);
            if (!m || !m.query) return null;
            var ref = new R.UnsignedIntRef(), point = new R.Vec3(), over = new R.BoolRef();
            var status = m.query.findNearestPoly(position, extents, m.filter, ref, point, over);
            var found = failed(status) || !ref.value ? null : {ref: ref.value, point: [point.x, point.y, point.z]};
            R.destroy(ref);
            R.destroy(point);
            R.destroy(over);
            return found;
        },
        // A path's corners from `from` to `to`, both first snapped to the mesh within `extents`:
        // {partial, corners: [x, y, z, x, y, z, ...]}, or null when either end is off the mesh.
        path: function(id, from, to, extents, maxPolys, maxCorners) {
            var m = meshes.get(id);
            if (!m || !m.query) return null;
            var start = this.nearestPoly(id, from, extents), end = this.nearestPoly(id, to, extents);
            if (!start || !end) return null;
            var q = m.query;
            var polys = new R.UnsignedIntArray();
            var result = null;
            var status = q.findPath(start.ref, end.ref, start.point, end.point, m.filter, polys, maxPolys);
            var count = polys.get_size();
            if (!failed(status) && count > 0) {
                var goal = end.point;
                var partial = polys.get(count - 1) !== end.ref;
                if (partial) {
                    var closest = new R.Vec3(), over = new R.BoolRef();
                    q.closestPointOnPoly(polys.get(count - 1), end.point, closest, over);
                    goal = [closest.x, closest.y, closest.z];
                    R.destroy(closest);
                    R.destroy(over);
                }
                var corners = new R.FloatArray(), flags = new R.UnsignedCharArray(), refs = new R.UnsignedIntArray();
                var n = new R.IntRef();
                corners.resize(maxCorners * 3);
                flags.resize(maxCorners);
                refs.resize(maxCorners);
                var straight = q.findStraightPath(start.point, goal, polys, corners, flags, refs, n, maxCorners, 0);
                if (!failed(straight) && n.value > 0) {
                    var out = new Array(n.value * 3);
                    for (var i = 0; i < n.value * 3; ++i) out[i] = corners.get(i);
                    result = {partial: partial, corners: out};
                }
                [corners, flags, refs].forEach(function(a) {
                    a.free();
                    R.destroy(a);
                });
                R.destroy(n);
            }
            polys.free();
            R.destroy(polys);
            return result;
        },
    };
}
if (typeof module !== 'undefined') module.exports = {makeNavigation : makeNavigation};
