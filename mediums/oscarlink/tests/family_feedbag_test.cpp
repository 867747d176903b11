// Family 0x0013: the server-side list becomes known buddies and buddy-list
// entries, over as many packets as the server splits it into.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "handlers.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// One list entry as it stands on the wire: name with a 16-bit length, group, item id, type, then
// data with its own 16-bit length. In these tests type 0 is a buddy and type 1 a group.
std::string item(const std::string& name, uint16_t group, uint16_t id, uint16_t type, const std::string& data = "") {
    ByteWriter writer;
    writer.putU16(static_cast<uint16_t>(name.size())).putBytes(name).putU16(group).putU16(id).putU16(type);
    writer.putU16(static_cast<uint16_t>(data.size())).putBytes(data);
    return writer.bytes();
}

// A whole roster packet: a zero byte, the item count, the items and the time stamp. The first
// packet also carries the nameless root group.
std::string rosterBody(const std::vector<std::string>& items, uint32_t stamp, bool first) {
    ByteWriter writer;
    // The count must include the root group, or the last item would be taken for the time stamp.
    writer.putU8(0).putU16(static_cast<uint16_t>(items.size() + (first ? 1 : 0)));
    if (first) writer.putBytes(item("", 0, 0, 1));
    for (const std::string& i : items) writer.putBytes(i);
    writer.putU32(stamp);
    return writer.bytes();
}

}  // namespace

class ServerList : public CoreFixture {};

TEST_F(ServerList, ARosterOverTwoPacketsAddsEveryBuddyAndActivatesOnce) {
    m_core->addKnownBuddy(OscarCore::Guard(*m_core), "Old Pal", "Old Pal", "1:Old Pal:Old Pal", MEDIUM_AIM);
    Session& session = makeSession("me");
    {
        OscarCore::Guard guard(*m_core);
        // The buddy stays known but is no longer watched by this session, so the roster has to
        // restore the watch without making a new buddy-list entry.
        m_core->removeSessionBuddy(session, m_core->findSessionBuddy(session, "oldpal"));
    }
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    std::string alert = fromHex("013d 0002 0005");  // signs on and back from away
    // The flag says that another packet follows, so this one must not trigger the activation yet;
    // the silence is checked right after it.
    feedSnac(session, bos, 0x13, 6,
             rosterBody({item("Friends", 1, 0, 1), item("alice", 1, 101, 0), item("oldpal", 1, 102, 0)}, 0x5F5E0FFF, true),
             0, kSnacFlagMoreFollows);
    EXPECT_TRUE(readPeerFrames(peer, 1, 0.1).empty());
    // Without the flag this packet ends the list. "skipme" has type 4, neither buddy nor group,
    // and must leave no entry.
    feedSnac(session, bos, 0x13, 6,
             rosterBody({item("Work", 2, 0, 1), item("bob", 2, 201, 0, alert), item("skipme", 2, 202, 4)}, 0x5F5E1000,
                        false));

    auto entries = m_sink.of("buddy", BUDDY_NEW_ENTRY);
    // Just alice and bob are new: "Old Pal" was known before, and its name matches "oldpal"
    // without regard to case and blanks.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].texts, (std::vector<std::string>{"Friends", "Imported", "1:alice:alice", "alice"}));
    EXPECT_EQ(entries[0].values[0], MEDIUM_AIM);
    EXPECT_EQ(entries[1].texts[0], "Work");
    ASSERT_NE(m_core->findKnownBuddy(OscarCore::Guard(*m_core), "bob"), nullptr);
    EXPECT_EQ(m_core->findKnownBuddy(OscarCore::Guard(*m_core), "bob")->medium, MEDIUM_AIM);
    EXPECT_NE(m_core->findSessionBuddy(session, "oldpal"), nullptr);  // known before, watched again
    EXPECT_EQ(m_core->findSessionBuddy(session, "alice")->ssiItemId, 101);
    // The alert value 5 from the item's data TLV becomes these two flags.
    EXPECT_EQ(m_settings.alerts.findBuddyAlert("bob")->flags, medium::ALERT_SIGNS_ON | medium::ALERT_BACK_FROM_AWAY);

    auto boxes = m_sink.of("connect", CONNECT_SELF_EVENT);
    // One notice for the whole list, not one for each packet.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].texts[1], "Server-side Buddies Notice");
    EXPECT_EQ(boxes[0].values[2], BOX_WARNING);
    // The last packet's stamp is the one kept.
    EXPECT_EQ(session.profile->ssiStamp, 0x5F5E1000u);
    // Every item counts, whatever its type: the root group and three items in the first packet,
    // then three in the second.
    EXPECT_EQ(session.profile->ssiCount, 7);
    auto frames = readPeerFrames(peer, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].subtype(), 7);
    // The activation uses the fixed request id 7, although it is the only frame this connection
    // has sent.
    EXPECT_EQ(frames[0].requestId(), 7u);
}

TEST_F(ServerList, ABuddyWithoutAGroupGoesUnderBuddiesAndCutItemsStopTheReading) {
    Session& session = makeSession("me");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // The full item is 15 bytes. The first 8 hold the length, the name and half of the group
    // number, and the 4 stamp bytes behind them cannot fill the 7 that are missing, so the reader
    // has to stop.
    std::string cut = item("carol", 1, 2, 0).substr(0, 8);
    // Dave is in group 0, whose only group item has an empty name, so the entry falls back to
    // "Buddies". Having been read before the cut, he is kept.
    feedSnac(session, bos, 0x13, 6, rosterBody({item("dave", 0, 1, 0), cut}, 0, true));
    auto entries = m_sink.of("buddy", BUDDY_NEW_ENTRY);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].texts[0], "Buddies");
    EXPECT_EQ(m_core->findKnownBuddy(OscarCore::Guard(*m_core), "carol"), nullptr);
}

TEST_F(ServerList, AnUnchangedListIsActivatedAndAnUnavailableOneReported) {
    Session& session = makeSession("me");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // A zero stamp and a zero count. The list still has to be activated when there is nothing to
    // read.
    feedSnac(session, bos, 0x13, 0x0F, fromHex("00000000 0000"));
    feedSnac(session, bos, 0x13, 0x01, "");
    auto frames = readPeerFrames(peer, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].subtype(), 7);
    auto boxes = m_sink.of("connect", CONNECT_SELF_EVENT);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].texts[1], "Buddy List Error");
    EXPECT_EQ(boxes[0].values[2], BOX_ERROR);
}
