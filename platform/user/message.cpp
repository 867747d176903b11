// Thread queues: sent messages (same thread and across threads), posted
// messages, GetMessage/PeekMessage and dispatching.
#include <chrono>

#include "internal/clock.h"
#include "internal/display.h"
#include "internal/modal_loop.h"
#include "internal/thread_exit.h"
#include "user_state.h"
#include "winbase.h"

namespace platform::user {
namespace {

// The sent messages this thread is serving for other threads, innermost last.
thread_local std::vector<std::shared_ptr<SentMessage>> t_serving;

// Ends the queue of a thread that exits without CreateThread's own ending
// (a std::thread, say).
struct ThreadExit {
    // Set by currentQueue when it creates a queue. If the queue has already been ended by the time
    // the thread's locals are destroyed, endMessageQueue finds nothing and returns.
    bool armed = false;
    ~ThreadExit() {
        if (armed) platform::threads::endMessageQueue();
    }
};

// Serves one sent message: its sender is released with the result, or with
// 0 when the procedure leaves by an exception or by ExitThread's unwinding.
class Serving {
public:
    // Puts the message on the serving stack, which InSendMessage and ReplyMessage look at while
    // the procedure runs.
    Serving(State& s, std::shared_ptr<SentMessage> sent) : m_state(s), m_sent(std::move(sent)) {
        t_serving.push_back(m_sent);
    }
    // Locks the state itself, so the object must be destroyed while the serving thread has it
    // unlocked. If ReplyMessage has already answered, finishSent ignores this result.
    ~Serving() {
        t_serving.pop_back();
        Lock lock(m_state.mutex);
        finishSent(*m_sent, m_result);
    }
    // A copy would pop the serving stack a second time.
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

