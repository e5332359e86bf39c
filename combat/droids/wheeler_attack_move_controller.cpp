/*
 * Steers the droid each frame through its motor, in one of three states: engaged, chasing, or
 * waiting out a lost player. Activation comes first, and nothing moves until the brain is ready
 * and the pause after noticeTime is over. Distances are measured on the ground plane, so height
 * differences don't count.
 */
#include "combat/droids/wheeler_attack_move_controller.h"

#include "platform/game.h"

using namespace mb;

void WheelerAttackMoveController::update() {
    AI* brain = ai();
    AISight* eyes = sight();
    IMovementMotor* m = motor();
    if (!brain || !eyes || !m) return;
    if (!brain->IsActive()) brain->Activate(true);
    if (!brain->IsReady()) return;
    const float now = Time::time();
    // With noticeTime 10 the droid stands still until 10.8.
    if (now < noticeTime + 0.8f) {
        m->setMovementDirection(Vec3::zero());
        return;
    }
    Vec3 h = eyes->playerDirection();
    h.y = 0;
    const float dist = h.magnitude();
    // A player straight above or below leaves no horizontal direction, and dividing by zero must
    // be avoided.
    const Vec3 n = dist > 0 ? h / dist : Vec3::zero();
    const Vec3 v = eyes->playerVelocity();

    // Two thresholds keep the droid from flickering between states: with 2 and 3, a distance of
    // 2.5 leaves inRange as it was.
    if (inRange && dist > targetDistanceMax) inRange = false;
    if (!inRange && dist < targetDistanceMin) inRange = true;
    if (inRange) {
        // A player coming straight at the droid: it gives way in the direction the player moves.
        if (v.sqrMagnitude() > 0 && angle(n, v) > 160)
            m->setMovementDirection(v.normalized() * 0.6f);
        else
            m->setMovementDirection(Vec3::zero());
        // Sight is not checked while engaged; the weapon's own range test decides. Seek comes
        // first so that the test sees the new pitch.
        if (IWeapon* w = weapon()) {
            w->Seek(player());
            if (w->IsInRange(player())) w->Fire();
        }
    } else if (eyes->playerVisible()) {
        m->setMovementDirection(n);
        lostTime = -1;
    } else {
        // Only the first unseen frame sets the time; lost at 20, the droid gives up just after 23.
        if (lostTime < 0) lostTime = now;
        if (now > lostTime + 3) {
            // Cleared so that the next loss starts a fresh count.
            lostTime = -1;
            brain->OnLostTrack();
        }
    }
    m->setFacingDirection(n);
}

MB_REGISTER(WheelerAttackMoveController) {
    c.field("targetDistanceFront", &WheelerAttackMoveController::targetDistanceFront);
    c.field("targetDistanceBack", &WheelerAttackMoveController::targetDistanceBack);
    c.field("targetDistanceMin", &WheelerAttackMoveController::targetDistanceMin);
    c.field("targetDistanceMax", &WheelerAttackMoveController::targetDistanceMax);
    c.field("inRange", &WheelerAttackMoveController::inRange);
    c.field("noticeTime", &WheelerAttackMoveController::noticeTime);
    c.field("lostTime", &WheelerAttackMoveController::lostTime);
}
