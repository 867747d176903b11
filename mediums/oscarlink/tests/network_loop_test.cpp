// The loop's timed work, one cycle at a time on the virtual clock:
// keep-alives once the rate information came, and the AIM idle report on
// whole minutes of inactivity, once per minute.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "testapi/clock.h"

using namespace oscar;
using namespace oscar::testing;

class NetworkLoop : public CoreFixture {
protected:
    void SetUp() override {
        testapi::useVirtualClock(0, 1000000000);
        CoreFixture::SetUp();
    }
    void TearDown() override {
        CoreFixture::TearDown();
        testapi::useRealClock();
    }
    // What the BOS peer got during one cycle: channel-5 frames as "keep-alive",
    // SNACs as "family,subtype body".
    std::vector<std::string> cycle(SOCKET peer) {
        m_core->runCycle(0);
        std::vector<std::string> out;
        for (const PeerFrame& frame : readPeerFrames(peer, 0, 0.05)) {
            if (frame.channel == FLAP_KEEPALIVE) {
                out.push_back("keep-alive");
            } else {
                char head[32];
                snprintf(head, sizeof head, "%x,%x ", frame.family(), frame.subtype());
                out.push_back(head + toHex(frame.body()));
            }
        }
        return out;
    }
};

TEST_F(NetworkLoop, KeepAlivesAndIdleReportsFollowTheClock) {
    Session& session = makeSession("me");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    bos.ready = 1;
    bos.keepAliveStamp = tvTime(nullptr);

    testapi::advanceClock(59 * 1000);
    EXPECT_TRUE(cycle(peer).empty());
    testapi::advanceClock(1000);
    EXPECT_EQ(cycle(peer), (std::vector<std::string>{"keep-alive"}));
    EXPECT_TRUE(cycle(peer).empty());

    testapi::advanceClock((15 * 60 - 60) * 1000);  // 15 minutes without activity
    EXPECT_EQ(cycle(peer), (std::vector<std::string>{"keep-alive", "1,11 00000384"}));
    EXPECT_EQ(session.idleReported, 1);
    EXPECT_TRUE(cycle(peer).empty());  // the same second reports once
    testapi::advanceClock(30 * 1000);
    EXPECT_TRUE(cycle(peer).empty());  // not a whole minute
    testapi::advanceClock(30 * 1000);
    EXPECT_EQ(cycle(peer), (std::vector<std::string>{"keep-alive", "1,11 000003c0"}));
}

TEST_F(NetworkLoop, IcqSessionsAndUnreadyConnectionsReportNoIdleness) {
    Session& icq = makeSession("1000");
    SOCKET peer;
    Connection& bos = addConnection(icq, KIND_BOS, peer);
    bos.ready = 1;
    testapi::advanceClock(20 * 60 * 1000);
    EXPECT_TRUE(cycle(peer).empty());  // no rate information yet: no keep-alive either
    bos.ready = 0;
    icq.isIcq = 0;
    EXPECT_TRUE(cycle(peer).empty());
}