    void run(WNDPROC proc) {
        m_result = proc ? proc(m_sent->hwnd, m_sent->message, m_sent->wParam, m_sent->lParam) : 0;
    }

private:
    State& m_state;
    std::shared_ptr<SentMessage> m_sent;
    // Stays 0 unless the procedure returns normally, and is what the sender then receives.
    LRESULT m_result = 0;
};

// Handles are gathered first because erasing from the map would upset the loop over it. Each is
// looked up again before use, so one that has gone meanwhile is skipped. Needs the state lock
// held.
void discardWindowsOfThread(State& s, DWORD threadId) {
    std::vector<HWND> owned;
    for (auto& [handle, w] : s.windows)
        if (w->threadId == threadId) owned.push_back(handle);
    for (HWND hwnd : owned) {
        Window* w = lookup(s, hwnd);
        if (!w) continue;
        releaseWindowState(s, hwnd);
        killWindowTimers(s, hwnd);
        // lookup also answers for the desktop, so top-level windows are taken out of its child
        // list too and no list keeps a dead handle.
        if (Window* parent = lookup(s, w->parent)) std::erase(parent->children, hwnd);
        s.windows.erase(hwnd);
    }
}

// Serves one sent message or task of the calling thread; false when none waits.
bool serveIncoming(State& s, ThreadQueue& queue, Lock& lock) {
    // Tasks go before sent messages. The lock is released around the task, which may call back
    // into functions that take it, and is held again on return.
    if (!queue.tasks.empty()) {
        std::function<void()> task = std::move(queue.tasks.front());
        queue.tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
        return true;
    }
    if (queue.incoming.empty()) return false;
    std::shared_ptr<SentMessage> sent = queue.incoming.front();
    queue.incoming.pop_front();
    Window* w = lookup(s, sent->hwnd);
    // The window was destroyed after the message was sent. Answering 0 releases the sender, which
    // would otherwise wait forever.
    if (!w) {
        finishSent(*sent, 0);
        return true;
    }
    // Copied while locked, since the window may be destroyed once the lock is released.
    WNDPROC proc = w->proc;
    lock.unlock();
    {
        // The inner block ends the Serving object, and with it answers the sender, before the lock
        // is taken back below.
        Serving serving(s, std::move(sent));
        serving.run(proc);
    }
    lock.lock();
    return true;
}

// Searches depth first below parent, a window before its children. A hidden window hides its whole
// subtree, but windows of other threads are still searched through, as their children may belong
// to this one. Nothing is consumed: the same window is reported again until its update region is
// empty.
bool findPaintWindow(State& s, Window& parent, DWORD threadId, HWND filter, MSG* msg) {
    for (HWND child : parent.children) {
        Window* w = lookup(s, child);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        if (w->threadId == threadId && !w->update.empty() &&
            messageMatchesFilter(s, child, WM_PAINT, filter, WM_PAINT, WM_PAINT)) {
            *msg = MSG{child, WM_PAINT, 0, 0, 0, {}};
            return true;
        }
        if (findPaintWindow(s, *w, threadId, filter, msg)) return true;
    }
    return false;
}

// Tells fetch whether input already turned into messages is still waiting to be taken.
bool hasPostedInput(const ThreadQueue& queue) {
    for (const MSG& msg : queue.posted)
        if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
            (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
            (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK) || msg.message == WM_MOUSELEAVE)
            return true;
    return false;
}

bool rangeIncludes(UINT message, UINT minMessage, UINT maxMessage) {
    // A range of 0 to 0 means no filtering, as in GetMessage.
    return (minMessage == 0 && maxMessage == 0) || (message >= minMessage && message <= maxMessage);
}

// The next message for the calling thread in Win32 order: sent messages are
// served first, then posted messages, the quit request, paint and timers.
bool fetch(State& s, ThreadQueue& queue, Lock& lock, MSG* msg, HWND filter, UINT minMessage, UINT maxMessage,
           bool remove) {
    while (serveIncoming(s, queue, lock)) {
    }
    // Raw input is turned into messages one event at a time, and only when no earlier input
    // message is still queued. A later event is thus routed after the program has taken the
    // earlier one. Routing may post nothing, in which case the loop goes on to the next event.
    while (!queue.rawInput.empty() && !hasPostedInput(queue)) {
        std::function<void()> route = std::move(queue.rawInput.front());
        queue.rawInput.pop_front();
        // The route may post or send, and both take this lock. Messages sent meanwhile are served
        // before the next event.
        lock.unlock();
        route();
        lock.lock();
        while (serveIncoming(s, queue, lock)) {
        }
    }
    // From here on arrivedKinds counts only what comes after this look, with lookedAtMs playing
    // the same part for timers.
    queue.arrived = 0;
    queue.lookedAtMs = clock::nowMs();
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        // Messages that don't match stay queued in their order for a later call with another
        // filter.
        if (!messageMatchesFilter(s, it->hwnd, it->message, filter, minMessage, maxMessage)) continue;
        *msg = *it;
        if (remove) queue.posted.erase(it);
        return true;
    }
    // Reached only when no posted message matches. The quit request ignores both the window filter
    // and the range.
    if (queue.quitPosted) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, 0, s.cursorPos};
        if (remove) queue.quitPosted = false;
        return true;
    }
    // Paint messages aren't stored but made up from the update regions, so there is nothing to
    // remove. Time and position are filled in here because findPaintWindow leaves them zero.
    if (rangeIncludes(WM_PAINT, minMessage, maxMessage) && findPaintWindow(s, s.desktop, queue.threadId, filter, msg)) {
        msg->time = static_cast<DWORD>(clock::nowMs());
        msg->pt = s.cursorPos;
        return true;
    }
    return nextTimerMessage(s, queue, filter, minMessage, maxMessage, remove, msg);
}

// Recorded for GetMessageTime and GetMessagePos. The callers do this only for messages they
// remove, so a mere peek doesn't change the answers.
void stamp(ThreadQueue& queue, const MSG& msg) {
    queue.lastMessageTime = msg.time;
    queue.lastMessagePos = msg.pt;
}

}  // namespace

// The first answer wins: after ReplyMessage, the procedure's own return value is dropped here.
// Call with the state lock held, as the sender tests done under it.
void finishSent(SentMessage& sent, LRESULT result) {
    if (sent.done) return;
    sent.result = result;
    sent.done = true;
    wakeQueue(*sent.sender);
}

