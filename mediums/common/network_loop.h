// What drives a chat medium's network loop: the one wait of each cycle and
// the stop flag. `Core` (CRTP) runs one cycle in runCycle(), which waits on
// m_poll; only the network thread fills and waits on it.
#pragma once

#include <atomic>

#include "poll_set.h"

namespace medium {

template <class Core>
class NetworkLoop {
public:
    // Run by the network thread: cycles until stopped; a later run starts
    // afresh.
    void runNetworkLoop() {
        while (!m_stop) static_cast<Core*>(this)->runCycle();
        m_stop = false;
    }
    // Any thread: the loop ends after its current cycle.
    void requestStop() {
        m_stop = true;
        m_poll.wake();
    }
    // Any thread: the loop's wait ends, to see new sessions and queued sends.
    void wakeLoop() { m_poll.wake(); }

protected:
    PollSet m_poll;  // the network thread's alone; wake() from any thread

private:
    std::atomic<bool> m_stop{false};
};

}  // namespace medium
