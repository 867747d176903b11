// Families 0x0002, 0x000F and 0x0007: profiles and away messages into Buddy
// Info, directory entries and search results into their dialogs, the
// interests and their menu, and the admin service's answers.
#include <gtest/gtest.h>

#include "messaging_fixture.h"
#include "testapi/clock.h"
#include "winuser.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// A user block for `name`: class, online since, idle minutes.
std::string userBlock(const std::string& name, uint16_t userClass, uint32_t onlineSince, uint16_t idle) {
    // The 3 is the number of fields in the next statement and has to change with them. Fields a
    // test appends after the block, such as a profile, stay outside that count. The 250 counts
    // tenths of a percent, which the dialog shows as "25%".
    ByteWriter writer;
    writer.putShortText(name).putU16(250).putU16(3);
    writer.putTlvU16(1, userClass).putTlvU32(3, onlineSince).putTlvU16(4, idle);
    return writer.bytes();
}

// Puts the number of fields before the fields themselves, so records can be joined end to end and
// still be told apart. For example, {{0x44, "odd"}} gives 0001 0044 0003 6f6464.
std::string record(std::initializer_list<std::pair<uint16_t, std::string>> tlvs) {
    ByteWriter writer;
    writer.putU16(static_cast<uint16_t>(tlvs.size()));
    for (const auto& [type, value] : tlvs) writer.putTlv(type, value);
    return writer.bytes();
}

}  // namespace

// Each test starts signed on as "me", the name that %n in a profile turns into, and feeds server
// answers straight into a connection instead of waiting for a real server.
class AimInfo : public MessagingFixture {
protected:
    void SetUp() override {
        MessagingFixture::SetUp();
        signOn("me");
    }
    void TearDown() override {
        // The clock is shared by the whole process, so a virtual time left in place would carry
        // over into the next test. It goes back before the base fixture shuts down.
        testapi::useRealClock();
        MessagingFixture::TearDown();
    }
};

TEST_F(AimInfo, AProfileOfAnAwayUserIsFollowedByItsAwayMessage) {
    testapi::useVirtualClock(0, 1000000000 + 3725);  // online for 1 hour 2 minutes
    FakeDialog info({CTL_INFO_NAME, CTL_INFO_ONLINE_TIME, CTL_INFO_WARNING, CTL_INFO_STATUS, CTL_INFO_PROFILE});
    {
        // The inner block releases the guard before any answer is fed, so the handlers run without
        // the test holding the core.
        OscarCore::Guard guard(*m_core);
        m_core->dialogs().buddyInfo = info.handle();
    }
    ByteWriter profile;
    // The markup and the %n show that the text is converted before display: the tags go and %n
    // becomes the reader's own name.
    profile.putTlv(1, "text/x-aolrtf").putTlv(2, "<b>Hi</b>, I am %n");
    // Class 0x30 makes the medium ask for the away message as well, while 0x10, used for bob
    // below, is shown as not away. The one request expected is 0003, then the name with its
    // length: 03 and "pal".
    feedSnac(*m_session, *m_bos, 2, 6, userBlock("pal", 0x30, 1000000000, 0) + profile.bytes());
    std::vector<PeerFrame> sent = bosSnacs(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].family(), 2);
    EXPECT_EQ(sent[0].subtype(), 5);
    EXPECT_EQ(toHex(sent[0].body()), toHex(fromHex("0003 03 70616c")));
    EXPECT_EQ(info.text(CTL_INFO_PROFILE), "Hi, I am me");
    EXPECT_EQ(info.text(CTL_INFO_WARNING), "25%");
    // 3725 seconds are 3600 + 120 + 5; the 5 left over are dropped, not rounded.
    EXPECT_EQ(info.text(CTL_INFO_ONLINE_TIME), "1 hours, 2 minutes.");
    // The class already says away, but the status changes only once the away message itself
    // arrives.
    EXPECT_EQ(info.text(CTL_INFO_STATUS), "Active");

    ByteWriter away;
    away.putTlv(3, "text/x-aolrtf").putTlv(4, "Out to lunch");
    // The idle time is now 60 minutes, yet the status must read "Away": away wins over idle. This
    // answer has no profile, so the profile part of the text must have been kept from the first
    // one.
    feedSnac(*m_session, *m_bos, 2, 6, userBlock("pal", 0x30, 1000000000, 60) + away.bytes());
    EXPECT_EQ(info.text(CTL_INFO_STATUS), "Away");
    EXPECT_EQ(info.text(CTL_INFO_PROFILE), "Away Message: Out to lunch\r\n\r\nProfile: Hi, I am me");
    char title[64];
    GetWindowText(info.handle(), title, sizeof title);
    EXPECT_STREQ(title, "Buddy Info: pal");

    // An empty profile for another user must replace everything shown for pal, the away message
    // included. With class 0x10 the 60 idle minutes do show, as 1 hour and 0 minutes.
    ByteWriter none;
    none.putTlv(1, "text/x-aolrtf").putTlv(2, "");
    feedSnac(*m_session, *m_bos, 2, 6, userBlock("bob", 0x10, 1000000000, 60) + none.bytes());
    EXPECT_EQ(info.text(CTL_INFO_STATUS), "Idle: 1 hours, 0 minutes.");
    EXPECT_EQ(info.text(CTL_INFO_PROFILE), "No Profile");
    // The error answer below holds only a code and no name, so the name for the message to quote
    // is put into the dialog first.
    SetDlgItemText(info.handle(), CTL_INFO_NAME, "bob");
    feedSnac(*m_session, *m_bos, 2, 1, fromHex("0004"));
    EXPECT_EQ(info.text(CTL_INFO_PROFILE), "Buddy info for bob not available.");
    EXPECT_EQ(info.text(CTL_INFO_STATUS), "");
}

