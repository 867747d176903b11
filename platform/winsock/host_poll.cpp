// The host's poll, on real time or on the platform clock.
#include "winsock/host_poll.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "internal/clock.h"

namespace platform::winsock {

namespace {

// poll, resumed after signals for what is left of the timeout (-1: forever).
int pollRealTime(std::vector<pollfd>& descriptors, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int result = ::poll(descriptors.data(), descriptors.size(), timeoutMs);
        if (result >= 0 || errno != EINTR) return result;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            timeoutMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
    }
}

// The event an advance signals. The clock's listener shares it and may run
// once more after its removal, so the descriptor is closed only when neither
// needs it: a late signal never lands in a descriptor opened since.
struct AdvanceEvent {
    const int descriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~AdvanceEvent() {
        if (descriptor >= 0) ::close(descriptor);
    }
};

// A virtual clock moves only when a test advances it: the wait also watches
// an event that every advance signals, and re-checks its deadline then.
int pollVirtualTime(std::vector<pollfd>& descriptors, int timeoutMs) {
    auto event = std::make_shared<AdvanceEvent>();
    const int wakeup = event->descriptor;
    if (wakeup < 0) return -1;
    const int listener = clock::addAdvanceListener([event] {
        const uint64_t one = 1;
        ssize_t written = ::write(event->descriptor, &one, sizeof one);
        (void)written;
    });
    const uint64_t deadline = clock::nowMs() + static_cast<uint64_t>(timeoutMs);
    descriptors.push_back({wakeup, POLLIN, 0});
    int result = 0;
    for (;;) {
        if (timeoutMs >= 0 && clock::nowMs() >= deadline) {
            result = 0;
            break;
        }
        descriptors.back().revents = 0;
        result = ::poll(descriptors.data(), descriptors.size(), -1);
        if (result < 0 && errno == EINTR) continue;
        if (result < 0) break;
        if (descriptors.back().revents & POLLIN) {
            uint64_t drained;
            ssize_t got = ::read(wakeup, &drained, sizeof drained);
            (void)got;
            --result;
        }
        if (result > 0) break;
    }
    const int saved = errno;
    clock::removeAdvanceListener(listener);
    descriptors.pop_back();
    event.reset();
    errno = saved;
    return result;
}

}  // namespace

int pollHost(HostPollEntry* entries, size_t count, int timeoutMs, bool onPlatformClock) {
    std::vector<pollfd> descriptors;
    descriptors.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) {
        short events = 0;
        if (entries[i].read) events |= POLLIN;
        if (entries[i].write) events |= POLLOUT;
        if (entries[i].priority) events |= POLLPRI;
        descriptors.push_back({entries[i].descriptor, events, 0});
    }
    const bool onVirtualClock = onPlatformClock && clock::isVirtual() && timeoutMs != 0;
    const int result = onVirtualClock ? pollVirtualTime(descriptors, timeoutMs) : pollRealTime(descriptors, timeoutMs);
    if (result < 0) return result;
    for (size_t i = 0; i < count; ++i) {
        const short found = descriptors[i].revents;
        entries[i].readable = found & POLLIN;
        entries[i].writable = found & POLLOUT;
        entries[i].priorityReady = found & POLLPRI;
        entries[i].error = found & POLLERR;
        entries[i].hangup = found & POLLHUP;
        entries[i].invalid = found & POLLNVAL;
    }
    return result;
}

}  // namespace platform::winsock
