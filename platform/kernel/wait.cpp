// Waits on kernel objects: WaitForSingleObject and WaitForMultipleObjects on
// the platform clock, and the announcements that wake them.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "internal/clock.h"
#include "internal/last_error.h"
#include "internal/object_wait.h"
#include "winbase.h"

namespace platform::waits {
namespace {

// Blocks a thread until kernel objects are signalled or a deadline on the platform clock passes.
// WaitForMultipleObjects turns handles into objects, checks them, and sleeps on its own Sleeper
// between checks. Listeners is the shared registry that links the two sides: announceSignalled
// runs the registered listeners, which poke their sleepers, and advances of the clock poke them
// the same way. A poke carries no result, so the waiter looks at the objects and the time again
// after it.
struct Listeners {
    std::mutex mutex;  // guards the map; never held while a listener runs
    std::map<int, std::function<void()>> byId;
    int nextId = 1;
};

Listeners& listeners() {
    static auto* l = new Listeners;  // never destroyed: threads may outlive static destruction
    return *l;
}

// One waiting thread: woken by announcements and by virtual clock advances.
struct Sleeper {
    std::mutex mutex;
    std::condition_variable wake;
    // A counter and not a flag: the waiter compares it with the value it saw, so nothing has to be
    // reset.
    uint64_t changes = 0;  // guarded by mutex

    void poke() {
        std::lock_guard lock(mutex);
        ++changes;
        wake.notify_all();
    }
};

}  // namespace

// The result holds references, so closing a handle during the wait does not destroy its object.
// One bad handle fails the whole lookup.
std::optional<Objects> lookup(const HANDLE* handles, DWORD count) {
    Objects objects;
    for (DWORD i = 0; i < count; ++i) {
        auto object = handles::findAs<handles::Waitable>(handles[i]);
        if (!object) return error::set(ERROR_INVALID_HANDLE), std::nullopt;
        objects.push_back(std::move(object));
    }
    return objects;
}

// With objects 1 and 2 of three signalled, a wait for one gives WAIT_OBJECT_0 + 1, the lowest
// index, and a wait for all gives nothing because object 0 is not ready.
std::optional<DWORD> signalledResult(const Objects& objects, bool waitAll) {
    for (size_t i = 0; i < objects.size(); ++i) {
        const bool signalled = objects[i]->signalled();
        if (!waitAll && signalled) return static_cast<DWORD>(WAIT_OBJECT_0 + i);
        if (waitAll && !signalled) return std::nullopt;
    }
    if (waitAll) return static_cast<DWORD>(WAIT_OBJECT_0);
    return std::nullopt;
}

bool needsPolling(const Objects& objects) {
    for (const auto& object : objects)
        if (!object->announcesSignal()) return true;
    return false;
}

void announceSignalled() {
    Listeners& l = listeners();
    std::map<int, std::function<void()>> copy;
    {
        std::lock_guard lock(l.mutex);
        // Copied so that listeners run without the mutex and may add or remove listeners
        // themselves.
        copy = l.byId;
    }
    for (auto& [id, listener] : copy) listener();
}

int addSignalListener(std::function<void()> listener) {
    Listeners& l = listeners();
    std::lock_guard lock(l.mutex);
    const int id = l.nextId++;
    l.byId.emplace(id, std::move(listener));
    return id;
}

void removeSignalListener(int id) {
    Listeners& l = listeners();
    std::lock_guard lock(l.mutex);
    l.byId.erase(id);
}

}  // namespace platform::waits

namespace waits = platform::waits;

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles)
        return platform::error::set(ERROR_INVALID_PARAMETER), WAIT_FAILED;
    const std::optional<waits::Objects> objects = waits::lookup(handles, count);
    if (!objects) return WAIT_FAILED;
    if (auto done = waits::signalledResult(*objects, waitAll)) return *done;
    if (milliseconds == 0) return WAIT_TIMEOUT;

    // The sleeper is shared with the listeners, which may run once more
    // after their removal.
    auto sleeper = std::make_shared<waits::Sleeper>();
    // Registered before the loop's first check, so a signal that comes after the early check above
    // is caught by that check or by a poke.
    const int signalListener = waits::addSignalListener([sleeper] { sleeper->poke(); });
    const int clockListener = platform::clock::addAdvanceListener([sleeper] { sleeper->poke(); });
    const bool polls = waits::needsPolling(*objects);
    const bool forever = milliseconds == INFINITE;
    // Sixty-four bits wide, so the sum does not wrap at 2^32. With INFINITE the deadline is not
    // consulted.
    const uint64_t deadline = platform::clock::nowMs() + milliseconds;
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard lock(sleeper->mutex);
            // Read before the objects are checked: a change between the check and the sleep makes
            // the counter differ from seen, and the sleep ends at once. In the other order it
            // could be slept through.
            seen = sleeper->changes;
        }
        if (auto done = waits::signalledResult(*objects, waitAll)) {
            result = *done;
            break;
        }
        const uint64_t now = platform::clock::nowMs();
        // Tested after the objects, so a signal found at the deadline still counts.
        if (!forever && now >= deadline) break;
        // A virtual clock's advance pokes the sleeper; the real clock needs
        // a timed sleep until the deadline.
        std::optional<uint64_t> sleepMs;
        if (!forever && !platform::clock::isVirtual()) sleepMs = deadline - now;
        // Objects that do not announce are looked at again after at most kPollMs, under a virtual
        // clock too.
        if (polls) sleepMs = std::min(sleepMs.value_or(waits::kPollMs), waits::kPollMs);
        std::unique_lock lock(sleeper->mutex);
        auto poked = [&] { return sleeper->changes != seen; };
        if (sleepMs)
            sleeper->wake.wait_for(lock, std::chrono::milliseconds(*sleepMs), poked);
        else
            sleeper->wake.wait(lock, poked);
    }
    waits::removeSignalListener(signalListener);
    platform::clock::removeAdvanceListener(clockListener);
    return result;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
