// One wait over every socket a chat medium's network thread serves, with the
// nearest timer as its timeout, that any thread can cut short.
//
// The network thread alone fills and waits on a PollSet; wake() may be called
// from any thread, with or without the medium's lock.
#pragma once

#include <stddef.h>
#include <time.h>

#include <atomic>
#include <limits>
#include <vector>

#include "winsock2.h"

namespace medium {

class PollSet {
public:
    PollSet();
    ~PollSet();
    PollSet(const PollSet&) = delete;
    PollSet& operator=(const PollSet&) = delete;

    // Whether the waker could be made; without it wake() does nothing.
    bool canWake() const { return m_wakeReceiver != INVALID_SOCKET; }

    // Forgets the sockets of the last wait.
    void clear();
    // Watches a socket; write also catches the end of a pending connect. The
    // index is the socket's for the readiness queries after wait().
    size_t add(SOCKET socket, bool read, bool write);

    // Waits until a socket is ready, wake() is called or `timeoutMs` of
    // platform time pass (-1: no timer). The count of ready sockets, 0 when
    // the time ran out or the set was woken, -1 on failure (WSAGetLastError).
    int wait(int timeoutMs);

    bool readable(size_t index) const { return m_entries[index].revents & (POLLIN | POLLHUP | POLLERR); }
    bool writable(size_t index) const { return m_entries[index].revents & POLLOUT; }
    // A connect that failed, or a stream in error.
    bool failed(size_t index) const { return m_entries[index].revents & POLLERR; }
    // Calls serve(entry, readable, writable, failed) for each of `watched`
    // (records that keep the `index` add() gave) whose socket the last wait
    // found ready, in order.
    template <class Entry, class Serve>
    void serveReady(const std::vector<Entry>& watched, Serve&& serve) const {
        for (const Entry& entry : watched) {
            bool isReadable = readable(entry.index), isWritable = writable(entry.index), hasFailed = failed(entry.index);
            if (isReadable || isWritable || hasFailed) serve(entry, isReadable, isWritable, hasFailed);
        }
    }

    // Ends the current wait, or the next one when none is under way.
    void wake();

private:
    std::vector<WSAPOLLFD> m_entries;  // the waker's receiving end comes last
    SOCKET m_wakeSender = INVALID_SOCKET;
    SOCKET m_wakeReceiver = INVALID_SOCKET;
    std::atomic<bool> m_woken{false};
};

// A loop's nearest timer when none is set: its wait ends only on a socket
// or a wake.
inline constexpr time_t kNoTimer = std::numeric_limits<time_t>::max();

// The longest wait of a loop that must see a clock that jumps (a suspended
// machine's, a test's) within a second, so that a timer due by the clock is
// never left waiting.
inline constexpr int kLongestWaitMs = 1000;

// The timeout of a loop's wait at `now` for its nearest timer (platform
// seconds, or kNoTimer): -1 without a timer, `dueMs` for one due already, at
// most `longestMs`; never above `limitMs` when that is 0 or more.
int waitTimeoutMs(time_t nearest, time_t now, int limitMs = -1, int dueMs = 0, int longestMs = 24 * 3600 * 1000);

}  // namespace medium
