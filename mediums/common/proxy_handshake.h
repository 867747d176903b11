// Proxy negotiation for a chat medium's connections: SOCKS4, SOCKS5 without
// authentication and HTTP CONNECT, as steps a non-blocking network loop
// drives once the TCP connection to the proxy is up.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <optional>
#include <string>

namespace medium {

enum class ProxyKind : int32_t {
    Direct = 0,
    Http = 1,
    Socks4 = 4,
    Socks5 = 5,
};

// Where a connection stands; the values are those the connection records.
enum ProxyStep : int32_t {
    PROXY_STEP_DIRECT = 0,           // no proxy: the server's stream from the start
    PROXY_STEP_AWAIT_REPLY = 1,      // first request sent, first reply awaited
    PROXY_STEP_SOCKS5_ACCEPTED = 2,  // passed through at once: the CONNECT follows
    PROXY_STEP_AWAIT_CONNECT = 3,    // SOCKS5 CONNECT reply awaited
    PROXY_STEP_DONE = 10,            // handshake done: the server's stream follows
};

// The proxy rows of a medium's settings table.
struct ProxySettings {
    bool enabled = false;  // "use socks"
    bool socks5 = false;
    bool socks4 = false;
    bool http = false;
    std::string server;  // "socks server", also the HTTP proxy
    std::string port;    // "socks port", decimal
};

// SOCKS5 over SOCKS4 over HTTP; Direct when the proxy is off; nothing when it
// is on but no kind is chosen.
std::optional<ProxyKind> chooseProxyKind(const ProxySettings& settings);

// A connected socket as the handshake sees it. send and receive behave like
// the WinSock calls on a non-blocking socket: the byte count, 0 from receive
// when the peer closed, -1 on failure.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;
    virtual long send(const void* data, size_t size) = 0;
    virtual long receive(void* buffer, size_t size) = 0;
    virtual int lastError() const = 0;  // WinSock code of the last failure
    virtual bool wouldBlock() const = 0;  // the last failure only means "not yet"
    virtual std::string lastErrorText() const = 0;
};

// Receives the console lines the handshake prints.
using ProxyPrinter = std::function<void(const std::string& line)>;

enum class ProxyProgress {
    Waiting,  // more of the reply is needed
    Done,
    Failed,   // the failure is printed; the caller drops the connection
};

class ProxyHandshake {
public:
    // The target is the server the proxy connects to: an IPv4 address and a
    // port, both in host order.
    ProxyHandshake(ProxyKind kind, uint32_t targetAddress, uint16_t targetPort);

    ProxyKind kind() const { return m_kind; }
    ProxyStep step() const { return m_step; }

    // The TCP connection to the proxy completed: sends the first request.
    // False after printing the failure.
    bool onConnected(ByteChannel& channel, const ProxyPrinter& print);

    // The socket is readable: reads what the current reply still lacks.
    ProxyProgress onReadable(ByteChannel& channel, const ProxyPrinter& print);

    // Bytes that arrived after an HTTP proxy's reply: the start of the
    // server's own stream, for the caller's reader.
    std::string takeSurplus();

private:
    bool sendAll(ByteChannel& channel, const std::string& bytes);
    bool sendSocks4Request(ByteChannel& channel, const ProxyPrinter& print);
    bool sendSocks5Greeting(ByteChannel& channel, const ProxyPrinter& print);
    bool sendSocks5Connect(ByteChannel& channel, const ProxyPrinter& print);
    bool sendHttpConnect(ByteChannel& channel, const ProxyPrinter& print);

    // What the reply in m_reply says so far; `need` is how many bytes in all
    // it must have before it can be judged further.
    ProxyProgress readSocks4Reply(const ProxyPrinter& print, size_t& need);
    ProxyProgress readSocks5AuthReply(const ProxyPrinter& print, size_t& need);
    ProxyProgress readSocks5ConnectReply(const ProxyPrinter& print, size_t& need);
    ProxyProgress readHttpConnectReply(const ProxyPrinter& print, size_t& need);
    ProxyProgress judgeReply(const ProxyPrinter& print, size_t& need);
    std::string readErrorLine(int error) const;

    ProxyKind m_kind;
    ProxyStep m_step;
    uint32_t m_targetAddress;
    uint16_t m_targetPort;
    std::string m_reply;
    std::string m_surplus;
};

// Longest HTTP proxy reply header accepted.
constexpr size_t kHttpProxyReplyLimit = 8192;

// "a.b.c.d" for an address in host order.
std::string dottedAddress(uint32_t address);

}  // namespace medium
