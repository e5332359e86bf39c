#pragma once
// A navigation agent: walks its object along the scene's navigation mesh to a destination,
// once per frame, speeding up with `acceleration`, braking towards the end and turning
// towards the way it walks at `angularSpeed` (degrees per second).
//
// A destination set before the scene's mesh is baked (while the scene loads) waits for it:
// meanwhile pathPending() is true and remainingDistance() is the straight distance.
// remainingDistance() is along the path from where the agent is, 0 with no destination, and
// infinite when no path reaches the destination's neighbourhood.
#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/nav/nav_agent_path.h"

namespace mb {

class NavMeshAgent : public Component {
    MB_CLASS(NavMeshAgent, Component)
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    bool updateRotation = true;
    // The agent's size: a scene's mesh keeps its largest agent this far from walls.
    float radius = 0.5f;
    // False: the agent only finds the way and follows where its object goes (a body that its
    // own motor drives toward steeringTarget()); corners count as passed within
    // stoppingDistance (at least a quarter of a unit).
    bool updatePosition = true;
    bool isStopped = false;  // keeps the path but holds still

    // False when the agent is not live.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    void resetPath();
    // Puts the object at `position` and finds the way from there again.
    bool warp(Vec3 position);

    float remainingDistance() const;
    bool hasPath() const { return path_.hasPath(); }
    bool pathPending() const { return pending_; }
    NavPathStatus pathStatus() const;
    Vec3 velocity() const { return path_.velocity(); }
    // The corner it walks towards now.
    Vec3 steeringTarget() const { return path_.steeringTarget(); }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    friend struct Navigation;
    void findPath();

    NavAgentPath path_;
    Vec3 destination_;
    bool hasDestination_ = false;
    bool pending_ = false;
};

}  // namespace mb