// Everything waiting now, whether or not it has been looked at. Posted messages are classed by
// postedKind, while paint and timers are worked out afresh.
UINT queuedKinds(State& s, ThreadQueue& queue) {
    UINT kinds = 0;
    for (const MSG& msg : queue.posted) kinds |= postedKind(msg.message);
    if (queue.quitPosted) kinds |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!queue.incoming.empty()) kinds |= QS_SENDMESSAGE;
    if (!queue.rawInput.empty()) kinds |= QS_INPUT;  // becomes input messages when looked at
    MSG msg;
    if (findPaintWindow(s, s.desktop, queue.threadId, nullptr, &msg)) kinds |= QS_PAINT;
    const std::optional<uint64_t> due = nextTimerDue(s, queue.threadId, nullptr, 0, 0);
    if (due && *due <= clock::nowMs()) kinds |= QS_TIMER;
    return kinds;
}

UINT arrivedKinds(State& s, ThreadQueue& queue) {
    // A kind must have arrived since the last look and still be waiting, so something removed in
    // between no longer counts. Timers are judged by the clock instead.
    UINT kinds = queue.arrived & queuedKinds(s, queue);
    const std::optional<uint64_t> due = nextTimerDue(s, queue.threadId, nullptr, 0, 0, queue.lookedAtMs);
    if (due && *due <= clock::nowMs()) kinds |= QS_TIMER;
    return kinds;
}

// May return without any message being ready, after a signal or a timeout, so callers loop and
// fetch again. The value of seen must be read before the check that found nothing, or a signal
// between the two would be missed.
void waitForMessage(State& s, ThreadQueue& queue, Lock& lock, uint64_t seen, HWND filter, UINT minMessage,
                    UINT maxMessage, std::optional<uint64_t> limitMs) {
    if (!queue.incoming.empty() || !queue.tasks.empty()) return;
    std::optional<uint64_t> timeoutMs = limitMs;
    const std::optional<uint64_t> due = nextTimerDue(s, queue.threadId, filter, minMessage, maxMessage);
    // Under a virtual clock real time says nothing about when a timer is due, so no timeout is
    // set. The listener installed in state() wakes the queues when that clock advances.
    if (due && !clock::isVirtual()) {
        const uint64_t now = clock::nowMs();
        if (*due <= now) return;
        // The earlier of the two ends the wait: a limit of 100 ms and a timer due in 40 give 40.
        // Without a limit the timer alone decides.
        timeoutMs = std::min(timeoutMs.value_or(*due - now), *due - now);
    }
    waitForSignal(queue, lock, seen, timeoutMs);
}

// The kernel's thread ids, so that PostThreadMessage takes GetCurrentThreadId.
DWORD currentThreadId() { return GetCurrentThreadId(); }

State& state() {
    static State* s = [] {
        auto* created = new State;  // never destroyed: threads may outlive static destruction
        created->desktop.handle = reinterpret_cast<HWND>(uintptr_t{0x10010});
        created->desktop.style = WS_VISIBLE;
        // Wakes every queue so that waiting threads check their timers against the new time. It
        // takes the state lock, like the other users of the queues.
        clock::addAdvanceListener([] {
            State& st = state();
            Lock lock(st.mutex);
            for (auto& [id, queue] : st.queues) wakeQueue(*queue);
        });
        return created;
    }();
    return *s;
}

