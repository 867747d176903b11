// Time on the platform clock, and the C library stand-ins for time, ctime and rand.
#include <sched.h>

#include "internal/clock.h"
#include "winbase.h"

// Reads and sleeps on the platform clock, which may be a virtual one, and keeps the ctime text and
// the random state separately for each thread.
DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(platform::clock::nowMs()); }

void WINAPI Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    platform::clock::sleepMs(milliseconds);
}

time_t tvTime(time_t* result) {
    const time_t now = static_cast<time_t>(platform::clock::unixSeconds());
    if (result) *result = now;
    return now;
}

char* tvCtime(const time_t* when) {
    thread_local char text[32];
    if (!when || !ctime_r(when, text)) return nullptr;
    return text;
}

namespace {
thread_local unsigned int randomState = 1;
}

// From seed 1 the state becomes 214013 + 2531011 = 2745024, and its bits from 16 up give 41.
int tvRand(void) {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & TV_RAND_MAX);
}

void tvSrand(unsigned int seed) { randomState = seed; }
