#pragma once
// The collide-and-slide walk of a character capsule, apart from the physics world so that it
// reads as the algorithm: lift by the step offset, slide sideways, drop back down, and undo the
// lift when it only served to creep up a slope that is too steep.
#include <cstdint>
#include <functional>

#include "platform/math/vec.h"

namespace mb {

struct CapsuleSweepHit {
    float distance = 0;  // along the swept motion
    Vec3 normal;         // of the surface hit, pointing towards the capsule
};

// Sweeps the capsule standing at `from` by `motion`; true and the nearest hit when blocked.
using CapsuleSweep = std::function<bool(Vec3 from, Vec3 motion, CapsuleSweepHit& hit)>;

struct CharacterMove {
    Vec3 position;
    std::uint32_t flags = 0;  // CollisionFlags
};

CharacterMove slideCharacter(Vec3 position, Vec3 motion, float stepOffset, float slopeLimit,
                             float skinWidth, const CapsuleSweep& sweep);

}  // namespace mb
