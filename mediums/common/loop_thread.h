// The thread a chat medium's network loop runs on. Stopping it waits until
// the loop has ended, serving what the loop sends to the waiting thread's
// windows meanwhile, so a synchronous send in progress can finish.
#pragma once

#include <functional>

#include "windef.h"

namespace medium {

// What a loop thread that cannot start WinSock says, as a message box.
inline constexpr const char* kWinSockTooOld =
    "Tessivar requires at least WinSock 2.0.  Please upgrade your version of WinSock before continuing!  Thanks.";
inline constexpr const char* kWinSockTooOldCaption = "Fatal Winsock Error";

class LoopThread {
public:
    LoopThread() = default;
    ~LoopThread() { join(); }
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    // Runs `body` on a new thread; true when one runs.
    bool start(std::function<void()> body);
    // Waits for the body to return; the caller has told it to. From the
    // loop's own thread it returns at once (the loop ends by itself).
    void join();
    bool running() const { return m_thread != nullptr; }

private:
    static DWORD WINAPI threadProc(LPVOID parameter);

    std::function<void()> m_body;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
};

// A medium's network thread: `run` signs on the accounts chosen for
// automatic connection and runs the core's loop until the core's
// requestStop() ends it.
template <class Core>
class NetworkThread {
public:
    NetworkThread(Core& core, void (*run)(Core& core)) : m_core(core), m_run(run) {}
    ~NetworkThread() { stop(); }
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    bool start() { return m_thread.start([this] { m_run(m_core); }); }
    // Raises the stop flag and waits until the loop has ended; from the
    // network thread itself it only raises the flag.
    void stop() {
        if (!m_thread.running()) return;
        m_core.requestStop();
        m_thread.join();
    }

private:
    Core& m_core;
    void (*m_run)(Core& core);
    LoopThread m_thread;
};

}  // namespace medium
