/*
 * Moves an object along the waypoints of a path at constant speed, turning it to its direction of
 * travel and switching between a walking and an idle animation. startMove() picks the first
 * waypoint, update() spends each frame's distance on the way to target_, and advance() chooses the
 * next waypoint by loop type or reports the end. state_ gates it all: motion happens only while
 * Moving, and resume() works only from Paused. After stop() or the end of the path, only
 * startMove() sets it going again.
 */
#include "platform/kits/path_follower.h"

#include "platform/anim/animator.h"
#include "platform/core/class_builder.h"
#include "platform/core/world.h"
#include "platform/reflect/named_enum.h"
#include "platform/time/clock.h"

MB_NAMED_ENUM(mb::PathFollower::LoopType, "once", "loop", "pingPong")

namespace mb {

void PathFollower::start() {
    // The name is used only when no path was set. It is resolved even if moveOnStart is off, so a
    // later startMove() finds the path.
    if (!path && !pathName.empty())
        if (GameObject* o = World::find(pathName)) path = Ref<WaypointPath>(o->getComponent<WaypointPath>());
    if (moveOnStart) startMove();
}

void PathFollower::startMove() {
    std::vector<Vec3> points = path ? path->points() : std::vector<Vec3>{};
    if (points.empty()) {
        state_ = State::Idle;
        target_ = -1;
        return;
    }
    // A start point out of range is pulled in: 9 on a path of 4 points becomes 3.
    reached_ = clamp(startPoint, 0, int(points.size()) - 1);
    direction_ = 1;
    if (startAtPoint) {
        gameObject()->setPosition(points[size_t(reached_)]);
        // advance() counts on from target_, so it has to hold the start point first. It fails here
        // for a path of one point, or for Once starting on the last one, and the move is then
        // finished at once.
        target_ = reached_;
        if (!advance(int(points.size()))) {
            state_ = State::Finished;
            target_ = -1;
            playAnimation(idleAnimation);
            return;
        }
    } else {
        // Without the jump the object travels from where it stands to the start point, although
        // reached_ already names that point.
        target_ = reached_;
    }
    state_ = State::Moving;
    playAnimation(walkAnimation);
}

void PathFollower::stop() {
    // The position and reached_ stay as they are; the animation is left alone if the follower was
    // already idle.
    if (state_ != State::Idle) playAnimation(idleAnimation);
    state_ = State::Idle;
    target_ = -1;
}

void PathFollower::pause() {
    if (state_ != State::Moving) return;
    // target_ and direction_ are kept, so resume() heads for the same waypoint in the same
    // direction.
    state_ = State::Paused;
    playAnimation(idleAnimation);
}

void PathFollower::resume() {
    if (state_ != State::Paused) return;
    state_ = State::Moving;
    playAnimation(walkAnimation);
}

std::string PathFollower::state() const {
    switch (state_) {
        case State::Idle: return "Idle";
        case State::Moving: return "Moving";
        case State::Paused: return "Paused";
        case State::Finished: return "Finished";
    }
    return "Idle";
}

void PathFollower::playAnimation(const std::string& stateName) {
    if (stateName.empty() || !gameObject()) return;
    Animator* animator = getComponent<Animator>();
    if (!animator) {
        Animator* kept = childAnimator_.get();
        // An Animator on the object itself comes first. A child's is remembered, and searched for
        // again only when it is gone or no longer below this object.
        if (!kept || !kept->gameObject()->isChildOf(gameObject()))
            childAnimator_ = kept = getComponentInChildren<Animator>(true);
        animator = kept;
    }
    if (animator) animator->play(stateName);
}

bool PathFollower::advance(int count) {
    // With fewer than two points there is nowhere to go; this also keeps the turned-back step in
    // PingPong within range.
    if (count < 2) return false;
    int next = target_ + direction_;
    switch (loopType) {
        case LoopType::Once:
            if (next >= count) return false;
            break;
        case LoopType::Loop:
            if (next >= count) next = 0;
            break;
        case LoopType::PingPong:
            if (next >= count || next < 0) {
                // At the end the direction flips and the step is taken again from the same point:
                // with 4 points, 3 would lead to 4 and leads to 2 instead, and 0 would lead to -1
                // and leads to 1.
                direction_ = -direction_;
                next = target_ + direction_;
            }
            break;
    }
    target_ = next;
    return true;
}

void PathFollower::update() {
    if (state_ != State::Moving || !path) return;
    // Only the waypoint headed for is read: a path's other waypoints cost nothing.
    int count = path->count();
    if (count == 0) return;
    // The count is read on every update, so a path that has become shorter cannot leave the target
    // past its end.
    if (target_ < 0 || target_ >= count) target_ = clamp(target_, 0, count - 1);

    float budget = speed * Time::deltaTime();
    Vec3 heading;
    // Whatever is left of the step after reaching a waypoint goes on toward the next one, so the
    // speed is the same whatever the frame time; bounded, for paths of waypoints on one spot.
    for (int hops = 0; hops <= 2 * count && budget > 0; ++hops) {
        Vec3 here = gameObject()->position();
        Vec3 point = path->point(target_);
        Vec3 to = point - here;
        float distance = to.magnitude();
        // Keeps the direction of the last leg with any length, so a waypoint on the same spot does
        // not wipe out the heading.
        if (distance > 1e-6f) heading = to;
        if (distance > budget) {
            gameObject()->setPosition(here + to * (budget / distance));
            budget = 0;
            break;
        }
        // Set to the waypoint exactly, so rounding does not add up from leg to leg.
        gameObject()->setPosition(point);
        budget -= distance;
        reached_ = target_;
        if (!advance(count)) {
            state_ = State::Finished;
            target_ = -1;
            playAnimation(idleAnimation);
            break;
        }
    }
    if (orientToPath) {
        // Flattened before the length test: on a leg straight up nothing remains, and the object
        // keeps its rotation instead of normalising a zero vector.
        if (keepUpright) heading.y = 0;
        if (heading.sqrMagnitude() > 1e-10f) gameObject()->setRotation(Quat::lookRotation(heading.normalized()));
    }
}

MB_REGISTER(PathFollower) {
    c.field("path", &PathFollower::path);
    c.field("pathName", &PathFollower::pathName);
    c.field("speed", &PathFollower::speed);
    c.field("loopType", &PathFollower::loopType);
    c.field("moveOnStart", &PathFollower::moveOnStart);
    c.field("startPoint", &PathFollower::startPoint);
    c.field("startAtPoint", &PathFollower::startAtPoint);
    c.field("orientToPath", &PathFollower::orientToPath);
    c.field("keepUpright", &PathFollower::keepUpright);
    c.field("walkAnimation", &PathFollower::walkAnimation);
    c.field("idleAnimation", &PathFollower::idleAnimation);
    c.property("state", &PathFollower::state);
    c.property("isMoving", &PathFollower::isMoving);
    c.property("isPaused", &PathFollower::isPaused);
    c.property("currentPoint", &PathFollower::currentPoint);
    c.op("startMove", &PathFollower::startMove);
    c.op("stop", &PathFollower::stop);
    c.op("pause", &PathFollower::pause);
    c.op("resume", &PathFollower::resume);
}

}  // namespace mb
