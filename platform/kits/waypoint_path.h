#pragma once
// A path of waypoints placed in the scene: the objects in `waypoints`, in order, or, when that
// list is empty, the children of the path's own object in their order. Followers read the
// waypoints' positions as they are at the moment, so a moved waypoint moves the path.
#include <vector>

#include "platform/core/component.h"

namespace mb {

class WaypointPath : public Component {
    MB_CLASS(WaypointPath, Component)
public:
    std::vector<Ref<GameObject>> waypoints;

    // World positions of the waypoints (destroyed ones are left out).
    std::vector<Vec3> points() const;
    // The same into `out`, which keeps its memory: a follower asks every frame.
    void points(std::vector<Vec3>& out) const;
    // How many points() has, and its i-th (0 <= i < count()), without working out the others:
    // a follower needs the one it heads for.
    int count() const;
    Vec3 point(int i) const;
};

}  // namespace mb
