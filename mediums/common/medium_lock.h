// The one lock a chat medium takes for everything it keeps, shared by its
// GUI and network threads, with the proof a call can ask for that its
// caller holds it.
//
// - A Guard holds the lock; guards nest on one thread. When a thread's
//   outermost guard of the lock ends, `released` runs without the lock: the
//   medium delivers there the routed events it queued meanwhile, since the
//   thread that serves a synchronous send may itself be waiting for the lock.
// - A member that needs the lock takes a Locked parameter; a Guard converts
//   to one. Code that runs under a guard further up asks held() for one,
//   which aborts when the calling thread holds no guard of this lock.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace medium {

class MediumLock {
public:
    explicit MediumLock(std::function<void()> released) : m_released(std::move(released)) {}
    MediumLock(const MediumLock&) = delete;
    MediumLock& operator=(const MediumLock&) = delete;

    class Locked {
    private:
        friend class MediumLock;
        Locked() = default;
    };

    class Guard {
    public:
        explicit Guard(MediumLock& lock);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        operator Locked() const { return Locked(); }

    private:
        MediumLock& m_lock;
    };

    Locked held() const;

private:
    std::recursive_mutex m_mutex;
    // The thread inside the guards, and how deep: depth only by that thread
    // under m_mutex; the owner read by any thread asking held().
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;
    std::function<void()> m_released;
};

}  // namespace medium
