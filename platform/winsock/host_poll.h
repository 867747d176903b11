// The host's poll behind select and WSAPoll, in a header of its own: the
// host's poll.h and winsock2.h give the POLL* names different values, so no
// file sees both.
#pragma once

#include <cstddef>

namespace platform::winsock {

// One descriptor to wait on, and what it was found ready for.
struct HostPollEntry {
    int descriptor = -1;
    bool read = false;
    bool write = false;
    bool priority = false;
    // Results.
    bool readable = false;
    bool writable = false;
    bool priorityReady = false;
    bool error = false;
    bool hangup = false;
    bool invalid = false;
};

// Polls the entries, resumed after signals, for at most timeoutMs (-1 without
// end). With onPlatformClock the timeout runs on the platform clock, so on a
// virtual clock the wait ends once the clock has been advanced past it.
// The count of ready entries, 0 on timeout, -1 with errno set.
int pollHost(HostPollEntry* entries, size_t count, int timeoutMs, bool onPlatformClock);

}  // namespace platform::winsock
