/*
 * Brings a droid back to its spawn position or sends it along its patrol. onEnable chooses the
 * mode, update acts on it each frame, and arrive ends a trip home by putting the brain to sleep
 * and disabling this component. Patrol mode has no arrival and goes on until something else
 * disables it.
 */
#include "combat/droids/return_move_controller.h"

#include "combat/droids/patrol_route.h"
#include "platform/game.h"

using namespace mb;

void ReturnMoveController::onEnable() {
    AI* brain = ai();
    if (!brain) return;
    // Navigation takes precedence: a droid that supports it goes home even when it has a patrol
    // route.
    if (brain->SupportsNavMesh())
        mode_ = Mode::NavMesh;
    else if (patrolRoute)
        mode_ = Mode::Patrol;
    else
        mode_ = Mode::Straight;
    IMovementMotor* m = motor();
    if (mode_ == Mode::NavMesh) {
        // Whether the agent walks the droid or the motor drives it along the agent's way, the
        // motor must not push on the way the droid last attacked.
        if (m) {
            m->setMovementDirection(Vec3::zero());
            m->setFacingDirection(Vec3::zero());
        }
        brain->agent->setDestination(brain->spawnPos);
    } else if (mode_ == Mode::Straight && m) {
        // Faces the way home rather than where the player was last seen.
        m->setFacingDirection(Vec3::zero());
    }
}

void ReturnMoveController::onDisable() {
    // An attack that takes over drives the droid itself: the agent lets go of the way home.
    AI* brain = ai();
    if (mode_ == Mode::NavMesh && brain && brain->agent) brain->agent->resetPath();
}

void ReturnMoveController::arrive() {
    if (IMovementMotor* m = motor()) {
        // The motor keeps the last directions it was given, so stopping means writing zeros.
        m->setMovementDirection(Vec3::zero());
        m->setFacingDirection(Vec3::zero());
    }
    // The brain is not checked here; update calls this only after finding it.
    ai()->Activate(false);
    setEnabled(false);
}

void ReturnMoveController::update() {
    AI* brain = ai();
    if (!brain) return;
    if (!brain->IsActive()) brain->Activate(true);
    if (!brain->IsReady()) return;
    IMovementMotor* m = motor();
    GameObject* body = character();
    switch (mode_) {
        case Mode::NavMesh: {
            NavMeshAgent* agent = brain->agent;
            if (!agent) return;
            if (agent->remainingDistance() < agent->stoppingDistance) {
                arrive();
            } else if (!agent->updatePosition && m && body && agent->hasPath()) {
                // The droid's own motor drives it from corner to corner of the agent's way.
                Vec3 d = agent->steeringTarget() - body->position();
                // Only the horizontal way is steered, leaving height to the motor.
                d.y = 0;
                // Shortened only beyond 1 unit, so the droid slows on its final approach: 0.4
                // units away asks for 0.4 of full speed.
                if (d.sqrMagnitude() > 1) d = d.normalized();
                m->setMovementDirection(d);
                m->setFacingDirection(d);
            }
            break;
        }
        case Mode::Straight: {
            if (!m || !body) return;
            Vec3 d = brain->spawnPos - body->position();
            if (d.sqrMagnitude() > 1) d = d.normalized();
            m->setMovementDirection(d);
            // Arrival means within 0.1 units, height included. Testing after the shortening is
            // fine, as a shortened vector has length 1 and cannot pass.
            if (d.sqrMagnitude() < 0.01f) arrive();
            break;
        }
        case Mode::Patrol:
            if (m) patrol(*m);
            break;
    }
}

void ReturnMoveController::patrol(IMovementMotor& m) {
    GameObject* body = character();
    if (!patrolRoute || !body || patrolRoute->count() == 0) return;
    const int count = patrolRoute->count();
    // The stored index may not fit the present route, so it restarts at the first point.
    if (nextPatrolPoint < 0 || nextPatrolPoint >= count) nextPatrolPoint = 0;
    Vec3 d = patrolRoute->point(nextPatrolPoint) - body->position();
    // d is not recomputed after a point is reached, so the droid heads for the next one from the
    // following frame.
    if (d.sqrMagnitude() < patrolPointRadius * patrolPointRadius) {
        nextPatrolPoint += patrolDirection;
        if (nextPatrolPoint < 0) {
            // Point 0 has just been visited on the way back, so the walk resumes at 1.
            nextPatrolPoint = 1;
            patrolDirection = 1;
        }
        if (nextPatrolPoint >= count) {
            if (patrolRoute->pingPong) {
                patrolDirection = -1;
                // With four points, passing index 3 gives 4, which turns the walk round to 2; the
                // order is 0, 1, 2, 3, 2, 1, 0.
                nextPatrolPoint = count - 2;
            } else {
                nextPatrolPoint = 0;
            }
        }
        // Needed for a route of one point, where count - 2 is -1; the clamp brings it back to 0.
        nextPatrolPoint = std::clamp(nextPatrolPoint, 0, count - 1);
    }
    if (d.sqrMagnitude() > 1) d = d.normalized();
    m.setMovementDirection(d);
    m.setFacingDirection(d);
}

MB_REGISTER(ReturnMoveController) {
    c.field("patrolRoute", &ReturnMoveController::patrolRoute);
    c.field("nextPatrolPoint", &ReturnMoveController::nextPatrolPoint);
    c.field("patrolDirection", &ReturnMoveController::patrolDirection);
    c.property("mode", &ReturnMoveController::mode);
}
