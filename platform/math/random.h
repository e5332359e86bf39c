#pragma once
// The engine's one random source. Seeded once at start (--seed), so scripted runs replay.
#include <cstdint>

#include "platform/math/vec.h"

namespace mb {

struct Random {
    static void seed(uint64_t seed);
    // An integer in [min, max); min when max <= min.
    static int range(int min, int max);
    // A float in [min, max].
    static float range(float min, float max);
    // A float in [0, 1].
    static float value();
    static Vec3 onUnitSphere();
    static Vec3 insideUnitSphere();
};

}  // namespace mb
