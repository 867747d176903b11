// The medium's network thread: started once, it signs on the account chosen
// for automatic connection and runs the network loop until stopped.
#pragma once

#include "core.h"
#include "windef.h"

namespace yahoo {

class NetworkThread {
public:
    explicit NetworkThread(PagerCore& core) : m_core(core) {}
    ~NetworkThread() { stop(); }
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    bool start();
    // Raises the stop flag and waits until the loop has ended, serving the
    // loop's sends to this thread meanwhile; from the network thread itself
    // it only raises the flag.
    void stop();

private:
    static DWORD WINAPI threadProc(LPVOID parameter);
    void autoConnect();

    PagerCore& m_core;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
};

}  // namespace yahoo
