// The thread a chat medium's network loop runs on. Stopping it waits until
// the loop has ended, serving what the loop sends to the waiting thread's
// windows meanwhile, so a synchronous send in progress can finish.
#pragma once

#include <functional>

#include "windef.h"

namespace medium {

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

}  // namespace medium
