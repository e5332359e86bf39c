/*
 * Turns a stored patrol point into world space using the object's present transform.
 */
#include "combat/droids/patrol_route.h"

using namespace mb;

// The index is not checked: it must lie between 0 and count() - 1.
Vec3 PatrolRoute::point(int i) const { return gameObject()->transformPoint(patrolPoints[size_t(i)]); }

MB_REGISTER(PatrolRoute) {
    c.field("patrolPoints", &PatrolRoute::patrolPoints);
    c.field("pingPong", &PatrolRoute::pingPong);
}
