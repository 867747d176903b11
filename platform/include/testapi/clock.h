// Test control of the platform clock.
#pragma once

#include <cstdint>

namespace testapi {

// Switches to a virtual clock reading startMs, with the wall clock at startUnixSeconds.
void useVirtualClock(uint64_t startMs = 0, int64_t startUnixSeconds = 1000000000);

// Returns to the real clock.
void useRealClock();

// Moves the virtual clock forward, waking sleepers and timers that fall due.
void advanceClock(uint64_t ms);

}  // namespace testapi