TEST_F(AimInfo, ADirectoryEntryShowsTheFieldsItKnows) {
    FakeDialog directory({CTL_DIRECTORY_TEXT});
    {
        OscarCore::Guard guard(*m_core);
        m_core->dialogs().directoryInfo = directory.handle();
    }
    ByteWriter entry;
    // The second number counts the three fields. Field 6 is sent but has no line in the expected
    // text, which proves that fields without a label are skipped without disturbing the one after
    // them.
    entry.putU16(1).putU16(3).putTlv(1, "Ann").putTlv(6, "us").putTlv(8, "Oslo");
    feedSnac(*m_session, *m_bos, 2, 0x0C, entry.bytes());
    EXPECT_EQ(directory.text(CTL_DIRECTORY_TEXT), "First Name: Ann\r\nCity: Oslo\r\n");
    // A field count of zero is a valid answer meaning there is no entry, and it replaces the text
    // of the previous one.
    feedSnac(*m_session, *m_bos, 2, 0x0C, fromHex("0001 0000"));
    EXPECT_EQ(directory.text(CTL_DIRECTORY_TEXT), "No Directory Entry Filed");
}

TEST_F(AimInfo, SearchRepliesAddUpInTheResultsDialog) {
    SOCKET directoryPeer;
    Connection& directory = addConnection(*m_session, KIND_DIRECTORY, directoryPeer);
    FakeDialog results({CTL_RESULTS_LIST, CTL_RESULTS_COUNT, CTL_RESULTS_LINE});
    // No control of this dialog is read. Its handle alone, registered under AIM_SEARCH_NAME, tells
    // the medium which kind of search the results belong to.
    FakeDialog byName({});
    {
        OscarCore::Guard guard(*m_core);
        m_core->dialogs().aimSearch[AIM_SEARCH_NAME] = byName.handle();
    }
    // Plays the GUI's part: when the medium asks for a results dialog, the handle is registered
    // during delivery, so the rows have somewhere to go. The second reply must find it there and
    // not ask again, hence the single event expected below.
    m_sink.onDelivery([&](const Routed& routed) {
        if (routed.event != CONNECT_SELF_EVENT) return;
        OscarCore::Guard guard(*m_core);
        m_core->dialogs().aimResults = results.handle();
    });
    // Builds one reply holding `count` records. The fields are out of display order and include 3
    // and 0x23, which must neither appear in a row nor be reported as unknown.
    auto reply = [&](int count, const std::string& prefix) {
        std::string records;
        for (int i = 0; i < count; ++i)
            records += record({{9, prefix + std::to_string(i)}, {1, "Ann"}, {2, "Lee"}, {8, "Oslo"}, {7, "NO"},
                               {0x0E, "Norway"}, {3, "hidden"}, {0x23, "x"}});
        ByteWriter body;
        body.putU16(5).putU16(0).putU16(static_cast<uint16_t>(count)).putBytes(records);
        feedSnac(*m_session, directory, 0x0F, 3, body.bytes());
    };
    reply(5, "a");
    reply(3, "b");
    auto self = m_sink.of("connect", CONNECT_SELF_EVENT);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0].values[0], SELF_AIM_RESULTS_FIRST + AIM_SEARCH_NAME);
    // The count covers both replies, 5 + 3, and the rows of the first must still be there.
    EXPECT_EQ(results.text(CTL_RESULTS_COUNT), "At least 8 members were found.");
    std::vector<std::string> rows = results.rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], "a0|Ann|Lee|Oslo|NO|Norway");
    EXPECT_EQ(rows[7], "b2|Ann|Lee|Oslo|NO|Norway");
    EXPECT_EQ(results.selectionMark(), 5);  // the first row of the last reply
    m_sink.clear();
    // The reply's header is inserted in front of a single record. The odd field's type is reported
    // in hexadecimal, and as the sink was just cleared, the exact comparison also proves that no
    // second dialog is requested.
    feedSnac(*m_session, directory, 0x0F, 3, record({{0x44, "odd"}}).insert(0, fromHex("0005 0000 0001")));
    EXPECT_EQ(m_sink.lines(), (std::vector<std::string>{"Unknown value in user search result 44! (odd)"}));
    // The leading number decides here: 3 gives the "too many" text, although the count says 1 and
    // no record follows. With 5 and a count of 0 the search simply found nothing.
    feedSnac(*m_session, directory, 0x0F, 3, fromHex("0003 0000 0001"));
    EXPECT_EQ(results.text(CTL_RESULTS_LINE),
              "Too many results.  Please narrow the search by providing additional information.");
    feedSnac(*m_session, directory, 0x0F, 3, fromHex("0005 0000 0000"));
    EXPECT_EQ(results.text(CTL_RESULTS_LINE), "There were no results to your query.  Please try again.");
}

