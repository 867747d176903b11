// The queue's status and the waits that end on a message as well as on a
// kernel object: GetQueueStatus, MsgWaitForMultipleObjects(Ex).
#include "internal/clock.h"
#include "internal/last_error.h"
#include "internal/modal_loop.h"
#include "internal/object_wait.h"
#include "user_state.h"
#include "winbase.h"

using namespace platform::user;
namespace waits = platform::waits;

DWORD WINAPI GetQueueStatus(UINT flags) {
    State& s = state();
    Lock lock(s.mutex);
    std::shared_ptr<ThreadQueue> queue = currentQueue(s);
    const UINT queued = queuedKinds(s, *queue) & flags;
    const UINT arrived = arrivedKinds(s, *queue) & flags;
    // Only the kinds asked about are cleared; arrivals of other kinds are still reported by a
    // later call.
    queue->arrived &= ~flags;
    if (flags & QS_TIMER) queue->lookedAtMs = platform::clock::nowMs();
    // Arrived kinds go in the low word, queued ones in the high word: a key message already
    // reported but still queued gives 0x00010000.
    return static_cast<DWORD>(MAKELONG(arrived, queued));
}

DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                         DWORD flags) {
    // The count stays below MAXIMUM_WAIT_OBJECTS because WAIT_OBJECT_0 + count is itself a result,
    // meaning input: with 63 handles that is 63.
    if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles) ||
        (flags & ~(MWMO_WAITALL | MWMO_ALERTABLE | MWMO_INPUTAVAILABLE)))
        return platform::error::set(ERROR_INVALID_PARAMETER), WAIT_FAILED;
    std::optional<waits::Objects> objects = waits::lookup(handles, count);
    if (!objects) return WAIT_FAILED;
    const bool waitAll = flags & MWMO_WAITALL;
    const DWORD threadId = currentThreadId();
    // Turns an object's signal into a wake-up of this thread's queue, so one sleep covers both. It
    // is added before the first look at the objects and must be removed on the way out, so the
    // loop is left by break, not by return.
    const int listener = waits::addSignalListener([threadId] { wakeThread(threadId); });
    const bool polls = waits::needsPolling(*objects);
    const bool forever = milliseconds == INFINITE;
    // Meaningless for INFINITE; each use of it below checks forever first.
    const uint64_t deadline = platform::clock::nowMs() + milliseconds;

    State& s = state();
    Lock lock(s.mutex);
    std::shared_ptr<ThreadQueue> queue = currentQueue(s);
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        // Read before the objects are looked at: a signal raised while the lock is released comes
        // after this value, and waitForSignal() is given it to compare with.
        const uint64_t seen = queue->signals.load(std::memory_order_acquire);
        lock.unlock();  // objects are looked at under their own locks
        const std::optional<DWORD> signalled = waits::signalledResult(*objects, waitAll);
        lock.lock();
        // MWMO_INPUTAVAILABLE also counts messages that were already seen and left in the queue;
        // without it only new arrivals end the wait.
        const UINT kinds = (flags & MWMO_INPUTAVAILABLE) ? queuedKinds(s, *queue) : arrivedKinds(s, *queue);
        const bool input = (kinds & wakeMask) != 0;
        // Objects are checked first, so a signalled object wins over input that is ready at the
        // same time.
        if (!waitAll && signalled) {
            result = *signalled;
            break;
        }
        // With waitAll, input alone is not enough: the objects must be signalled in the same pass.
        if (input && (!waitAll || signalled)) {
            result = waitAll ? WAIT_OBJECT_0 : WAIT_OBJECT_0 + count;
            break;
        }
        const uint64_t now = platform::clock::nowMs();
        // Checked after both looks, so a wait of 0 ms still reports what is ready now.
        if (!forever && now >= deadline) break;
        // Wake-ups come from posts, sends, announcements and virtual clock
        // advances; real time is slept through to the deadline, the next
        // timer falling due, or the next look at objects that must be polled.
        std::optional<uint64_t> sleepMs;
        const bool realClock = !platform::clock::isVirtual();
        // The shortest limit wins: with 500 ms left and a timer due in 20, the sleep is 20 ms. No
        // limit at all means sleeping until a wake-up.
        if (!forever && realClock) sleepMs = deadline - now;
        if (wakeMask & QS_TIMER)
            if (auto due = nextTimerDue(s, queue->threadId, nullptr, 0, 0, now); due && realClock)
                sleepMs = std::min(sleepMs.value_or(*due - now), *due - now);
        if (polls) sleepMs = std::min(sleepMs.value_or(waits::kPollMs), waits::kPollMs);
        waitForSignal(*queue, lock, seen, sleepMs);
    }
    lock.unlock();
    waits::removeSignalListener(listener);
    return result;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                       DWORD wakeMask) {
    return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}
