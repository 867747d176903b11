// Family 0x0003: buddies arriving and departing reach the buddy list and the
// console; idleness, away, ICQ statuses and alerts.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "handlers.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// A user-information block for `name` with the class, idle minutes and,
// when given, an ICQ status.
std::string arrival(const std::string& name, uint16_t userClass, uint16_t idle = 0, int64_t icqStatus = -1) {
    ByteWriter writer;
    // The number after the zero warning level is the count of TLVs that follow, so it must grow to
    // 4 when the ICQ status is appended.
    writer.putShortText(name).putU16(0).putU16(icqStatus < 0 ? 3 : 4);
    // The idle TLV is written even for 0 minutes, so the default block says "not idle" outright
    // instead of leaving it out.
    writer.putTlvU16(1, userClass).putTlvU32(3, 1000000000).putTlvU16(4, idle);
    if (icqStatus >= 0) writer.putTlvU32(6, static_cast<uint32_t>(icqStatus));
    return writer.bytes();
}

}  // namespace

class Presence : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // Both buddies are known before a test makes its session, so that the session starts out
        // watching them. There is one for each medium, because an AIM login and an ICQ login are
        // tested with their own kind.
        m_core->addKnownBuddy(OscarCore::Guard(*m_core), "pal", "Pal", "1:pal:Pal", MEDIUM_AIM);
        m_core->addKnownBuddy(OscarCore::Guard(*m_core), "1001", "Friend", "1:1001:Friend", MEDIUM_ICQ);
    }
    // Buddy events in the order they were routed, over all sessions since the sink was last
    // cleared. Menu items are left out so that a test can compare the whole sequence of state
    // changes.
    std::vector<int64_t> buddyEvents() {
        std::vector<int64_t> events;
        for (const Routed& routed : m_sink.all())
            if (routed.target == "buddy" && routed.event != BUDDY_ITEM_MENU) events.push_back(routed.event);
        return events;
    }
    void arrive(Session& session, Connection& bos, const std::string& block) { feedSnac(session, bos, 3, 0x0B, block); }
};

TEST_F(Presence, ArrivalAndDepartureReachTheBuddyListAndConsole) {
    Session& session = makeSession("me");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // The name differs from the known "pal" in case and blanks and must still find that buddy; the
    // events then carry the stored key and display name.
    arrive(session, bos, arrival("P A L", 0x10));
    auto events = m_sink.of("buddy", BUDDY_SIGNED_ON);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values, (std::vector<int64_t>{session.cid, MEDIUM_AIM, BUDDY_SIGNED_ON, 0}));
    EXPECT_EQ(events[0].texts, (std::vector<std::string>{"1:pal:Pal", "AIM - me"}));
    EXPECT_TRUE(m_sink.hasLine("\"Pal\" signed on at "));

    arrive(session, bos, arrival("pal", 0x10));  // no change: nothing new
    // A departure is a name, a warning level and a TLV count of 0. The second one finds the buddy
    // offline already and must add no event.
    feedSnac(session, bos, 3, 0x0C, fromHex("03 70616c 0000 0000"));
    feedSnac(session, bos, 3, 0x0C, fromHex("03 70616c 0000 0000"));  // already offline
    EXPECT_EQ(buddyEvents(), (std::vector<int64_t>{BUDDY_SIGNED_ON, BUDDY_SIGNED_OFF}));
    EXPECT_TRUE(m_sink.hasLine("\"Pal\" signed off at "));
}

TEST_F(Presence, AwayAndBackFollowTheUserClass) {
    Session& session = makeSession("me");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // Class 0x30 is 0x10 with the away bit 0x20 set. Arriving this way gives a sign-on and an away
    // event but one combined console line; the later blocks only toggle the bit, so they give back
    // and away without another sign-on.
    arrive(session, bos, arrival("pal", 0x30));
    arrive(session, bos, arrival("pal", 0x10));
    arrive(session, bos, arrival("pal", 0x30));
    EXPECT_EQ(buddyEvents(), (std::vector<int64_t>{BUDDY_SIGNED_ON, BUDDY_AWAY, BUDDY_BACK, BUDDY_AWAY}));
    EXPECT_TRUE(m_sink.hasLine("\" signed on at "));
    EXPECT_TRUE(m_sink.hasLine(" and is currently away."));
    EXPECT_TRUE(m_sink.hasLine("\"Pal\" returned at "));
    EXPECT_TRUE(m_sink.hasLine("\"Pal\" went away at "));
}

