// The non-blocking connection and its outgoing queue.
#include "net_connection.h"

#include <string.h>

#include <algorithm>

namespace medium {

// Resolves host names and runs one non-blocking TCP stream. send appends to m_outgoing and flush
// pushes it out, with m_sent marking how far it got; when the socket is full, the rest waits for a
// later flush. Received bytes are appended to the caller's string. open must succeed before send
// or receive, which otherwise fail with WSAENOTSOCK.
std::vector<uint32_t> resolveIpv4(const std::string& host) {
    std::vector<uint32_t> addresses;
    hostent* found = gethostbyname(host.c_str());
    if (!found || found->h_addrtype != AF_INET) return addresses;
    for (char** entry = found->h_addr_list; *entry; ++entry) {
        in_addr address;
        memcpy(&address, *entry, sizeof address);
        addresses.push_back(ntohl(address.s_addr));
    }
    return addresses;
}

bool NetConnection::open() {
    // This also empties the queue, so bytes meant for the former peer cannot go out on the new
    // stream.
    close();
    SOCKET created = ::socket(AF_INET, SOCK_STREAM, 0);
    if (created == INVALID_SOCKET) {
        m_error = WSAGetLastError();
        return false;
    }
    int on = 1;
    setsockopt(created, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
    setsockopt(created, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    int sendBuffer = kSocketSendBuffer;
    setsockopt(created, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer), sizeof sendBuffer);
    u_long nonBlocking = 1;
    ioctlsocket(created, FIONBIO, &nonBlocking);
    m_socket = created;
    m_error = 0;
    return true;
}

bool NetConnection::send(std::string_view bytes) {
    if (m_socket == INVALID_SOCKET) {
        m_error = WSAENOTSOCK;
        return false;
    }
    if (queuedBytes() + bytes.size() > kOutgoingLimit) {
        m_error = WSAENOBUFS;
        return false;
    }
    // Drop what went out before, once it outweighs what is left.
    if (m_sent > 0 && m_sent * 2 >= m_outgoing.size()) {
        // With 600 of 1000 bytes sent, the other 400 move to the front; with 400 sent, nothing
        // moves. A move thus never copies more than it frees.
        m_outgoing.erase(0, m_sent);
        m_sent = 0;
    }
    m_outgoing.append(bytes);
    return flush();
}

bool NetConnection::flush() {
    while (wantsWrite()) {
        size_t chunk = std::min<size_t>(m_outgoing.size() - m_sent, 1 << 20);
        int result = ::send(m_socket, m_outgoing.data() + m_sent, chunk, 0);
        if (result > 0) {
            m_sent += static_cast<size_t>(result);
            continue;
        }
        int error = WSAGetLastError();
        // A full socket is no failure: the unsent bytes stay queued from m_sent on.
        if (result < 0 && error == WSAEWOULDBLOCK) return true;
        m_error = error ? error : WSAECONNRESET;
        return false;
    }
    m_outgoing.clear();
    m_sent = 0;
    return true;
}

ReceiveResult NetConnection::receive(std::string& into, size_t limit) {
    if (m_socket == INVALID_SOCKET) {
        m_error = WSAENOTSOCK;
        return ReceiveResult::Failed;
    }
    char buffer[16384];
    int count = recv(m_socket, buffer, std::min(limit, sizeof buffer), 0);
    if (count > 0) {
        into.append(buffer, static_cast<size_t>(count));
        return ReceiveResult::Data;
    }
    // recv also returns 0 when asked for 0 bytes, so limit must be above zero; the loop condition
    // in receiveCycle sees to that.
    if (count == 0) return ReceiveResult::Closed;
    m_error = WSAGetLastError();
    return m_error == WSAEWOULDBLOCK ? ReceiveResult::WouldBlock : ReceiveResult::Failed;
}

ReceiveResult NetConnection::receiveCycle(std::string& into) {
    const size_t start = into.size();
    ReceiveResult result = ReceiveResult::WouldBlock;
    // Closed or Failed can follow rounds that brought data, so into may have grown whatever the
    // result.
    while (into.size() - start < kReadPerCycle) {
        result = receive(into, kReadPerCycle - (into.size() - start));
        if (result != ReceiveResult::Data) break;
    }
    return result;
}

void NetConnection::close() {
    if (m_socket == INVALID_SOCKET) return;
    flush();
    char unread[4096];
    // The socket is non-blocking, so this ends as soon as nothing is waiting.
    while (recv(m_socket, unread, sizeof unread, 0) > 0) {
    }
    shutdown(m_socket, SD_BOTH);
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    m_outgoing.clear();
    m_sent = 0;
}

}  // namespace medium
