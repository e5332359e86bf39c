#pragma once
#include <cstdint>

// The level being played, shared by every screen: 0 to 9 are the first mode's levels, 10 to 19
// the second's. Only the level grids write it, just before the level scene loads; it is not
// stored, so a fresh start of the program begins at 0.
struct GlobalScripts {
    static inline int32_t CurrLevelIndex = 0;
};
