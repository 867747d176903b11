// Proxy handshakes against fake SOCKS4, SOCKS5 and HTTP proxies on loopback:
// the test plays the proxy on the accepted socket and decides when each piece
// of a reply arrives.
#include "proxy_handshake.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "proxy_connect.h"

using namespace medium;

namespace {

// Runs real socket exchanges in which the test alternates between the two ends. The fixture
// connects a non-blocking client through proxyConnect and accepts it on its own listener. Each
// test then builds a ProxyHandshake, lets it send its opening request, and feeds it reply pieces
// with proxyWrites, asking for progress after each one. connectToProxy has to come first in these
// tests, because it fills in the proxy's socket and the channel that the other helpers use.
// Printed lines collect in m_lines for comparison. The last three tests cover the steps before a
// handshake: choosing a kind, connecting directly and refusing unusable settings.
constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kTarget = kLoopback;
// In host byte order. 5190 is 0x1446, so the SOCKS requests below carry it as the bytes 0x14,
// 0x46, while the HTTP request spells it in decimal.
constexpr uint16_t kTargetPort = 5190;

// Only one socket is in the set, so select answers 1 when it is ready, 0 on timeout and a negative
// value on error; the last two both become false. Readable also covers a connection waiting on a
// listening socket and a peer that has closed.
bool waitFor(SOCKET socket, bool writable, int seconds = 2) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval wait{seconds, 0};
    return select(0, writable ? nullptr : &set, writable ? &set : nullptr, nullptr, &wait) == 1;
}

// A listening socket on an ephemeral loopback port: the fake proxy.
class Listener {
public:
    // sin_port stays zero, so bind lets the system pick a free port and test runs do not collide
    // on a fixed one. The choice is only known afterwards, which is why getsockname reads it back.
    Listener() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(kLoopback);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 1);
        int length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { closesocket(m_socket); }
    uint16_t port() const { return m_port; }
    // Gives up after waitFor's two seconds instead of blocking the test run for good. The caller
    // owns the returned socket and must close it.
    SOCKET acceptOne() { return waitFor(m_socket, false) ? accept(m_socket, nullptr, nullptr) : INVALID_SOCKET; }

private:
    SOCKET m_socket;
    uint16_t m_port = 0;
};

// Non-blocking mode lets proxyConnect return while the connection is still being made, and lets
// clientLeftover come back at once when nothing is waiting.
SOCKET nonBlockingSocket() {
    SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    u_long on = 1;
    ioctlsocket(client, FIONBIO, &on);
    return client;
}

class ProxyHandshakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
        m_client = nonBlockingSocket();
    }
    void TearDown() override {
        closesocket(m_client);
        // Tests that never call connectToProxy, and those that used proxyCloses, leave
        // INVALID_SOCKET here.
        if (m_proxy != INVALID_SOCKET) closesocket(m_proxy);
        WSACleanup();
    }

    // Connects the client to the fake proxy as the network loop would.
    void connectToProxy() {
        ProxySettings settings{true, false, true, false, "127.0.0.1", std::to_string(m_listener.port())};
        // The kind reported here is dropped. Each test names the kind for its own ProxyHandshake,
        // so this one connection serves the SOCKS4, SOCKS5 and HTTP tests alike.
        ProxyKind kind = ProxyKind::Direct;
        int started = proxyConnect(settings, m_client, kTarget, kTargetPort, kind, m_print);
        // A non-blocking connect normally reports WSAEWOULDBLOCK, meaning it is under way; an
        // immediate 0 is accepted too.
        ASSERT_TRUE(started == 0 || WSAGetLastError() == WSAEWOULDBLOCK);
        m_proxy = m_listener.acceptOne();
        ASSERT_NE(m_proxy, INVALID_SOCKET);
        // select reports a finished non-blocking connect as writability, so the channel is not
        // created before the client can send.
        ASSERT_TRUE(waitFor(m_client, true));
        m_channel = std::make_unique<SocketChannel>(m_client);
    }

    // What the proxy receives: exactly `size` bytes, or fewer if none come.
    std::string proxyReads(size_t size) {
        std::string got;
        while (got.size() < size && waitFor(m_proxy, false)) {
            char buffer[256];
            // Never asks for more than is still missing, so bytes beyond `size` stay in the socket
            // where proxyHasMore can see them.
            int n = recv(m_proxy, buffer, std::min(sizeof buffer, size - got.size()), 0);
            // A closed socket stays readable, so without this exit the loop would spin for ever on
            // zero-length reads.
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // A timeout of zero only polls: this tells what has arrived by now and does not wait for later
    // bytes.
    bool proxyHasMore() { return waitFor(m_proxy, false, 0); }
    // The proxy writes one piece; the test waits until the client can read it.
    void proxyWrites(const std::string& bytes) {
        ASSERT_EQ(send(m_proxy, bytes.data(), bytes.size(), 0), static_cast<int>(bytes.size()));
        // Readability proves that this piece has arrived only if the handshake has already drained
        // the earlier ones, so call readable between two writes.
        ASSERT_TRUE(waitFor(m_client, false));
    }
    void proxyCloses() {
        closesocket(m_proxy);
        // Reset so that TearDown does not close the same handle twice.
        m_proxy = INVALID_SOCKET;
        ASSERT_TRUE(waitFor(m_client, false));
    }
    ProxyProgress readable(ProxyHandshake& handshake) { return handshake.onReadable(*m_channel, m_print); }
    // What stays in the socket after the handshake: the server's stream.
    std::string clientLeftover() {
        char buffer[64];
        int n = recv(m_client, buffer, sizeof buffer, 0);
        // Both an empty socket, where recv fails at once, and a closed one give an empty string.
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

    Listener m_listener;
    SOCKET m_client = INVALID_SOCKET;
    SOCKET m_proxy = INVALID_SOCKET;
    std::unique_ptr<SocketChannel> m_channel;
    std::vector<std::string> m_lines;
    ProxyPrinter m_print = [this](const std::string& line) { m_lines.push_back(line); };
};

// Builds the string byte by byte, so zeros count as content: bytes({0, 0x5A, 0}) has size 3,
// whereas a C string literal converted to std::string would end at its first zero.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

}  // namespace

TEST_F(ProxyHandshakeTest, Socks4ReplySplitAcrossWritesIsReadToItsEnd) {
    connectToProxy();
    ProxyHandshake handshake(ProxyKind::Socks4, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    // Version 4, command 1 (connect), port, address, then the user id "test" with its closing
    // zero: 2 + 2 + 4 + 5 = 13 bytes.
    EXPECT_EQ(proxyReads(13), bytes({4, 1, 0x14, 0x46, 127, 0, 0, 1, 't', 'e', 's', 't', 0}));
    EXPECT_EQ(handshake.step(), PROXY_STEP_AWAIT_REPLY);

    proxyWrites(bytes({0, 0x5A, 0}));
    // The granting code 0x5A is already in hand, but a SOCKS4 reply has eight bytes. Reporting
    // Done after three would leave the other five to be taken for server data.
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyWrites(bytes({0, 0, 0, 0, 0}) + "*");  // the rest, and the server's first byte
    EXPECT_EQ(readable(handshake), ProxyProgress::Done);
    EXPECT_EQ(handshake.step(), PROXY_STEP_DONE);
    // The star is still in the socket, so the handshake read just the five bytes it was missing
    // and no further.
    EXPECT_EQ(clientLeftover(), "*");
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(ProxyHandshakeTest, Socks5SendsConnectRightAfterTheMethodReply) {
    connectToProxy();
    ProxyHandshake handshake(ProxyKind::Socks5, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    // The greeting offers one authentication method, number 0, which means none.
    EXPECT_EQ(proxyReads(3), bytes({5, 1, 0}));
    // The connect request may not go out until the proxy has picked a method.
    EXPECT_FALSE(proxyHasMore());

    proxyWrites(bytes({5}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyWrites(bytes({0}));
    // The method reply is complete, yet the answer is still Waiting: the same call sends the
    // connect request and moves on to await its reply.
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    EXPECT_EQ(handshake.step(), PROXY_STEP_AWAIT_CONNECT);
    EXPECT_EQ(proxyReads(10), bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x14, 0x46}));

    // The ten-byte reply comes in pieces of 3, 5 and 2 bytes, cut once before the address type and
    // once between address and port. The port bytes 0x04, 0x00 make 1024.
    proxyWrites(bytes({5, 0, 0}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyWrites(bytes({1, 10, 0, 0, 9}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyWrites(bytes({0x04, 0x00}) + "*");
    EXPECT_EQ(readable(handshake), ProxyProgress::Done);
    EXPECT_EQ(clientLeftover(), "*");
    EXPECT_EQ(m_lines, std::vector<std::string>{"SOCKS session successful, your address will be: 10.0.0.9:1024"});
}

TEST_F(ProxyHandshakeTest, Socks5NamedBoundAddressPrintsNameAndPort) {
    connectToProxy();
    ProxyHandshake handshake(ProxyKind::Socks5, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    proxyReads(3);
    proxyWrites(bytes({5, 0}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyReads(10);
    // Address type 3 is a name preceded by its length, here 9 for "proxy.lan", so the reply's
    // total size is known only after the fifth byte. All 16 bytes come in one write and a single
    // call has to finish them. 0x1F90 is 8080.
    proxyWrites(bytes({5, 0, 0, 3, 9}) + "proxy.lan" + bytes({0x1F, 0x90}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Done);
    EXPECT_EQ(m_lines, std::vector<std::string>{"SOCKS session successful, your address will be: proxy.lan:8080"});
}

TEST_F(ProxyHandshakeTest, HttpConnectKeepsWhatFollowsTheHeaders) {
    connectToProxy();
    ProxyHandshake handshake(ProxyKind::Http, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    EXPECT_EQ(proxyReads(35), "CONNECT 127.0.0.1:5190 HTTP/1.0\r\n\r\n");

    proxyWrites("HTTP/1.0 200 Connection established\r\n");
    // A 200 status line alone does not finish the handshake; the empty line that ends the headers
    // must come first.
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyWrites("Proxy-agent: fake\r\n\r\n*\x01");
    EXPECT_EQ(readable(handshake), ProxyProgress::Done);
    // Unlike the SOCKS cases, the bytes after the reply have been read from the socket along with
    // the headers. They must be fetched from the handshake, or the start of the server's stream is
    // lost.
    EXPECT_EQ(handshake.takeSurplus(), "*\x01");
    EXPECT_TRUE(m_lines.empty());
}

struct RefusalCase {
    // Becomes the test's name once other characters are replaced by underscores, so it must stay
    // unique after that replacement.
    const char* what;
    ProxyKind kind;
    std::vector<std::string> replies;  // one write each; the last one is judged
    const char* line;
};

class ProxyRefusals : public ProxyHandshakeTest, public ::testing::WithParamInterface<RefusalCase> {};

// Earlier replies only bring the handshake to the step under test, such as the accepted SOCKS5
// method {5, 0}. Their progress is overwritten, and what the handshake sends meanwhile is left
// unread.
TEST_P(ProxyRefusals, PrintTheProxysReasonAndFail) {
    const RefusalCase& c = GetParam();
    connectToProxy();
    ProxyHandshake handshake(c.kind, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    ProxyProgress progress = ProxyProgress::Waiting;
    for (const std::string& reply : c.replies) {
        proxyWrites(reply);
        progress = readable(handshake);
    }
    EXPECT_EQ(progress, ProxyProgress::Failed);
    // Must be fatal, since back() on an empty vector is undefined.
    ASSERT_FALSE(m_lines.empty());
    EXPECT_EQ(m_lines.back(), c.line);
}

// Several replies are cut short on purpose: the handshake must fail as soon as the deciding byte
// is in, without waiting for a full reply. SOCKS4 code 0x5D is judged after two of eight bytes,
// and address type 7 after four. Numbers in the expected lines come from the reply, such as method
// 2 in {5, 2}.
INSTANTIATE_TEST_SUITE_P(
    ProxyHandshake, ProxyRefusals,
    ::testing::Values(
        RefusalCase{"socks4 rejected", ProxyKind::Socks4, {bytes({0, 0x5B, 0, 0, 0, 0, 0, 0})},
                    "Cannot connect to SOCKS4 proxy: rejected or failed"},
        RefusalCase{"socks4 identd", ProxyKind::Socks4, {bytes({0, 0x5D})},
                    "Cannot connect to SOCKS4 proxy: identd response != username"},
        RefusalCase{"socks5 wants a password", ProxyKind::Socks5, {bytes({5, 2})},
                    "Cannot use SOCKS proxy, server wants type 2 authentication."},
        RefusalCase{"socks5 refused", ProxyKind::Socks5, {bytes({5, 0}), bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})},
                    "Cannot use SOCKS proxy, server failed: Connection refused"},
        RefusalCase{"not socks5", ProxyKind::Socks5, {bytes({5, 0}), bytes({4, 0})},
                    "This is not a SOCKS version 5 proxy."},
        RefusalCase{"socks5 odd address type", ProxyKind::Socks5, {bytes({5, 0}), bytes({5, 0, 0, 7})},
                    "Unknown SOCKS err: 7"},
        RefusalCase{"http forbidden", ProxyKind::Http, {"HTTP/1.0 403 Forbidden\r\n\r\n"},
                    "HTTP proxy session failed."},
        RefusalCase{"http garbage", ProxyKind::Http, {"garbage\r\n"}, "Invalid response from HTTP proxy."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "socks4
        // rejected" becomes "socks4_rejected".
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(ProxyHandshakeTest, ShortReplyThenCloseFails) {
    connectToProxy();
    ProxyHandshake handshake(ProxyKind::Socks4, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    proxyReads(13);
    proxyWrites(bytes({0, 0x5A, 0}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyCloses();
    // The close makes the client readable with nothing to read. With three of eight bytes
    // received, that has to end the wait as a failure.
    EXPECT_EQ(readable(handshake), ProxyProgress::Failed);
    EXPECT_EQ(m_lines, std::vector<std::string>{"The proxy closed the connection."});
}

// Flags are cleared one at a time to show the precedence SOCKS5, SOCKS4, HTTP. With the switch on
// and no kind left the result is empty, which is distinct from Direct, the answer when the switch
// is off.
TEST(ProxyKindChoice, Socks5WinsAndTheSwitchRulesAll) {
    ProxySettings settings;
    settings.socks4 = settings.socks5 = settings.http = true;
    EXPECT_EQ(chooseProxyKind(settings), ProxyKind::Direct);  // the switch is off
    settings.enabled = true;
    EXPECT_EQ(chooseProxyKind(settings), ProxyKind::Socks5);
    settings.socks5 = false;
    EXPECT_EQ(chooseProxyKind(settings), ProxyKind::Socks4);
    settings.socks4 = false;
    EXPECT_EQ(chooseProxyKind(settings), ProxyKind::Http);
    settings.http = false;
    EXPECT_FALSE(chooseProxyKind(settings).has_value());
}

TEST_F(ProxyHandshakeTest, ProxyConnectGoesStraightToTheServerWhenTheSwitchIsOff) {
    Listener server;
    // Every proxy kind is enabled and the address points at the fake proxy, so only the switch in
    // the first field can send the connection to `server` instead.
    ProxySettings settings{false, true, true, true, "127.0.0.1", std::to_string(m_listener.port())};
    // Starts as something other than Direct, so the check below proves that proxyConnect wrote it.
    ProxyKind kind = ProxyKind::Socks5;
    int started = proxyConnect(settings, m_client, kLoopback, server.port(), kind, m_print);
    EXPECT_TRUE(started == 0 || WSAGetLastError() == WSAEWOULDBLOCK);
    EXPECT_EQ(kind, ProxyKind::Direct);
    SOCKET accepted = server.acceptOne();
    EXPECT_NE(accepted, INVALID_SOCKET);
    closesocket(accepted);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(ProxyHandshakeTest, ProxyConnectRefusesAProxyItCannotUse) {
    struct Case {
        ProxySettings settings;
        const char* line;
    } cases[] = {
        {{true, false, false, false, "127.0.0.1", "1080"}, "The proxy is switched on, but no proxy type is chosen."},
        {{true, true, false, false, "0", "1080"}, "No proxy host is set."},
        {{true, false, false, true, "", "1080"}, "No proxy host is set."},
        {{true, false, true, false, "127.0.0.1", "80x"}, "Invalid proxy port: 80x"},
    };
    for (const Case& c : cases) {
        // Keeps the exact comparison below to the lines of this case alone.
        m_lines.clear();
        ProxyKind kind = ProxyKind::Direct;
        EXPECT_EQ(proxyConnect(c.settings, m_client, kTarget, kTargetPort, kind, m_print), -1);
        // After a failed return, WSAEWOULDBLOCK would mean a connection in progress, so a refusal
        // must leave some other error behind.
        EXPECT_NE(WSAGetLastError(), WSAEWOULDBLOCK);
        EXPECT_EQ(m_lines, std::vector<std::string>{c.line});
    }
}