TEST_F(AimInfo, TheFirstInterestListBuildsTheMenu) {
    SOCKET directoryPeer;
    Connection& directory = addConnection(*m_session, KIND_DIRECTORY, directoryPeer);
    ByteWriter list;
    // The high byte of a type gives the level and the low byte the group. 0x0201 goes under
    // 0x0101, 0x0207 names a group that is not in the list, and 0x0200 belongs to no group and so
    // lands on the top level.
    list.putU16(1).putU16(5).putTlv(0x0101, "Sports").putTlv(0x0201, "Tennis").putTlv(0x0207, "Orphan");
    list.putTlv(0x0102, "Music").putTlv(0x0200, "Other");
    feedSnac(*m_session, directory, 0x0F, 5, list.bytes());
    // Once the menu exists a later list must leave it alone, so the item count below stays at 4.
    ByteWriter second;
    second.putU16(1).putU16(1).putTlv(0x0103, "Ignored");
    feedSnac(*m_session, directory, 0x0F, 5, second.bytes());

    OscarCore::Guard guard(*m_core);
    HMENU menu = m_core->interests().menu;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 4);  // <None>, Sports (a submenu), Music, Other
    char text[64];
    GetMenuString(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Sports");
    HMENU sports = GetSubMenu(menu, 1);
    ASSERT_NE(sports, nullptr);
    EXPECT_EQ(GetMenuItemCount(sports), 1);
    // The "?" tells a missing id from an empty name: 4999, the <None> item, is found with an empty
    // name, while 5002 is not found at all.
    EXPECT_EQ(findInterestName(*m_core, 5001).value_or("?"), "Tennis");
    EXPECT_EQ(findInterestName(*m_core, 5003).value_or("?"), "Music");  // the orphan used up 5002
    EXPECT_EQ(findInterestName(*m_core, 4999).value_or("?"), "");
    EXPECT_FALSE(findInterestName(*m_core, 5002));
}

TEST_F(AimInfo, AdminAnswersToPasswordAndFormatChanges) {
    SOCKET adminPeer;
    // The admin answers are fed over a connection of kind KIND_LOGIN, not over the main one.
    Connection& admin = addConnection(*m_session, KIND_LOGIN, adminPeer);
    struct Case {
        std::string body;
        // In these bodies a leading 2 goes with password answers and 3 with format answers,
        // followed by a field count. Field 8 carries a failure code, and field 4 a page name that
        // is added to the text. The body without fields must cause no event.
        std::vector<std::string> expected;  // self events: action/value/text/caption
    } cases[] = {
        {"0002 0001 0002 0000", {"17/1/(null)", "18/0/Password successfully changed!/Success!", "17/0/(null)"}},
        {"0002 0002 0008 0002 001A 0004 0004 7a2e6f72",
         {"17/1/(null)",
          "18/48/Password change rejected: AIM could not process your request at this time.  Please try again "
          "later..  See z.or for more information./Password change error"}},
        {"0003 0001 0008 0002 0011", {"17/3/(null)", "18/48/Name change failed: Unknown error../Format change error"}},
        {"0003 0001 0001 0004 4d 20 45 20", {"17/3/(null)", "18/0/Screenname format changed./Success", "17/2/(null)"}},
        {"0002 0000", {}},
    };
    for (const Case& c : cases) {
        // Events left from the previous case would otherwise be counted in this one.
        m_sink.clear();
        feedSnac(*m_session, admin, 7, 5, fromHex(c.body));
        std::vector<std::string> self;
        for (const Routed& routed : m_sink.of("connect", CONNECT_SELF_EVENT)) {
            std::string line = std::to_string(routed.values[0]) + "/" + std::to_string(routed.values[2]) + "/" +
                               routed.texts[0];
            // Only message boxes have a caption worth comparing, so the other actions keep the
            // shorter form.
            if (routed.values[0] == SELF_MESSAGE_BOX) line += "/" + routed.texts[1];
            self.push_back(line);
        }
        EXPECT_EQ(self, c.expected) << c.body;
    }
}
