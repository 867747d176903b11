// A chat medium's TCP connection whose writes never wait: the socket is
// non-blocking, and what it does not take at once waits in an outgoing queue
// that the network loop drains once the socket turns writable.
//
// Not thread-safe: the medium's lock guards each connection. Any thread
// holding that lock may send; only the network thread receives and drains.
#pragma once

#include <stddef.h>

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "winsock2.h"

namespace medium {

enum class ReceiveResult {
    Data,        // bytes were appended
    WouldBlock,  // nothing waiting now
    Closed,      // the peer closed the stream
    Failed,      // see lastError()
};

// The IPv4 addresses (host order) a host name resolves to, in the order the
// lookup gives them; none when it does not resolve.
std::vector<uint32_t> resolveIpv4(const std::string& host);

class NetConnection {
public:
    // More queued than this and the peer counts as gone: a server that stops
    // reading must not make the medium hoard without end.
    static constexpr size_t kOutgoingLimit = 4 * 1024 * 1024;
    // The socket's own send buffer, fixed: what the peer has not taken waits
    // in the queue above, under its limit, not in a buffer the system grows.
    static constexpr int kSocketSendBuffer = 64 * 1024;

    NetConnection() = default;
    ~NetConnection() { close(); }
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // A fresh non-blocking stream socket with keep-alive and TCP_NODELAY (the
    // protocols trade small requests and answers, which delayed
    // acknowledgements would hold back). Closes any socket held before.
    bool open();
    SOCKET handle() const { return m_socket; }
    bool isOpen() const { return m_socket != INVALID_SOCKET; }

    // Sends what the socket takes now and queues the rest. False (nothing
    // queued) when the socket failed or the queue would pass its limit.
    bool send(std::string_view bytes);
    // Sends queued bytes until the socket would block. False on failure.
    bool flush();
    bool wantsWrite() const { return m_sent < m_outgoing.size(); }
    size_t queuedBytes() const { return m_outgoing.size() - m_sent; }

    // Appends at most `limit` waiting bytes to `into`.
    ReceiveResult receive(std::string& into, size_t limit);
    // A network loop's read of this connection in one cycle: what is waiting,
    // appended to `into` up to kReadPerCycle bytes, so that one busy peer
    // cannot starve the rest. The result of the last receive (Data when the
    // cycle's share ran out first).
    static constexpr size_t kReadPerCycle = 256 * 1024;
    ReceiveResult receiveCycle(std::string& into);

    // The WinSock error of the last failed call.
    int lastError() const { return m_error; }

    // Sends what the socket takes of the queue, discards what arrived unread
    // (closing on unread bytes would reset the stream and lose the last
    // frames sent), then shuts the socket down and closes it; what is still
    // queued is dropped.
    void close();

private:
    SOCKET m_socket = INVALID_SOCKET;
    std::string m_outgoing;
    size_t m_sent = 0;  // bytes of m_outgoing already sent
    int m_error = 0;
};

}  // namespace medium
