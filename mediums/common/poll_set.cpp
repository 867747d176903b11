// The poll set and its waker: a loopback stream the waking thread writes a
// byte to, which the wait watches beside the medium's sockets.
#include "poll_set.h"

namespace medium {

namespace {

// Waits on the listed sockets together with the receiving end of a loopback TCP pair, so a byte
// sent by wake() ends WSAPoll as a ready socket does. A cycle runs clear(), add() for its sockets,
// wait(), then the readiness queries by index. The atomic m_woken links the threads: it keeps
// repeated wakes down to one byte and turns the next wait into a mere look.
sockaddr_in loopback(u_short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A connected loopback pair, built from a listener that lives only as long as
// the connect takes.
bool makeWakePair(SOCKET& sender, SOCKET& receiver) {
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener == INVALID_SOCKET) return false;
    // Port 0 lets the system pick a free one, which getsockname then writes into `address` for the
    // connect.
    sockaddr_in address = loopback(0);
    int length = sizeof address;
    bool made = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 1) == 0 &&
                getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (made) {
        sender = ::socket(AF_INET, SOCK_STREAM, 0);
        made = sender != INVALID_SOCKET && connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    if (made) {
        receiver = accept(listener, nullptr, nullptr);
        made = receiver != INVALID_SOCKET;
    }
    closesocket(listener);
    if (!made) {
        if (sender != INVALID_SOCKET) closesocket(sender);
        sender = receiver = INVALID_SOCKET;
        return false;
    }
    // Non-blocking, so that the drain in wait() ends once nothing is left to read, and wake()
    // never stalls its caller.
    u_long nonBlocking = 1;
    ioctlsocket(sender, FIONBIO, &nonBlocking);
    ioctlsocket(receiver, FIONBIO, &nonBlocking);
    int on = 1;
    setsockopt(sender, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return true;
}

}  // namespace

PollSet::PollSet() { makeWakePair(m_wakeSender, m_wakeReceiver); }

PollSet::~PollSet() {
    if (m_wakeSender != INVALID_SOCKET) closesocket(m_wakeSender);
    if (m_wakeReceiver != INVALID_SOCKET) closesocket(m_wakeReceiver);
}

void PollSet::clear() { m_entries.clear(); }

size_t PollSet::add(SOCKET socket, bool read, bool write) {
    SHORT events = 0;
    if (read) events |= POLLIN;
    if (write) events |= POLLOUT;
    m_entries.push_back({socket, events, 0});
    return m_entries.size() - 1;
}

int PollSet::wait(int timeoutMs) {
    m_entries.push_back({m_wakeReceiver, POLLIN, 0});
    // A wake() before this wait began must end it too.
    int timeout = m_woken.exchange(false) ? 0 : timeoutMs;
    int result = WSAPoll(m_entries.data(), static_cast<ULONG>(m_entries.size()), timeout);
    WSAPOLLFD waker = m_entries.back();
    // Off again before any return, so that the indexes add() gave still match and the next add()
    // follows the sockets.
    m_entries.pop_back();
    if (result < 0) return -1;
    if (waker.revents) {
        // Cleared before the drain: a wake() coming in between may lose its byte to recv, but its
        // flag stays set and gives the next wait a timeout of 0.
        m_woken = false;
        char drained[64];
        while (recv(m_wakeReceiver, drained, sizeof drained, 0) > 0) {
        }
        --result;
    }
    return result;
}

void PollSet::wake() {
    if (m_woken.exchange(true) || m_wakeSender == INVALID_SOCKET) return;
    char byte = 1;
    send(m_wakeSender, &byte, 1, 0);
}

int waitTimeoutMs(time_t nearest, time_t now, int limitMs, int dueMs, int longestMs) {
    int timeoutMs = -1;
    if (nearest != kNoTimer) {
        time_t left = nearest - now;
        // Compared in seconds before multiplying, so the product cannot overflow. With 5 seconds
        // left, a longestMs of 86400000 gives 5000 and one of 1000 gives 1000.
        timeoutMs = left <= 0 ? dueMs : left < longestMs / 1000 ? static_cast<int>(left) * 1000 : longestMs;
    }
    if (limitMs >= 0 && (timeoutMs < 0 || timeoutMs > limitMs)) timeoutMs = limitMs;
    return timeoutMs;
}

}  // namespace medium
