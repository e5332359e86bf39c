#pragma once
#include <vector>

#include "platform/game.h"

// A droid's patrol: points in this object's own frame, walked in a loop or back and forth.
class PatrolRoute : public mb::Component {
    MB_CLASS(PatrolRoute, mb::Component)
public:
    std::vector<mb::Vec3> patrolPoints;
    bool pingPong = false;

    int count() const { return int(patrolPoints.size()); }
    // Point i in world space.
    mb::Vec3 point(int i) const;
};
