/*
 * Moves an agent along the corners of a path found on a navigation mesh. setDestination fills the
 * corner list, and next_ then advances through it in one of two ways: update moves the caller's
 * position itself, while follow only watches a position that something else moves. Remaining
 * distance and steering are measured from the position handed over last, so they are as fresh as
 * the latest of those calls.
 */
#include "platform/nav/nav_agent_path.h"

#include <cmath>

namespace mb {

bool NavAgentPath::setDestination(const NavMesh& mesh, Vec3 from, Vec3 destination) {
    destination_ = destination;
    NavPath path = mesh.findPath(from, destination);
    status_ = path.status;
    if (path.status == NavPathStatus::Invalid) {
        resetPath();
        return false;
    }
    corners_ = std::move(path.corners);
    // The first corner is the start projected on the mesh; the agent stands there already.
    next_ = corners_.size() > 1 ? 1 : 0;
    position_ = from;
    return true;
}

void NavAgentPath::resetPath() {
    corners_.clear();
    next_ = 0;
    velocity_ = {};
}

float NavAgentPath::remainingDistance() const {
    if (corners_.empty()) return 0;
    float d = 0;
    Vec3 at = position_;
    for (std::size_t i = next_; i < corners_.size(); ++i) {
        d += distance(at, corners_[i]);
        at = corners_[i];
    }
    return d;
}

Vec3 NavAgentPath::steeringTarget() const {
    if (corners_.empty()) return position_;
    return corners_[std::min(next_, corners_.size() - 1)];
}

void NavAgentPath::update(float dt, Vec3& position, Quat& rotation) {
    position_ = position;
    velocity_ = {};
    if (corners_.empty() || !(dt > 0)) return;
    float remaining = remainingDistance();
    float left = remaining - settings.stoppingDistance;
    if (isStopped || left <= 0) {
        speed_ = 0;
        return;
    }
    float wanted = settings.speed;
    // The highest speed from which the agent can still stop in the distance left, sqrt(2 * a * d).
    // With acceleration 8 and 1 unit left it is 4, so a speed of 3.5 starts to drop below about
    // 0.77 units.
    if (settings.autoBraking) wanted = std::min(wanted, std::sqrt(2 * settings.acceleration * left));
    speed_ = moveTowards(speed_, wanted, settings.acceleration * dt);
    float travel = std::min(speed_ * dt, left);
    Vec3 start = position;
    Vec3 heading;
    // One step may pass several corners: each corner reached takes its distance out of travel and
    // the rest goes on towards the next, so a long frame doesn't cut across a bend.
    while (travel > 0 && next_ < corners_.size()) {
        Vec3 to = corners_[next_] - position;
        float d = to.magnitude();
        if (d > 1e-6f) heading = to / d;
        if (d <= travel) {
            position = corners_[next_];
            travel -= d;
            ++next_;
        } else {
            position += to * (travel / d);
            travel = 0;
        }
    }
    if (next_ >= corners_.size()) next_ = corners_.size();
    velocity_ = (position - start) / dt;
    position_ = position;
    Vec3 flat{heading.x, 0, heading.z};
    if (settings.updateRotation && flat.sqrMagnitude() > 1e-8f)
        rotation = rotateTowards(rotation, Quat::lookRotation(flat.normalized()), settings.angularSpeed * dt);
}

void NavAgentPath::follow(Vec3 position, float reach) {
    position_ = position;
    velocity_ = {};
    while (next_ < corners_.size()) {
        Vec3 to = corners_[next_] - position;
        // Height is left out so that a body whose centre rides above the mesh can still reach a
        // corner.
        to.y = 0;
        if (to.sqrMagnitude() > reach * reach) break;
        ++next_;
    }
}

}  // namespace mb
