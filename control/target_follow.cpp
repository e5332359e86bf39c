/*
 * Gives smoothDamp the current x and y as their own goals, so that only z has a gap to close. The
 * velocity is carried from step to step, which is why it is a field and not a local.
 */
#include "control/target_follow.h"

#include "platform/game.h"

using namespace mb;

void TargetFollow::fixedUpdate() {
    if (!targetToFollow) return;
    Vec3 here = gameObject()->position();
    Vec3 wanted{here.x, here.y, targetToFollow->position().z};
    gameObject()->setPosition(smoothDamp(here, wanted, velocity, dampTime, Time::fixedDeltaTime));
}

MB_REGISTER(TargetFollow) {
    c.field("targetToFollow", &TargetFollow::targetToFollow);
    c.field("dampTime", &TargetFollow::dampTime);
    c.field("velocity", &TargetFollow::velocity);
}
