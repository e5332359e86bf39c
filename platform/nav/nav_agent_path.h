#pragma once
// Steering of one agent along a navigation path: speed that builds up with the agent's
// acceleration and brakes towards the destination, corners taken one at a time (never cut),
// and a yaw that turns towards the way it walks at the agent's angular speed.
#include <vector>

#include "platform/math/vec.h"
#include "platform/nav/navmesh.h"

namespace mb {

struct NavAgentSettings {
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    bool updateRotation = true;
};

class NavAgentPath {
public:
    NavAgentSettings settings;
    bool isStopped = false;  // keeps the path but holds still

    // Finds the path at once; false (and no path) when neither end is near the mesh.
    bool setDestination(const NavMesh& mesh, Vec3 from, Vec3 destination);
    void resetPath();
    // Moves `position` along the path for dt seconds and turns `rotation` towards the motion.
    void update(float dt, Vec3& position, Quat& rotation);
    // For an agent that something else moves (a body pushed by a motor): takes `position` as
    // where the agent is and passes every corner it has come within `reach` of, measured
    // across the ground.
    void follow(Vec3 position, float reach);

    bool hasPath() const { return !corners_.empty(); }
    NavPathStatus pathStatus() const { return status_; }
    Vec3 destination() const { return destination_; }
    // Along the path from where the agent last was; 0 without a path.
    float remainingDistance() const;
    Vec3 velocity() const { return velocity_; }
    // The corner the agent walks towards next.
    Vec3 steeringTarget() const;
    const std::vector<Vec3>& corners() const { return corners_; }

private:
    std::vector<Vec3> corners_;
    std::size_t next_ = 0;
    Vec3 position_;
    Vec3 destination_;
    Vec3 velocity_;
    float speed_ = 0;
    NavPathStatus status_ = NavPathStatus::Invalid;
};

}  // namespace mb
