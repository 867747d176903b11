// Drives the medium's handlers without the network loop: a session whose
// connections are loopback sockets the test reads back, frames fed straight
// to the dispatcher, and the routed events recorded.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core.h"
#include "recording_sink.h"

namespace oscar::testing {

// "0001 02ff" → the bytes 00 01 02 FF; blanks are ignored.
std::string fromHex(std::string_view hex);
std::string toHex(std::string_view bytes);

// A frame as the peer received it, read without the medium's own codec.
struct PeerFrame {
    uint8_t channel = 0;
    uint16_t sequence = 0;
    std::string payload;
    uint16_t family() const;
    uint16_t subtype() const;
    uint32_t requestId() const;
    std::string body() const { return payload.size() >= 10 ? payload.substr(10) : std::string(); }
};

// A loopback listener; each accepted socket is a peer the medium talks to.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    uint16_t port() const { return m_port; }
    // Connects `client` to the listener and gives its accepted peer.
    SOCKET connectClient(medium::NetConnection& client);
    SOCKET accept();

private:
    SOCKET m_socket;
    uint16_t m_port = 0;
};

// Frames arriving on `peer` within `seconds` (stops early once `count`
// frames are in, when count is not 0).
std::vector<PeerFrame> readPeerFrames(SOCKET peer, size_t count = 0, double seconds = 0.3);
void sendPeerBytes(SOCKET peer, std::string_view bytes);

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A session whose login connection is connected to a peer.
    Session& makeSession(const char* login = "me");
    // A connected BOS (or other kind of) connection; its peer is `peer`.
    Connection& addConnection(Session& session, uint16_t kind, SOCKET& peer);
    // A channel-2 payload: SNAC header and body.
    static std::string snac(uint16_t family, uint16_t subtype, std::string_view body, uint32_t requestId = 0,
                            uint16_t flags = 0);
    void feed(Session& session, Connection& connection, uint8_t channel, std::string_view payload);
    void feedSnac(Session& session, Connection& connection, uint16_t family, uint16_t subtype,
                  std::string_view body, uint32_t requestId = 0, uint16_t flags = 0);
    std::vector<PeerFrame> sentSnacs(SOCKET peer, size_t count = 0);

    OscarSettings m_settings;
    RecordingSink m_sink;
    std::unique_ptr<OscarCore> m_core;
    LoopbackListener m_listener;
    SOCKET m_loginPeer = INVALID_SOCKET;
    std::vector<SOCKET> m_peers;
};

}  // namespace oscar::testing
