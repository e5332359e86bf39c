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

MB_REGISTER(WaypointPath) { c.field("waypoints", &WaypointPath::waypoints); }

}  // namespace mb
