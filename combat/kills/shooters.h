#pragma once
// What the two path shooters share: distance tests against their targets, moving on along the
// path, and dying.
#include <vector>

#include "platform/game.h"

namespace shooters {

// The target is active and less than `within` away (straight-line, object positions).
inline bool near(const mb::GameObject& self, const mb::Ref<mb::GameObject>& target, float within) {
    return target && target->activeInHierarchy() && mb::distance(self.position(), target->position()) < within;
}

// For each of the first three targets farther than 30 (active or not), the path follower is
// resumed: only with all three close does a shooter stay put.
inline void resumeUnlessAllNear(const mb::GameObject& self, const std::vector<mb::Ref<mb::GameObject>>& targets,
                                mb::PathFollower* path) {
    if (!path) return;
    for (size_t i = 0; i < 3 && i < targets.size(); ++i)
        if (targets[i] && mb::distance(self.position(), targets[i]->position()) > 30) path->resume();
}

// The gun goes at once, the enemy five seconds later.
inline void die(mb::Component& shooter, const mb::Ref<mb::GameObject>& gun) {
    if (gun) mb::World::destroy(gun.get());
    mb::World::destroy(shooter.gameObject(), 5);
}

}  // namespace shooters
