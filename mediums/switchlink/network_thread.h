// The medium's network thread: started once, it signs on the account chosen
// for automatic connection and runs the network loop until stopped.
#pragma once

#include "core.h"
#include "loop_thread.h"

namespace msn {

class NetworkThread {
public:
    explicit NetworkThread(MsnCore& core) : m_core(core) {}
    ~NetworkThread() { stop(); }
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    bool start() { return m_thread.start([this] { run(); }); }
    // Raises the stop flag and waits until the loop has ended; from the
    // network thread itself it only raises the flag.
    void stop();

private:
    void run();
    void autoConnect();

    MsnCore& m_core;
    medium::LoopThread m_thread;
};

}  // namespace msn
