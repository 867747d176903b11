// Proxy handshakes against fake SOCKS4, SOCKS5 and HTTP proxies on loopback:
// the test plays the proxy on the accepted socket and decides when each piece
// of a reply arrives.
#include "proxy_handshake.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace medium;

namespace {

constexpr uint32_t kTarget = 0x7F000001;  // 127.0.0.1
constexpr uint16_t kTargetPort = 5190;

// The client end, non-blocking as the network loop keeps it.
class SocketChannel : public ByteChannel {
public:
    explicit SocketChannel(int fd) : m_fd(fd) {}
    long send(const void* data, size_t size) override { return record(::send(m_fd, data, size, MSG_NOSIGNAL)); }
    long receive(void* buffer, size_t size) override { return record(::recv(m_fd, buffer, size, 0)); }
    int lastError() const override { return m_error; }
    bool wouldBlock() const override { return m_error == EAGAIN || m_error == EWOULDBLOCK; }
    std::string lastErrorText() const override { return strerror(m_error); }

private:
    long record(ssize_t result) {
        m_error = result < 0 ? errno : 0;
        return static_cast<long>(result);
    }
    int m_fd;
    int m_error = 0;
};

class ProxyHandshakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_client = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        m_proxy = accept(listener, nullptr, nullptr);
        close(listener);
        ASSERT_GE(m_proxy, 0);
        fcntl(m_client, F_SETFL, fcntl(m_client, F_GETFL) | O_NONBLOCK);
        m_channel = std::make_unique<SocketChannel>(m_client);
    }
    void TearDown() override {
        close(m_client);
        if (m_proxy >= 0) close(m_proxy);
    }

    // What the proxy receives: exactly `size` bytes, or fewer if none come.
    std::string proxyReads(size_t size) {
        std::string got;
        while (got.size() < size) {
            pollfd ready{m_proxy, POLLIN, 0};
            if (poll(&ready, 1, 2000) != 1) break;
            char buffer[256];
            ssize_t n = recv(m_proxy, buffer, std::min(sizeof buffer, size - got.size()), 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // The proxy writes one piece; the test waits until the client can read it.
    void proxyWrites(const std::string& bytes) {
        ASSERT_EQ(send(m_proxy, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        waitReadable();
    }
    bool proxyHasMore() {
        pollfd ready{m_proxy, POLLIN, 0};
        return poll(&ready, 1, 0) == 1;
    }
    void proxyCloses() {
        close(m_proxy);
        m_proxy = -1;
        waitReadable();
    }
    void waitReadable() {
        pollfd ready{m_client, POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 2000), 1);
    }
    ProxyProgress readable(ProxyHandshake& handshake) { return handshake.onReadable(*m_channel, m_print); }
    // What stays in the socket after the handshake: the server's stream.
    std::string clientLeftover() {
        char buffer[64];
        ssize_t n = recv(m_client, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

    int m_client = -1;
    int m_proxy = -1;
    std::unique_ptr<SocketChannel> m_channel;
    std::vector<std::string> m_lines;
    ProxyPrinter m_print = [this](const std::string& line) { m_lines.push_back(line); };
};

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

}  // namespace

TEST_F(ProxyHandshakeTest, Socks4ReplySplitAcrossWritesIsReadToItsEnd) {
    ProxyHandshake handshake(ProxyKind::Socks4, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    EXPECT_EQ(proxyReads(13), bytes({4, 1, 0x14, 0x46, 127, 0, 0, 1, 't', 'e', 's', 't', 0}));
    EXPECT_EQ(handshake.step(), PROXY_STEP_AWAIT_REPLY);

    proxyWrites(bytes({0, 0x5A, 0}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyWrites(bytes({0, 0, 0, 0, 0}) + "*");  // the rest, and the server's first byte
    EXPECT_EQ(readable(handshake), ProxyProgress::Done);
    EXPECT_EQ(handshake.step(), PROXY_STEP_DONE);
    EXPECT_EQ(clientLeftover(), "*");
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(ProxyHandshakeTest, Socks5SendsConnectRightAfterTheMethodReply) {
    ProxyHandshake handshake(ProxyKind::Socks5, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    EXPECT_EQ(proxyReads(3), bytes({5, 1, 0}));
    EXPECT_FALSE(proxyHasMore());

    proxyWrites(bytes({5}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyWrites(bytes({0}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    EXPECT_EQ(handshake.step(), PROXY_STEP_AWAIT_CONNECT);
    EXPECT_EQ(proxyReads(10), bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x14, 0x46}));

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
    ProxyHandshake handshake(ProxyKind::Socks5, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    proxyReads(3);
    proxyWrites(bytes({5, 0}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyReads(10);
    proxyWrites(bytes({5, 0, 0, 3, 9}) + "proxy.lan" + bytes({0x1F, 0x90}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Done);
    EXPECT_EQ(m_lines, std::vector<std::string>{"SOCKS session successful, your address will be: proxy.lan:8080"});
}

TEST_F(ProxyHandshakeTest, HttpConnectKeepsWhatFollowsTheHeaders) {
    ProxyHandshake handshake(ProxyKind::Http, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    EXPECT_EQ(proxyReads(35), "CONNECT 127.0.0.1:5190 HTTP/1.0\r\n\r\n");

    proxyWrites("HTTP/1.0 200 Connection established\r\n");
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyWrites("Proxy-agent: fake\r\n\r\n*\x01");
    EXPECT_EQ(readable(handshake), ProxyProgress::Done);
    EXPECT_EQ(handshake.takeSurplus(), "*\x01");
    EXPECT_TRUE(m_lines.empty());
}

struct RefusalCase {
    const char* what;
    ProxyKind kind;
    std::vector<std::string> replies;  // one write each; the last one is judged
    const char* line;
};

class ProxyRefusals : public ProxyHandshakeTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ProxyRefusals, PrintTheProxysReasonAndFail) {
    const RefusalCase& c = GetParam();
    ProxyHandshake handshake(c.kind, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    ProxyProgress progress = ProxyProgress::Waiting;
    for (const std::string& reply : c.replies) {
        proxyWrites(reply);
        progress = readable(handshake);
    }
    EXPECT_EQ(progress, ProxyProgress::Failed);
    ASSERT_FALSE(m_lines.empty());
    EXPECT_EQ(m_lines.back(), c.line);
}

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
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(ProxyHandshakeTest, ShortReplyThenCloseFails) {
    ProxyHandshake handshake(ProxyKind::Socks4, kTarget, kTargetPort);
    ASSERT_TRUE(handshake.onConnected(*m_channel, m_print));
    proxyReads(13);
    proxyWrites(bytes({0, 0x5A, 0}));
    EXPECT_EQ(readable(handshake), ProxyProgress::Waiting);
    proxyCloses();
    EXPECT_EQ(readable(handshake), ProxyProgress::Failed);
    EXPECT_EQ(m_lines, std::vector<std::string>{"The proxy closed the connection."});
}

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
