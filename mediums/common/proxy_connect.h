// Opening a chat medium's connection straight to its server or through the
// proxy its settings choose, and the WinSock socket as the handshake's
// channel.
#pragma once

#include <stdint.h>

#include <string>

#include "proxy_handshake.h"
#include "winsock2.h"

namespace medium {

// A connected non-blocking WinSock socket.
class SocketChannel : public ByteChannel {
public:
    explicit SocketChannel(SOCKET socket) : m_socket(socket) {}
    long send(const void* data, size_t size) override;
    long receive(void* buffer, size_t size) override;
    int lastError() const override { return m_error; }
    bool wouldBlock() const override { return m_error == WSAEWOULDBLOCK; }
    std::string lastErrorText() const override { return m_errorText; }

private:
    long record(int result);

    SOCKET m_socket;
    int m_error = 0;
    std::string m_errorText;
};

// Connects the non-blocking `socket` to the target (IPv4 address and port in
// host order), or to the proxy when the settings switch one on, and tells
// which kind the connection then speaks. 0 when connected; -1 otherwise, and
// the caller treats WSAEWOULDBLOCK from WSAGetLastError as started. A proxy
// that cannot be used (no kind chosen, no host or port, a host that does not
// resolve) is printed and fails with another error.
int proxyConnect(const ProxySettings& settings, SOCKET socket, uint32_t targetAddress, uint16_t targetPort,
                 ProxyKind& kind, const ProxyPrinter& print);

}  // namespace medium
