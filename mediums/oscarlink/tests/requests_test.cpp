// What the GUI's requests put on the wire: the AIM location, directory and
// admin requests, and the ICQ meta requests with their sequences and the
// saved details pages.
#include <gtest/gtest.h>

#include "messaging_fixture.h"

using namespace oscar;
using namespace oscar::testing;

// Calls the request functions directly and compares the bytes that reach the other end of each
// connection with hex written out by hand. The first test turns whole frames into text through
// sent(), which puts family, subtype, flags and request id before the body. The second looks only
// at the body's inner block, whose numbers are little-endian. In both, the requests are made under
// the core's guard and the frames are read after it is released, in the order sent.
class Requests : public MessagingFixture {
protected:
    // The flags are big-endian in payload bytes 4 and 5, so 00 01 prints as f1; the casts keep a
    // byte above 7f from being sign-extended.
    std::string sent(const PeerFrame& frame) {
        // With 16-bit fields and a 32-bit id the head is at most 29 characters and a NUL, so
        // nothing is cut off.
        char head[32];
        snprintf(head, sizeof head, "%x,%x f%x id%u ", frame.family(), frame.subtype(),
                 (static_cast<uint8_t>(frame.payload[4]) << 8) | static_cast<uint8_t>(frame.payload[5]),
                 frame.requestId());
        return head + toHex(frame.body());
    }
};

TEST_F(Requests, AimInformationDirectoryAndAdmin) {
    Session& session = signOn("me");
    SOCKET directoryPeer, adminPeer;
    // Each service connection has its own peer socket, so its frames can be read apart from the
    // main connection's.
    Connection& directory = addConnection(session, KIND_DIRECTORY, directoryPeer);
    Connection& admin = addConnection(session, KIND_LOGIN, adminPeer);
    {
        OscarCore::Guard guard(*m_core);
        requestUserInfo(*m_core, session, *m_bos, "pal", 1);
        requestDirectoryInfo(*m_core, session, *m_bos, "pal");
        DirectoryTexts texts;
        texts.first = "Ann", texts.last = "Lee", texts.city = "Oslo";
        setDirectoryInfo(*m_core, session, *m_bos, texts, true);
        setInterests(*m_core, session, *m_bos, {"Chess", "Tennis"}, true);
        sendDirectorySearchByName(*m_core, session, directory, texts);
        sendDirectorySearchByInterest(*m_core, session, directory, "Chess");
        sendChangePassword(*m_core, session, admin, "old", "new");
        sendFormatScreenName(*m_core, session, admin, "M e");
    }
    std::vector<std::string> bos, service;
    for (const PeerFrame& frame : bosSnacs(4)) bos.push_back(sent(frame));
    for (const PeerFrame& frame : sentSnacs(directoryPeer, 2)) service.push_back(sent(frame));
    for (const PeerFrame& frame : sentSnacs(adminPeer, 2)) service.push_back(sent(frame));
    const std::string head = "001c000875732d6173636969000a00020001";  // "us-ascii", listed 1
    // Each text field is a two-byte type, a two-byte length and the characters: 0001 0003 416e6e
    // is type 1, length 3, "Ann". The first two requests take ids 1 and 2, while the updates go
    // out with id 0.
    EXPECT_EQ(bos, (std::vector<std::string>{
                       "2,5 f0 id1 0001" "03" "70616c",
                       "2,b f0 id2 03" "70616c",
                       "2,9 f0 id0 " + head + "00010003416e6e" "000200034c6565" "000800044f736c6f",
                       "2,f f0 id0 000a00020001" "000b00054368657373" "000b000654656e6e6973",
                   }));
    // The directory frames come first because they were collected first. The admin ids start again
    // at 1, and the password change puts the new password before the old one.
    EXPECT_EQ(service, (std::vector<std::string>{
                           "f,2 f0 id0 " + head + "00010003416e6e" "000200034c6565" "000800044f736c6f",
                           "f,2 f0 id0 " + head + "000b00054368657373",
                           "7,4 f1 id1 00020003" "6e6577" "00120003" "6f6c64",
                           "7,4 f1 id2 00010003" "4d2065",
                       }));
}

TEST_F(Requests, IcqMetaRequestsCarryTheNextFramesSequence) {
    Session& session = signOn("1000");
    {
        OscarCore::Guard guard(*m_core);
        // The block names the sequence after its own frame's: frame 100 carries 6500, which is
        // 101, and the fourth request, in frame 103, carries 6800, which is 104.
        m_bos->flapSequence = 100;  // this frame carries 100
        icqSearchByUin(*m_core, session, *m_bos, 1000);
        icqSetAuthorization(*m_core, session, *m_bos, true);
        icqWhitePagesSearch(*m_core, session, *m_bos, 3, {"chess"});
        IcqDetailPages pages;
        pages.more = IcqMorePage{"30", "Female", "", "1970", "6", "1"};
        icqSaveMyDetails(*m_core, session, *m_bos, pages);
    }
    std::vector<PeerFrame> frames = bosSnacs(4);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].sequence, 100);
    std::vector<std::string> blocks;
    // Dropping four bytes leaves the block at its own length: 0e00 is 14, for the 4+2+2+2+4 bytes
    // that follow. The next four, e8030000, are the signed-on number 1000.
    for (const PeerFrame& frame : frames) blocks.push_back(toHex(frame.body().substr(4)));
    const std::string one = "010000";  // an absent text: length 1 and a NUL
    // A text's length includes its NUL, so "chess" is 0600, five letters and 00. In the last
    // block, age "30" becomes 1e00 and year "1970" becomes b207.
    EXPECT_EQ(blocks, (std::vector<std::string>{
                          "0e00" "e8030000" "d007" "6500" "1f05" "e8030000",
                          "0e00" "e8030000" "d007" "6600" "2404" "00010000",
                          "4800" "e8030000" "d007" "6700" "3305" + one + one + one + one + "00000000" "0000" + one +
                              one + "0000" + one + one + one + "00" "0000" + one + "6700" "0600636865737300" "0000" +
                              one + "0000" + one + "00",
                          "1600" "e8030000" "d007" "6800" "fd03" "1e00" "01" "0000" "b207" "06" "01" "000000",
                      }));
    OscarCore::Guard guard(*m_core);
    // Saving also fills the session's profile, which keeps the texts as given and not the numbers
    // sent.
    EXPECT_EQ(session.profile->gender.value_or(""), "Female");
    EXPECT_EQ(session.profile->year.value_or(""), "1970");
}
