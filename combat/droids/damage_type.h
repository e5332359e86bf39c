#pragma once
#include <cstdint>

#include "platform/game.h"

// What kind of blow a damage record carries. The values are stored in scenes and compared by
// the health components (a part's explosion damage does not travel up to its droid).
enum class DamageType : int32_t {
    None = 0,
    Melee = 1,
    Bullet = 2,
    Laser = 3,
    Explosion = 4,
};

MB_NAMED_ENUM(DamageType, "None", "Melee", "Bullet", "Laser", "Explosion")
