#pragma once
// Moves its object along a WaypointPath at a steady speed (units per second of scaled game
// time), straight from waypoint to waypoint, turned to face where it goes. At the last
// waypoint it stops ("once"), goes on from the first ("loop") or turns back ("pingPong").
//
// pause() stops it where it is and plays the idle animation; resume() moves on and plays the
// walk animation (animator states of the object, or of its first descendant with an animator;
// "" plays none). Both are safe in any state and when repeated: pausing a follower that is not
// moving and resuming one that is not paused change nothing, so pausing and resuming in the
// same frame leaves it walking without restarting its walk.
//
// Paths: `state` ("Idle" before it starts, "Moving", "Paused", "Finished" at the end of a
// "once" path), `isMoving`, `isPaused`, `currentPoint`; operations startMove(), stop(),
// pause(), resume().
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/kits/waypoint_path.h"

namespace mb {

class Animator;

class PathFollower : public Component {
    MB_CLASS(PathFollower, Component)
public:
    enum class LoopType { Once, Loop, PingPong };

    Ref<WaypointPath> path;
    // When `path` is none at start: the path on the first active object of this name.
    std::string pathName;
    float speed = 5;
    LoopType loopType = LoopType::Loop;
    bool moveOnStart = true;
    int startPoint = 0;
    // Jump to the start waypoint when starting; otherwise head for it from where it stands.
    bool startAtPoint = true;
    bool orientToPath = true;
    // Face the way it goes by turning about the vertical only (walkers stay upright on slopes).
    bool keepUpright = true;
    std::string walkAnimation;
    std::string idleAnimation;

    // Starts from `startPoint` (again, when it already ran).
    void startMove();
    // Stops for good: the follower is "Idle" until startMove().
    void stop();
    void pause();
    void resume();
    bool isMoving() const { return state_ == State::Moving; }
    bool isPaused() const { return state_ == State::Paused; }
    // The waypoint last reached (or started from).
    int currentPoint() const { return reached_; }
    // The waypoint it heads for, -1 when it heads for none.
    int targetPoint() const { return target_; }
    std::string state() const;

    void start() override;
    void update() override;

private:
    enum class State { Idle, Moving, Paused, Finished };
    void playAnimation(const std::string& stateName);
    // The next waypoint after `reached_` in the loop type's order; false at the end of "once".
    bool advance(int count);

    State state_ = State::Idle;
    // The descendant whose animator plays, kept: enemies that pause and resume every frame
    // would otherwise search their whole model twice a frame.
    Ref<Animator> childAnimator_;
    int reached_ = 0;
    int target_ = -1;
    int direction_ = 1;
};

}  // namespace mb
