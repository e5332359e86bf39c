#pragma once
// Moves its object (a camera) along a smooth curve through designer-placed nodes, in
// `duration` seconds of scaled game time at an even speed along the curve, and turns it from
// node to node. The curve passes through every node (Catmull-Rom); "loop" closes it back to
// the first node and runs again, "pingPong" runs it back and forth, "once" stops at the last
// node. The nodes are the objects of `nodes` in order, or, when that list is empty, the
// children of `nodesRoot`; their poses are taken when the run starts.
//
// Orientation: "nodes" turns from each node's rotation to the next, "path" looks along the
// curve, "none" leaves the rotation alone. Easing "easeInOut" starts and ends each run gently.
//
// State text, `state`: "Ready" until it starts, "Running", "Paused", and "Stopped" once a
// "once" run has reached its end (or after stop()); then it no longer moves its object.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace mb {

class SplineFollower : public Component {
    MB_CLASS(SplineFollower, Component)
public:
    enum class WrapMode { Once, Loop, PingPong };
    enum class Orientation { Nodes, Path, None };
    enum class Easing { Linear, EaseInOut };

    std::vector<Ref<GameObject>> nodes;
    Ref<GameObject> nodesRoot;
    float duration = 10;
    WrapMode wrapMode = WrapMode::Once;
    Orientation orientation = Orientation::Nodes;
    Easing easing = Easing::Linear;
    bool playOnStart = true;

    // Starts a run from the first node (again, when it already ran).
    void play();
    void stop();
    void pause();
    void resume();
    const std::string& state() const { return state_; }
    // 0 at the first node, 1 at the end of the curve, for the current pass.
    float progress() const { return float(progress_); }

    // The pose on the curve at `progress` (0 to 1) of the nodes taken by the last play().
    Vec3 positionAt(float progress) const;
    Quat rotationAt(float progress) const;

    void start() override;
    void update() override;

private:
    struct Node {
        Vec3 position;
        Quat rotation;
    };
    void takeNodes();
    int segmentCount() const;
    Vec3 curvePoint(int segment, float t) const;
    // Which segment and where in it a distance along the curve falls.
    void locate(float progress, int& segment, float& t) const;
    void place(double progress);

    std::vector<Node> path_;
    std::vector<float> lengths_;  // cumulative curve length at each sample
    std::string state_ = "Ready";
    double elapsed_ = 0;
    double progress_ = 0;
    bool returning_ = false;  // on the way back of a "pingPong" run
};

}  // namespace mb