TEST_F(Presence, IdleIsJudgedAgainstTheOwnIdleTimeWithAlerts) {
    // The alert is entered in capitals and must still match "pal". Its flags leave out going idle,
    // which is why only two alerts are expected below although the buddy also goes idle.
    m_settings.alerts.newBuddyAlert("PAL")->flags = medium::ALERT_BACK_FROM_IDLE | medium::ALERT_SIGNS_ON;
    Session& session = makeSession("me");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // 20 minutes count as idle and 3 minutes as active again, although the second block still
    // reports some idle time: the value is compared with a threshold, not with 0.
    arrive(session, bos, arrival("pal", 0x10, 20));
    arrive(session, bos, arrival("pal", 0x10, 3));
    // Each idle change reaches the buddy list as three events, so a change to how they are sent
    // shows up here.
    EXPECT_EQ(buddyEvents(), (std::vector<int64_t>{BUDDY_SIGNED_ON, BUDDY_IDLE, BUDDY_IDLE, BUDDY_IDLE, BUDDY_NOT_IDLE,
                                                   BUDDY_NOT_IDLE, BUDDY_NOT_IDLE}));
    EXPECT_EQ(m_sink.of("buddy", BUDDY_IDLE)[0].values[3], 1);
    // The three idle events come with just one console line.
    EXPECT_EQ(m_sink.countLines("\"Pal\" went idle at "), 1u);
    EXPECT_TRUE(m_sink.hasLine("\"Pal\" returned from an idle state at "));
    auto alerts = m_sink.of("connect", CONNECT_SELF_EVENT);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].values, (std::vector<int64_t>{10, session.cid, medium::ALERT_SIGNS_ON}));
    EXPECT_EQ(alerts[0].texts[0], "Pal");
    EXPECT_EQ(alerts[1].values[2], medium::ALERT_BACK_FROM_IDLE);
}

TEST_F(Presence, IcqStatusesMapToAwayAndBack) {
    // With the status display on, 0x1234 is cut to its low byte and reported as unknown status
    // 0x34, with no away event. With the display off, the same status simply counts as away.
    struct Case {
        uint32_t status;
        int32_t showStatus;
        std::vector<int64_t> events;  // after the sign-on event
        const char* line;
    } cases[] = {
        {1, 1, {BUDDY_AWAY}, "\"Friend\" changed status at "},
        {0x1234, 1, {}, "\"Friend\" has changed status, is now unknown status 0x00000034"},
        {0x1234, 0, {BUDDY_AWAY}, nullptr},
        {0x10020, 1, {}, nullptr},  // free for chat: back, but it never left
    };
    for (const Case& c : cases) {
        // Each case starts with an empty sink and a new session, so the buddy signs on afresh and
        // earlier events cannot mix in.
        m_sink.clear();
        m_settings.prefs.setPrefInt(IM_BUDDY_STATUS, c.showStatus);
        Session& session = makeSession("1000");
        SOCKET peer;
        Connection& bos = addConnection(session, KIND_BOS, peer);
        arrive(session, bos, arrival("1001", 0, 0, c.status));
        std::vector<int64_t> expected = {BUDDY_SIGNED_ON};
        // The back event follows the sign-on directly, even though this buddy was not away before.
        if (c.status == 0x10020) expected.push_back(BUDDY_BACK);
        expected.insert(expected.end(), c.events.begin(), c.events.end());
        EXPECT_EQ(buddyEvents(), expected) << c.status;
        if (c.line) {
            EXPECT_TRUE(m_sink.hasLine(c.line)) << c.line;
        }
    }
}

TEST_F(Presence, StrangersAndCutBlocksAreIgnored) {
    Session& session = makeSession("me");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // This block is well formed, so only the unknown name can be the reason for ignoring it.
    arrive(session, bos, arrival("stranger", 0x10));
    // The length byte promises 9 characters but 3 follow. Both the arrival and the departure
    // reader must drop such a block without an event.
    feedSnac(session, bos, 3, 0x0B, fromHex("09 70616c"));
    feedSnac(session, bos, 3, 0x0C, fromHex("09 70616c"));
    EXPECT_TRUE(buddyEvents().empty());
}

TEST_F(Presence, SingleAddsStripBlanksAndRemovesKeepThem) {
    Session& session = makeSession("me");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    {
        OscarCore::Guard guard(*m_core);
        // The add goes out as "NewPal" with length 6. The next name differs only in case and
        // blanks, so it counts as the same buddy and gives a console line instead of a frame.
        addBuddyToSession(*m_core, session, bos, "New Pal", "New Pal", "1:New Pal:New Pal");
        addBuddyToSession(*m_core, session, bos, "newpal", "x", "x");
        // The removal sends the name with its blank, hence length 7 below. Removing a name that is
        // not on the list gives just a console line.
        removeBuddyFromSession(*m_core, session, bos, "New Pal");
        removeBuddyFromSession(*m_core, session, bos, "nobody");
    }
    auto frames = readPeerFrames(peer, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].body(), std::string("\x06NewPal"));
    EXPECT_EQ(frames[1].subtype(), 5);
    EXPECT_EQ(frames[1].body(), std::string("\x07New Pal"));
    EXPECT_TRUE(m_sink.hasLine("Buddy \"newpal\" already exists.\n"));
    EXPECT_TRUE(m_sink.hasLine("Buddy \"nobody\" is not on our list.\n"));
}
