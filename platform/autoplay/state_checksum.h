#pragma once
// One number for the state of the running game, to tell whether a replay reached exactly what
// its recording did: the scene's name and game time; every object's name, tag, active flag and
// world pose; every component's enabled flag and plain fields (numbers, flags, texts, vectors);
// the plain class-wide fields of every registered class (counters, fly mode, the time scale);
// and the settings store. Bit-exact: the floats go in as their bits.
#include <cstdint>

namespace mb {

uint64_t stateChecksum();

}  // namespace mb
