// The one clock behind GetTickCount, time(), Sleep and timers. Tests replace it
// with a virtual clock that moves only when advanced (testapi/clock.h).
#pragma once

#include <cstdint>
#include <functional>

namespace platform::clock {

// Milliseconds since the clock's epoch (process start, or the virtual start).
uint64_t nowMs();

// Wall-clock seconds since 1970; a virtual clock moves it with nowMs().
int64_t unixSeconds();

// Blocks for ms milliseconds of this clock's time. On a virtual clock the
// caller waits until another thread advances the clock far enough.
void sleepMs(uint64_t ms);

bool isVirtual();

// Called (on the advancing thread) after every advance of a virtual clock, so
// that waiters computing deadlines from nowMs() can re-check them.
using AdvanceListener = std::function<void()>;
int addAdvanceListener(AdvanceListener listener);
void removeAdvanceListener(int id);

}  // namespace platform::clock