// The pointer is good only while the lock is held. The desktop isn't in the windows map but is
// returned too, so callers that must not act on it compare with &s.desktop.
Window* lookup(State& s, HWND hwnd) {
    if (!hwnd) return nullptr;
    if (hwnd == s.desktop.handle) return &s.desktop;
    auto it = s.windows.find(hwnd);
    return it == s.windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<ThreadQueue> currentQueue(State& s) {
    const DWORD id = currentThreadId();
    auto it = s.queues.find(id);
    if (it != s.queues.end()) return it->second;
    // Constructed on a thread's first pass through here, so a thread that never needs a queue has
    // no cleanup to run.
    static thread_local ThreadExit exitGuard;
    exitGuard.armed = true;
    auto queue = std::make_shared<ThreadQueue>();
    queue->threadId = id;
    s.queues.emplace(id, queue);
    return queue;
}

// Raises the signal count before waking anyone, so a waiter comparing counts sees the change even
// if it wasn't asleep yet. Without a kind it only wakes and leaves the arrived bits alone.
void wakeQueue(ThreadQueue& queue, UINT arrivedKinds) {
    queue.arrived |= arrivedKinds;
    queue.signals.fetch_add(1, std::memory_order_release);
    if (queue.waiting) queue.wake.notify_all();
    if (queue.sleepsOnFd) signalWakeFd(queue);
}

void waitForSignal(ThreadQueue& queue, Lock& lock, uint64_t seen, std::optional<uint64_t> timeoutMs) {
    // If seen was 7 and the count is now 8, something happened after the caller looked, and
    // sleeping would miss it.
    if (queue.signals.load(std::memory_order_acquire) != seen) return;
    if (display::isDesktop()) return sleepOnDisplay(queue, lock, seen, timeoutMs);
    ++queue.waiting;
    // Tested again after each wake, so a spurious one doesn't end the wait. The lock is released
    // while sleeping, which lets other threads queue work.
    auto signalled = [&] { return queue.signals.load(std::memory_order_acquire) != seen; };
    if (timeoutMs)
        queue.wake.wait_for(lock, std::chrono::milliseconds(*timeoutMs), signalled);
    else
        queue.wake.wait(lock, signalled);
    --queue.waiting;
}

std::vector<HWND> topLevelWindows() {
    State& s = state();
    Lock lock(s.mutex);
    // A copy, so broadcasts can walk it without the lock while windows come and go.
    return s.desktop.children;
}

bool messageMatchesFilter(State& s, HWND msgHwnd, UINT message, HWND filter, UINT minMessage, UINT maxMessage) {
    if (!rangeIncludes(message, minMessage, maxMessage)) return false;
    if (!filter) return true;
    // A filter of -1 asks for thread messages only, those posted without a window.
    if (filter == reinterpret_cast<HWND>(intptr_t{-1})) return msgHwnd == nullptr;
    return msgHwnd == filter || isDescendant(s, filter, msgHwnd);
}

LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || w == &s.desktop) return 0;
    if (w->threadId == currentThreadId()) {
        WNDPROC proc = w->proc;
        // A window of the calling thread has its procedure called directly, with no queue
        // involved. The lock is released first because the procedure may call anything here.
        lock.unlock();
        return proc ? proc(hwnd, message, wParam, lParam) : 0;
    }
    std::shared_ptr<ThreadQueue> target = w->queue;
    // A thread whose queue has ended would never answer.
    if (!target->alive) return 0;
    std::shared_ptr<ThreadQueue> self = currentQueue(s);
    // Shared by both threads, so it outlives its removal from the target's queue until the sender
    // has read the result.
    auto sent = std::make_shared<SentMessage>(SentMessage{hwnd, message, wParam, lParam, 0, false, self});
    target->incoming.push_back(sent);
    wakeQueue(*target, QS_SENDMESSAGE);
    // While waiting, serve what other threads send to this thread's windows,
    // so that sends in both directions nest instead of deadlocking.
    while (!sent->done) {
        if (serveIncoming(s, *self, lock)) continue;
        // The count is read under the same lock that was held when serveIncoming found nothing, so
        // an answer or a new message can't slip in between unnoticed.
        waitForSignal(*self, lock, self->signals.load(std::memory_order_acquire), std::nullopt);
    }
    return sent->result;
}

bool post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || w == &s.desktop || !w->queue->alive) return false;
    // Time and cursor position are those of posting, not of retrieval.
    w->queue->posted.push_back(
        MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(clock::nowMs()), s.cursorPos});
    wakeQueue(*w->queue, postedKind(message));
    return true;
}

// Stores the routing step for the window's thread, which runs it inside fetch. Input for a missing
// window or an ended queue is dropped.
void queueRawInput(HWND hwnd, std::function<void()> route) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || w == &s.desktop || !w->queue->alive) return;
    w->queue->rawInput.push_back(std::move(route));
    wakeQueue(*w->queue, QS_INPUT);
}

