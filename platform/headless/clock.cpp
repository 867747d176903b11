// The platform clock: real (steady) time, or a virtual clock driven by tests.
#include "internal/clock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "testapi/clock.h"

namespace platform::clock {
namespace {

// Supplies the time and sleeping from either the system clocks or a counter that tests move by
// hand. All mutable state sits in one ClockState behind its mutex. The test calls change it under
// the lock, release it and then call notifyListeners, which wakes virtual sleepers and runs the
// registered callbacks.
struct ClockState {
    std::mutex mutex;
    std::condition_variable advanced;
    bool isVirtual = false;
    uint64_t virtualMs = 0;
    int64_t virtualUnixBase = 0;
    uint64_t virtualMsAtBase = 0;
    std::map<int, AdvanceListener> listeners;
    int nextListenerId = 1;
};

ClockState& state() {
    static ClockState* s = new ClockState;  // never destroyed: threads may outlive static destruction
    return *s;
}

const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

}  // namespace

uint64_t nowMs() {
    ClockState& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.isVirtual) return s.virtualMs;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - processStart)
        .count();
}

int64_t unixSeconds() {
    ClockState& s = state();
    {
        std::lock_guard lock(s.mutex);
        // Whole seconds since the base are added to the starting time: started at 5000 ms with
        // Unix time 1000, then advanced 2500 ms, it reads 1002.
        if (s.isVirtual) return s.virtualUnixBase + static_cast<int64_t>((s.virtualMs - s.virtualMsAtBase) / 1000);
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void sleepMs(uint64_t ms) {
    ClockState& s = state();
    std::unique_lock lock(s.mutex);
    if (!s.isVirtual) {
        // A real sleep must not hold the mutex, or every other clock call would block for its
        // length.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    const uint64_t deadline = s.virtualMs + ms;
    // Leaving virtual mode also ends the wait; otherwise a sleeper would hang once nothing
    // advances the counter. A sleep of 0 returns at once.
    s.advanced.wait(lock, [&] { return !s.isVirtual || s.virtualMs >= deadline; });
}

bool isVirtual() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    return s.isVirtual;
}

int addAdvanceListener(AdvanceListener listener) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    const int id = s.nextListenerId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void removeAdvanceListener(int id) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

namespace {
void notifyListeners() {
    ClockState& s = state();
    std::map<int, AdvanceListener> copy;
    {
        std::lock_guard lock(s.mutex);
        // Callbacks run from a copy with the mutex free, so they may read the clock or add and
        // remove listeners without deadlock. A listener removed after the copy is taken can still
        // be called once more.
        copy = s.listeners;
    }
    s.advanced.notify_all();
    for (auto& [id, listener] : copy) listener();
}
}  // namespace

}  // namespace platform::clock

namespace testapi {

void useVirtualClock(uint64_t startMs, int64_t startUnixSeconds) {
    auto& s = platform::clock::state();
    {
        std::lock_guard lock(s.mutex);
        s.isVirtual = true;
        // May set the counter lower than before; threads already in a virtual sleep keep their old
        // deadline.
        s.virtualMs = startMs;
        s.virtualMsAtBase = startMs;
        s.virtualUnixBase = startUnixSeconds;
    }
    platform::clock::notifyListeners();
}

void useRealClock() {
    auto& s = platform::clock::state();
    {
        std::lock_guard lock(s.mutex);
        s.isVirtual = false;
    }
    platform::clock::notifyListeners();
}

void advanceClock(uint64_t ms) {
    auto& s = platform::clock::state();
    {
        std::lock_guard lock(s.mutex);
        // Does nothing in real mode, and no listener is told.
        if (!s.isVirtual) return;
        s.virtualMs += ms;
    }
    platform::clock::notifyListeners();
}

}  // namespace testapi
