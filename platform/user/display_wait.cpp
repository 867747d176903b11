// Sleeping for a message with the desktop: one poll on the thread's wake-up
// eventfd and the display connection, so that X events and the platform's
// own queues wake the same wait (no polling loop, no helper thread).
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "internal/display.h"
#include "testapi/display.h"
#include "user_state.h"

namespace platform::user {

ThreadQueue::~ThreadQueue() {
    if (wakeFd >= 0) close(wakeFd);
}

void signalWakeFd(ThreadQueue& queue) {
    if (queue.wakeFd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(queue.wakeFd, &one, sizeof one);
}

void sleepOnDisplay(ThreadQueue& queue, Lock& lock, uint64_t seen, std::optional<uint64_t> timeoutMs) {
    display::Backend& backend = display::backend();
    if (queue.wakeFd < 0) queue.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int wakeFd = queue.wakeFd;
    ++queue.waiting;
    queue.sleepsOnFd = true;
    lock.unlock();
    // What this thread drew reaches the screen before it sleeps; events
    // already read from the connection are handed out first.
    backend.beforeSleep();
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {backend.eventFd(), POLLIN, 0}};
    const int nfds = fds[1].fd >= 0 ? 2 : 1;
    if (queue.signals.load(std::memory_order_acquire) == seen) {
        const int timeout = timeoutMs ? static_cast<int>(std::min<uint64_t>(*timeoutMs, INT_MAX)) : -1;
        if (poll(fds, nfds, timeout) > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && nfds == 2)
            backend.readEvents();
    }
    uint64_t count;
    while (read(wakeFd, &count, sizeof count) > 0) {
    }
    lock.lock();
    queue.sleepsOnFd = false;
    --queue.waiting;
}

}  // namespace platform::user

namespace testapi {

bool usesDesktop() {
    platform::display::backend();
    return platform::display::isDesktop();
}

void waitOnDisplay(uint32_t ms) {
    using namespace platform::user;
    State& s = state();
    Lock lock(s.mutex);
    std::shared_ptr<ThreadQueue> queue = currentQueue(s);
    waitForSignal(*queue, lock, queue->signals.load(std::memory_order_acquire), ms);
}

unsigned long nativeWindowOf(HWND hwnd) { return platform::display::backend().nativeWindow(hwnd); }

}  // namespace testapi