// Runs the task at once on the owner's thread; otherwise it queues the task and returns without
// waiting for it. It is dropped if the window or its queue is gone.
void runOnOwner(HWND hwnd, std::function<void()> task) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || w == &s.desktop || !w->queue->alive) return;
    if (w->threadId == currentThreadId()) {
        lock.unlock();
        task();
        return;
    }
    w->queue->tasks.push_back(std::move(task));
    wakeQueue(*w->queue);
}

// Never waits. A quit request is taken off the queue here, so the caller has to act on
// Pumped::Quit itself.
Pumped pumpOne() {
    State& s = state();
    MSG msg;
    {
        Lock lock(s.mutex);
        std::shared_ptr<ThreadQueue> queue = currentQueue(s);
        if (!fetch(s, *queue, lock, &msg, nullptr, 0, 0, true)) return Pumped::None;
        stamp(*queue, msg);
    }
    if (msg.message == WM_QUIT) return Pumped::Quit;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return Pumped::Message;
}

// Returns true once done() holds and false on a quit request. done() is called without the lock,
// so it may use functions that take it.
bool runModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& preTranslate) {
    State& s = state();
    std::shared_ptr<ThreadQueue> queue;
    {
        Lock lock(s.mutex);
        queue = currentQueue(s);
    }
    for (;;) {
        // Read before the condition, so that a change made (and signalled)
        // by another thread after the check still ends the wait.
        const uint64_t seen = queue->signals.load(std::memory_order_acquire);
        if (done()) return true;
        MSG msg;
        {
            Lock lock(s.mutex);
            if (!fetch(s, *queue, lock, &msg, nullptr, 0, 0, true)) {
                // Serving a sent message may have met the condition.
                lock.unlock();
                if (done()) return true;
                lock.lock();
                // Passes the count read at the top of the loop, so anything signalled since then
                // ends the wait at once.
                waitForMessage(s, *queue, lock, seen);
                continue;
            }
            stamp(*queue, msg);
            if (msg.message == WM_QUIT) {
                // Leave the quit request for the outer loop.
                queue->quitPosted = true;
                queue->quitCode = static_cast<int>(msg.wParam);
                return false;
            }
        }
        // A true result means the message has been dealt with, so it is neither translated nor
        // dispatched.
        if (preTranslate && preTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

UINT postedKind(UINT message) {
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
    if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
    // Moves were tested above, so the rest of both mouse ranges counts as buttons: WM_LBUTTONDOWN
    // (0x201) lies just past WM_MOUSEMOVE (0x200).
    if ((message > WM_MOUSEMOVE && message <= WM_MOUSELAST) || (message > WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK))
        return QS_MOUSEBUTTON;
    if (message == WM_HOTKEY) return QS_HOTKEY;
    return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

void wakeThread(DWORD threadId) {
    State& s = state();
    Lock lock(s.mutex);
    auto it = s.queues.find(threadId);
    if (it != s.queues.end()) wakeQueue(*it->second);
}

}  // namespace platform::user

void platform::threads::endMessageQueue() {
    using namespace platform::user;
    State& s = state();
    Lock lock(s.mutex);
    auto it = s.queues.find(currentThreadId());
    if (it == s.queues.end()) return;
    // Holds the queue while its map entry is erased, since the code below still uses it.
    std::shared_ptr<ThreadQueue> queue = it->second;
    s.queues.erase(it);
    // Cleared under the lock, so send, post and the other window calls now refuse this queue.
    // Senders already waiting are released with 0 before the list is emptied.
    queue->alive = false;
    for (auto& sent : queue->incoming) finishSent(*sent, 0);
    queue->incoming.clear();
    queue->tasks.clear();
    queue->rawInput.clear();
    queue->posted.clear();
    discardWindowsOfThread(s, queue->threadId);
    killThreadTimers(s, queue->threadId);
}

using namespace platform::user;

LRESULT WINAPI SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        // Walks a copy of the top-level list. A window destroyed on the way is no longer found by
        // send and gives 0, and the separate results are dropped.
        for (HWND top : topLevelWindows()) send(top, message, wParam, lParam);
        return 0;
    }
    return send(hwnd, message, wParam, lParam);
}

BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a window the message goes to the calling thread's own queue.
    if (!hwnd) return PostThreadMessage(currentThreadId(), message, wParam, lParam);
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : topLevelWindows()) post(top, message, wParam, lParam);
        return TRUE;
    }
    return post(hwnd, message, wParam, lParam);
}

