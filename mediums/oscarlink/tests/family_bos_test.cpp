// Family 0x0009: the five privacy modes as permit and deny lists.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "handlers.h"

using namespace oscar;
using namespace oscar::testing;

class Privacy : public CoreFixture {};

TEST_F(Privacy, ModesBecomePermitAndDenyLists) {
    m_core->addKnownBuddy(OscarCore::Guard(*m_core), "pal one", "Pal", "k", MEDIUM_AIM);
    // Modes 1 and 5 go out on subtype 7, the deny list, and modes 2, 3 and 4 on subtype 5, the
    // permit list. An empty list in mode 3 or 5 still sends a frame with an empty body, while the
    // unknown mode 9 sends none.
    struct Case {
        int32_t mode;
        const char* allow;  // '&'-joined as the profile's list
        uint16_t subtype;   // 0: nothing sent
        // Length-prefixed names. It is compared as a C string, so a case cannot hold a zero byte.
        const char* body;
    } cases[] = {
        {1, "", 7, "\x02me"},
        {2, "", 5, "\x07pal one"},
        {3, "", 5, ""},
        {3, "a&b&c", 5, "\x01" "c\x01" "b\x01" "a"},
        {3, "x&y", 5, "\x01y\x01x"},
        {4, "", 5, "\x02me"},
        {5, "", 7, ""},
        {9, "", 0, ""},
    };
    for (const Case& c : cases) {
        // The blank must not reach the wire: modes 1 and 4 expect "me" with length 2.
        Session& session = makeSession("m e");
        SOCKET peer;
        addConnection(session, KIND_BOS, peer);
        session.profile->allowList.clear();
        std::string names = c.allow;
        // An empty string is ruled out first, since start 0 would pass the size test and add an
        // empty name. The last name ends at names.size(), which puts start one past it and ends
        // the loop.
        for (size_t start = 0; !names.empty() && start <= names.size();) {
            size_t end = std::min(names.find('&', start), names.size());
            // Added in reading order but expected in reverse: "a&b&c" goes out as c, b, a.
            session.profile->allowList.addStringItem(names.substr(start, end - start));
            start = end + 1;
        }
        {
            OscarCore::Guard guard(*m_core);
            sendPrivacyMode(*m_core, session, c.mode);
        }
        // The case that expects silence has to sit out its wait, so it gets a shorter one.
        auto frames = readPeerFrames(peer, 1, c.subtype ? 0.3 : 0.1);
        if (c.subtype == 0) {
            EXPECT_TRUE(frames.empty()) << c.mode;
            continue;
        }
        ASSERT_EQ(frames.size(), 1u) << c.mode;
        EXPECT_EQ(frames[0].family(), 9);
        EXPECT_EQ(frames[0].subtype(), c.subtype) << c.mode;
        EXPECT_EQ(frames[0].requestId(), 0u);
        EXPECT_EQ(frames[0].body(), std::string(c.body)) << c.mode;
    }
}

TEST_F(Privacy, NamesSplitAtAmpersandsAndNothingGoesWithoutBos) {
    Session& session = makeSession("me");
    {
        OscarCore::Guard guard(*m_core);
        sendPrivacyMode(*m_core, session, 1);  // no BOS connection yet
    }
    EXPECT_TRUE(readPeerFrames(m_loginPeer, 1, 0.1).empty());
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    {
        OscarCore::Guard guard(*m_core);
        // The empty name between the ampersands is dropped, and a list of nothing but empty names
        // sends no frame, so two calls yield one frame.
        sendPrivacyList(*m_core, session, bos, 5, std::string("tom&&jerry"));
        sendPrivacyList(*m_core, session, bos, 5, std::string("&&"));
    }
    auto frames = readPeerFrames(peer, 2, 0.2);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body(), std::string("\x03tom\x05jerry"));
}

TEST_F(Privacy, RightsLineShowsZeroForAMissingLimit) {
    Session& session = makeSession("me");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // Only type 2 is present, with 0x00a0, which is 160; the absent type 1 must read as 0.
    feedSnac(session, bos, 9, 3, fromHex("0002 0002 00a0"));
    EXPECT_TRUE(m_sink.hasLine("BOS rights: 0 max on permit list, 160 max on deny list.\n"));
}
