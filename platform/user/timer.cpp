// Timers: WM_TIMER and TIMERPROC callbacks driven by the platform clock, due
// timers served in order of their due time when the queue is otherwise idle.
#include <algorithm>

#include "internal/clock.h"
#include "user_state.h"

namespace platform::user {
namespace {

// A timer belongs to a window, or to a thread alone when hwnd is null. Interval and due are in
// clock milliseconds, and order is a creation number that breaks ties between equal due times.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    uint64_t due;
    TIMERPROC proc;
    DWORD threadId;
    uint64_t order;
};

// Guarded by the state mutex.
std::vector<Timer>& timers() {
    // Allocated once and not freed, so the list stays usable while static objects are being
    // destroyed at exit.
    static auto* list = new std::vector<Timer>;
    return *list;
}

uint64_t g_nextOrder = 0;
UINT_PTR g_nextThreadTimerId = 0x7F00;

}  // namespace

void killWindowTimers(State&, HWND hwnd) {
    std::erase_if(timers(), [&](const Timer& t) { return t.hwnd == hwnd; });
}

void killThreadTimers(State&, DWORD threadId) {
    std::erase_if(timers(), [&](const Timer& t) { return t.threadId == threadId; });
}

// Takes the mutex itself, unlike the two kill functions above. The mutex is not recursive, so a
// caller that already holds it would deadlock.
void resetTimers() {
    State& s = state();
    Lock lock(s.mutex);
    timers().clear();
}

std::optional<uint64_t> nextTimerDue(State& s, DWORD threadId, HWND filter, UINT minMessage, UINT maxMessage,
                                     uint64_t afterMs) {
    std::optional<uint64_t> due;
    for (const Timer& t : timers()) {
        // Keeps the smallest due time strictly later than afterMs, so a timer that is already due
        // at afterMs is not reported.
        if (t.threadId != threadId || t.due <= afterMs || (due && t.due >= *due)) continue;
        if (messageMatchesFilter(s, t.hwnd, WM_TIMER, filter, minMessage, maxMessage)) due = t.due;
    }
    return due;
}

bool nextTimerMessage(State& s, ThreadQueue& queue, HWND filter, UINT minMessage, UINT maxMessage, bool remove,
                      MSG* msg) {
    const uint64_t now = clock::nowMs();
    Timer* next = nullptr;
    for (Timer& t : timers()) {
        if (t.threadId != queue.threadId || t.due > now) continue;
        if (!messageMatchesFilter(s, t.hwnd, WM_TIMER, filter, minMessage, maxMessage)) continue;
        // The earliest due time wins, and among equal ones the timer created first.
        if (!next || t.due < next->due || (t.due == next->due && t.order < next->order)) next = &t;
    }
    if (!next) return false;
    *msg = MSG{next->hwnd, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc), static_cast<DWORD>(now),
               s.cursorPos};
    // A peek without removal leaves due as it is, so the same timer is found again next time.
    if (remove) {
        // A virtual clock that jumps delivers every period it passed over, in
        // order; the real clock does not pile up ticks a busy thread missed.
        next->due += next->interval;
        // With interval 10, due 100 and now 135, due first becomes 110. The real clock then moves
        // it to 145, while a virtual clock leaves 110, so the next calls deliver 110, 120 and 130.
        if (next->due <= now && !clock::isVirtual()) next->due = now + next->interval;
    }
    return true;
}

}  // namespace platform::user

using namespace platform::user;

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    State& s = state();
    Lock lock(s.mutex);
    const UINT interval = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    DWORD threadId = currentThreadId();
    std::shared_ptr<ThreadQueue> queue;
    if (hwnd) {
        Window* w = lookup(s, hwnd);
        if (!w || w == &s.desktop) return 0;
        threadId = w->threadId;
        queue = w->queue;
    } else {
        queue = currentQueue(s);
    }
    auto& list = timers();
    auto it = std::find_if(list.begin(), list.end(), [&](const Timer& t) {
        // Window timer ids are unique per window, whichever thread asks. Without a window, the id
        // counts only within the calling thread.
        return t.hwnd == hwnd && t.id == id && (hwnd || t.threadId == threadId);
    });
    const uint64_t due = platform::clock::nowMs() + interval;
    // Setting an existing timer again restarts its period but keeps its creation order.
    if (it != list.end()) {
        it->interval = interval;
        it->due = due;
        it->proc = proc;
    } else {
        // A new thread timer gets a generated id, and the caller's id is dropped.
        if (!hwnd) id = ++g_nextThreadTimerId;
        list.push_back(Timer{hwnd, id, interval, due, proc, threadId, g_nextOrder++});
    }
    // The owning thread may be asleep until an older, later due time, so it must wake and work out
    // its wait again.
    wakeQueue(*queue);
    // Zero means failure, so a window timer with id 0 reports 1, though it is stored and killed
    // under id 0.
    return hwnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    State& s = state();
    Lock lock(s.mutex);
    const DWORD threadId = currentThreadId();
    const size_t removed = std::erase_if(timers(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && (hwnd || t.threadId == threadId);
    });
    return removed ? TRUE : FALSE;
}
