/*
 * Drives a scene object along the navigation mesh by joining its component life cycle to a path
 * follower. A request sets a destination and marks it pending; the search runs at once if a mesh
 * is ready, otherwise a later bake or update does it. Each update then either moves the object
 * along the path or, with updatePosition off, only tracks where the object has gone. Disabling or
 * warping drops the path but keeps the destination, so the way is searched again from the new
 * place.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/class_builder.h"
#include "platform/nav/navigation.h"
#include "platform/time/clock.h"

namespace mb {

void NavMeshAgent::onEnable() { Navigation::addAgent(*this); }

void NavMeshAgent::onDisable() {
    Navigation::removeAgent(*this);
    // The way it knew starts from where it was; it finds a new one when it is back.
    path_.resetPath();
    pending_ = hasDestination_;
}

bool NavMeshAgent::setDestination(Vec3 target) {
    if (!isActiveAndEnabled()) return false;
    destination_ = target;
    hasDestination_ = true;
    pending_ = true;
    // Without a mesh the request stays pending, and the search is left to a bake or to the next
    // update.
    if (Navigation::ready()) findPath();
    return true;
}

void NavMeshAgent::resetPath() {
    path_.resetPath();
    hasDestination_ = pending_ = false;
}

bool NavMeshAgent::warp(Vec3 position) {
    gameObject()->setPosition(position);
    path_.resetPath();
    pending_ = hasDestination_;
    if (pending_ && Navigation::ready()) findPath();
    return true;
}

namespace {
// Adds the time of its scope to the navigation's query time.
struct QueryTimer {
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    ~QueryTimer() {
        Navigation::addQueryTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
};
}  // namespace

void NavMeshAgent::findPath() {
    QueryTimer timer;
    // Cleared before the search so that a failed one isn't repeated every frame. hasDestination_
    // stays set, and that is what makes remainingDistance infinite instead of 0.
    pending_ = false;
    const NavMesh* mesh = Navigation::mesh();
    if (!mesh || !path_.setDestination(*mesh, gameObject()->position(), destination_)) path_.resetPath();
}

float NavMeshAgent::remainingDistance() const {
    if (pending_) return distance(gameObject()->position(), destination_);
    if (path_.hasPath()) return path_.remainingDistance();
    return hasDestination_ ? INFINITY : 0.0f;
}

NavPathStatus NavMeshAgent::pathStatus() const {
    return path_.hasPath() ? path_.pathStatus() : NavPathStatus::Invalid;
}

void NavMeshAgent::update() {
    if (pending_) {
        Navigation::ensureBaked();
        // ensureBaked may run the bake, which calls findPath itself on the registered agents still
        // waiting, so the flag is tested again to avoid a second search.
        if (pending_) findPath();
    }
    if (!path_.hasPath()) return;
    // Started after the search above, which has a timer of its own, so that time isn't counted
    // twice.
    QueryTimer timer;
    if (!updatePosition) {
        // The floor of 0.25 matters with a stoppingDistance of 0, where a corner would have to be
        // hit exactly to count as passed.
        path_.follow(gameObject()->position(), std::max(0.25f, stoppingDistance));
        return;
    }
    // Copied on every frame, so a change to the public fields takes effect at the next update.
    NavAgentSettings& s = path_.settings;
    s.speed = speed;
    s.angularSpeed = angularSpeed;
    s.acceleration = acceleration;
    s.stoppingDistance = stoppingDistance;
    s.autoBraking = autoBraking;
    s.updateRotation = updateRotation;
    path_.isStopped = isStopped;
    GameObject& o = *gameObject();
    Vec3 position = o.position();
    Quat rotation = o.rotation();
    path_.update(Time::deltaTime(), position, rotation);
    o.setPosition(position);
    if (updateRotation) o.setRotation(rotation);
}

}  // namespace mb

using mb::NavMeshAgent;
MB_REGISTER(NavMeshAgent) {
    c.field("speed", &NavMeshAgent::speed);
    c.field("angularSpeed", &NavMeshAgent::angularSpeed);
    c.field("acceleration", &NavMeshAgent::acceleration);
    c.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    c.field("autoBraking", &NavMeshAgent::autoBraking);
    c.field("updateRotation", &NavMeshAgent::updateRotation);
    c.field("updatePosition", &NavMeshAgent::updatePosition);
    c.field("radius", &NavMeshAgent::radius);
    c.field("isStopped", &NavMeshAgent::isStopped);
    // Read here, set through SetDestination: a copy of an agent sets out for nowhere.
    c.property("destination", &NavMeshAgent::destination);
    c.property("remainingDistance", &NavMeshAgent::remainingDistance);
    c.property("hasPath", &NavMeshAgent::hasPath);
    c.property("pathPending", &NavMeshAgent::pathPending);
    c.property("velocity", &NavMeshAgent::velocity);
    c.property("steeringTarget", &NavMeshAgent::steeringTarget);
    c.op("SetDestination", &NavMeshAgent::setDestination);
    c.op("ResetPath", &NavMeshAgent::resetPath);
    c.op("Warp", &NavMeshAgent::warp);
}