BOOL WINAPI PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = state();
    Lock lock(s.mutex);
    std::shared_ptr<ThreadQueue> queue;
    // The calling thread gets a queue if it has none yet. Another thread must already have one, or
    // the post fails.
    if (threadId == currentThreadId()) {
        queue = currentQueue(s);
    } else {
        auto it = s.queues.find(threadId);
        if (it == s.queues.end()) return FALSE;
        queue = it->second;
    }
    queue->posted.push_back(
        MSG{nullptr, message, wParam, lParam, static_cast<DWORD>(platform::clock::nowMs()), s.cursorPos});
    wakeQueue(*queue, postedKind(message));
    return TRUE;
}

VOID WINAPI PostQuitMessage(int exitCode) {
    State& s = state();
    Lock lock(s.mutex);
    std::shared_ptr<ThreadQueue> queue = currentQueue(s);
    // Kept as a flag and not as a queued message, so posted messages that match are delivered
    // before WM_QUIT. A second call just replaces the exit code.
    queue->quitPosted = true;
    queue->quitCode = exitCode;
    wakeQueue(*queue, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
}

BOOL WINAPI GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    State& s = state();
    Lock lock(s.mutex);
    std::shared_ptr<ThreadQueue> queue = currentQueue(s);
    for (;;) {
        if (fetch(s, *queue, lock, msg, hwnd, filterMin, filterMax, true)) {
            stamp(*queue, *msg);
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        // The filter is passed on so that only timers this call could return shorten the wait.
        waitForMessage(s, *queue, lock, queue->signals.load(std::memory_order_acquire), hwnd, filterMin, filterMax);
    }
}

BOOL WINAPI PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    State& s = state();
    Lock lock(s.mutex);
    std::shared_ptr<ThreadQueue> queue = currentQueue(s);
    // Even when nothing is returned, fetch has served sent messages and tasks, so window
    // procedures may run inside this call.
    if (!fetch(s, *queue, lock, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) return FALSE;
    if (removeFlags & PM_REMOVE) stamp(*queue, *msg);
    return TRUE;
}

BOOL WINAPI WaitMessage(void) {
    State& s = state();
    Lock lock(s.mutex);
    std::shared_ptr<ThreadQueue> queue = currentQueue(s);
    for (;;) {
        MSG msg;
        // The message is left in place for the GetMessage or PeekMessage that follows.
        if (fetch(s, *queue, lock, &msg, nullptr, 0, 0, false)) return TRUE;
        waitForMessage(s, *queue, lock, queue->signals.load(std::memory_order_acquire));
    }
}

LRESULT WINAPI DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // A timer with a callback goes to it and not to the window procedure. This comes before the
    // window test because such a timer may have no window.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(platform::clock::nowMs()));
        return 0;
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc = nullptr;
    {
        State& s = state();
        Lock lock(s.mutex);
        Window* w = lookup(s, msg->hwnd);
        // A message is dispatched only on the thread that owns its window. The desktop and windows
        // destroyed since retrieval give 0.
        if (!w || w == &s.desktop || w->threadId != currentThreadId()) return 0;
        proc = w->proc;
    }
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL WINAPI InSendMessage(void) { return !t_serving.empty(); }

BOOL WINAPI ReplyMessage(LRESULT result) {
    if (t_serving.empty()) return FALSE;
    State& s = state();
    Lock lock(s.mutex);
    // Answers the innermost message being served and lets its sender go on while the procedure
    // still runs. A second reply to the same message returns FALSE.
    SentMessage& sent = *t_serving.back();
    if (sent.done) return FALSE;
    finishSent(sent, result);
    return TRUE;
}

DWORD WINAPI GetMessageTime(void) {
    State& s = state();
    Lock lock(s.mutex);
    return currentQueue(s)->lastMessageTime;
}

DWORD WINAPI GetMessagePos(void) {
    State& s = state();
    Lock lock(s.mutex);
    const POINT pt = currentQueue(s)->lastMessagePos;
    // Each coordinate is cut to 16 bits, x in the low half: (100, 50) gives 0x00320064.
    return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}
