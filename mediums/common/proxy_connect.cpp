// Straight or proxied connects over WinSock.
#include "proxy_connect.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

namespace medium {

namespace {

// Starts the TCP connection to the target or to its proxy, and wraps the socket for the handshake
// that follows. proxyConnect picks the kind, checks the proxy's host and port, resolves the name
// and only then connects, so a refused setting leaves the socket untouched.
int connectTo(SOCKET socket, uint32_t address, uint16_t port) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    target.sin_port = htons(port);
    return connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof target);
}

int refuse(const ProxyPrinter& print, const std::string& line, int error) {
    print(line);
    // Set after printing, so that nothing the printer calls can replace the error the caller
    // reads.
    WSASetLastError(error);
    return -1;
}

}  // namespace

long SocketChannel::record(int result) {
    if (result < 0) {
        // Copied at once, since later WinSock calls replace the thread's last error; wouldBlock()
        // answers from this copy.
        m_error = WSAGetLastError();
        m_errorText = strerror(errno);
    } else {
        m_error = 0;
    }
    return result;
}

long SocketChannel::send(const void* data, size_t size) {
    return record(::send(m_socket, static_cast<const char*>(data), size, 0));
}

long SocketChannel::receive(void* buffer, size_t size) {
    return record(::recv(m_socket, static_cast<char*>(buffer), size, 0));
}

int proxyConnect(const ProxySettings& settings, SOCKET socket, uint32_t targetAddress, uint16_t targetPort,
                 ProxyKind& kind, const ProxyPrinter& print) {
    std::optional<ProxyKind> chosen = chooseProxyKind(settings);
    if (!chosen) return refuse(print, "The proxy is switched on, but no proxy type is chosen.", WSAEINVAL);
    // Set before connecting, because a connect still under way also returns -1 and the caller
    // needs the kind for its handshake.
    kind = *chosen;
    if (kind == ProxyKind::Direct) return connectTo(socket, targetAddress, targetPort);

    // "0" is what the settings hold until a host is entered.
    if (settings.server.empty() || settings.server == "0")
        return refuse(print, "No proxy host is set.", WSAEINVAL);
    char* end = nullptr;
    long port = strtol(settings.port.c_str(), &end, 10);
    // The whole text must be the number: "1080" passes, while "1080x" leaves `end` at the x and is
    // refused.
    if (settings.port.empty() || *end != '\0' || port <= 0 || port > 65535)
        return refuse(print, "Invalid proxy port: " + settings.port, WSAEINVAL);
    // Blocks the calling thread until the name is resolved, even though the socket is
    // non-blocking.
    hostent* host = gethostbyname(settings.server.c_str());
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) {
        const char* what = kind == ProxyKind::Http ? "HTTP" : "SOCKS";
        return refuse(print, std::string("Unable to resolve ") + what + " proxy host address: " + settings.server,
                      WSAHOST_NOT_FOUND);
    }
    in_addr proxyAddress;
    memcpy(&proxyAddress, host->h_addr_list[0], sizeof proxyAddress);
    // The resolver gives network order; connectTo takes host order and converts it back.
    return connectTo(socket, ntohl(proxyAddress.s_addr), static_cast<uint16_t>(port));
}

}  // namespace medium
