/*
 * Reads waypoint positions from an explicit list or, when that is empty, from the object's
 * children; each method makes the same choice, so that count(), point() and points() agree.
 */
#include "platform/kits/waypoint_path.h"

#include "platform/core/class_builder.h"

namespace mb {

std::vector<Vec3> WaypointPath::points() const {
    std::vector<Vec3> out;
    points(out);
    return out;
}

void WaypointPath::points(std::vector<Vec3>& out) const {
    out.clear();
    if (!waypoints.empty()) {
        for (auto& w : waypoints)
            if (w) out.push_back(w->position());
    } else if (gameObject()) {
        for (auto& child : gameObject()->children()) out.push_back(child->position());
    }
}

int WaypointPath::count() const {
    if (waypoints.empty()) return gameObject() ? int(gameObject()->children().size()) : 0;
    int n = 0;
    for (auto& w : waypoints) n += w ? 1 : 0;
    return n;
}

Vec3 WaypointPath::point(int i) const {
    if (waypoints.empty()) return gameObject()->children()[size_t(i)]->position();
    // Empty entries don't use up an index: with A, an empty entry and C, point(1) gives C.
    for (auto& w : waypoints)
        if (w && i-- == 0) return w->position();
    return {};
}

MB_REGISTER(WaypointPath) { c.field("waypoints", &WaypointPath::waypoints); }

}  // namespace mb
