// Family 0x0015 replies and the ICQ message types: offline messages shown
// once and deleted, settings results, details into the profile and the
// pages, search results into the results dialog or a nickname lookup.
#include <gtest/gtest.h>

#include "messaging_fixture.h"
#include "wire/icq_block.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// Joins the texts in order, each in the encoding putLEText gives it.
ByteWriter leTexts(std::initializer_list<std::string> texts) {
    ByteWriter writer;
    for (const std::string& text : texts) putLEText(writer, text);
    return writer;
}

// A reply block for UIN 1000.
std::string reply(uint16_t type, std::string_view data, uint32_t uin = 1000) {
    // Three layers: UIN, type, sequence 7 and data, then a little-endian length before them, then
    // TLV 1 around both. The TLV header takes four bytes and the length two, so the UIN starts at
    // offset 6.
    ByteWriter inner;
    inner.putU32LE(uin).putU16LE(type).putU16LE(7).putBytes(data);
    ByteWriter sized;
    sized.putU16LE(static_cast<uint16_t>(inner.size())).putBytes(inner.bytes());
    ByteWriter body;
    body.putTlv(1, sized.bytes());
    return body.bytes();
}

// A meta reply's data opens with its own subtype and a result byte, ahead of whatever the subtype
// carries.
std::string meta(uint16_t subtype, uint8_t result, std::string_view data = {}) {
    ByteWriter writer;
    writer.putU16LE(subtype).putU8(result).putBytes(data);
    return reply(ICQ_META_REPLY, writer.bytes());
}

// One found user behind a length that covers the UIN, the four texts and the final byte. That byte
// decides the last column of the results list: 1 shows as "Always", 0 as "Authorize".
std::string searchRecord(uint32_t uin, const std::string& nick, uint8_t anyone) {
    ByteWriter record;
    record.putU32LE(uin).putBytes(leTexts({nick, "Ann", "Lee", "ann@example.com"}).bytes()).putU8(anyone);
    ByteWriter data;
    data.putU16LE(static_cast<uint16_t>(record.size())).putBytes(record.bytes());
    return data.bytes();
}

std::string offlineMessage(uint8_t type, const std::string& text) {
    ByteWriter data;
    // Sender 1001, then 2001, 2, 3, 9 and 5, which the tests expect back as "2/3/2001 [9:5]".
    data.putU32LE(1001).putU16LE(2001).putU8(2).putU8(3).putU8(9).putU8(5).putU8(type).putU8(0);
    putLEText(data, text);
    return reply(ICQ_OFFLINE_MESSAGE, data.bytes());
}

}  // namespace

class IcqReplies : public MessagingFixture {
protected:
    void SetUp() override {
        MessagingFixture::SetUp();
        // The session's own UIN has to equal the default UIN in reply(), or the replies count as
        // someone else's.
        signOn("1000");
    }
    void feedReply(const std::string& body, uint32_t requestId = 0) {
        feedSnac(*m_session, *m_bos, 0x15, 3, body, requestId);
    }
    // The (0x15,2) blocks the BOS peer received: type and sequence.
    std::vector<std::string> icqRequests() {
        // Offset 10 skips the TLV header, the length and the UIN (4 + 2 + 4 bytes), leaving two
        // bytes of type and two of sequence.
        std::vector<std::string> out;
        for (const PeerFrame& frame : bosSnacs())
            if (frame.family() == 0x15 && frame.subtype() == 2) out.push_back(toHex(frame.body().substr(10, 4)));
        return out;
    }
};

// Two messages, the end marker and a reply for another UIN go in. Only the two messages may show,
// in one conversation, and the end marker is answered with one delete request.
TEST_F(IcqReplies, OfflineMessagesArriveDatedAndAreDeletedAtTheirEnd) {
    feedReply(offlineMessage(1, "hello there"));
    feedReply(offlineMessage(1, "/me waves"));
    feedReply(reply(ICQ_OFFLINE_MESSAGES_END, fromHex("00")));
    // Bytes e9 03 00 00 are 1001 in little-endian order, overwriting the 1000 at offset 6. Signed
    // on as 1000, the session must drop this reply, which is why one message is counted below.
    feedReply(offlineMessage(1, "for someone else").replace(6, 4, fromHex("e9030000")));  // UIN 1001's reply

    auto messages = talk(TALK_INCOMING_MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].texts[0], "Friend");
    // The literals are split because a hex escape takes in every hex digit after it: "\x034" would
    // be one character instead of 0x03 and "4".
    EXPECT_EQ(messages[0].texts[1], "hello there [\x03" "4Offline Message (2/3/2001 [9:5])\x03" "1]");
    auto actions = talk(TALK_INCOMING_ACTION);
    ASSERT_EQ(actions.size(), 1u);
    // The "/me " prefix picks the action event and is removed from the text.
    EXPECT_EQ(actions[0].texts[1], "waves [\x03" "4Offline Message (2/3/2001 [9:5])\x03" "1]");
    EXPECT_EQ(talk(TALK_OPEN_CONVERSATION).size(), 1u);
    // The delete request repeats the sequence number of the end reply; both fields are
    // little-endian, so 3e00 is type 0x003E.
    EXPECT_EQ(icqRequests(), (std::vector<std::string>{"3e000700"}));  // delete, sequence 7
}

TEST_F(IcqReplies, MessageTypesOnlineAndOffline) {
    // Each row gives a message, the way it arrives and the one line expected, or a null line when
    // nothing may be printed. Fields are separated by 0xFE, and the last one needs its separator
    // too.
    struct Case {
        uint8_t type;
        std::string text;
        bool offline;
        const char* line;
    } cases[] = {
        {7, "", false, "Contact list addition for 1001 has been REJECTED (No reason given.)"},
        {7, "not now", true, "Contact list addition for 1001 was REJECTED on 2/3/2001 [9:5] (not now)"},
        {8, "", false, "Contact list addition for 1001 has been approved."},
        {8, "", true, "Contact list addition for 1001 was approved on 2/3/2001 [9:5]."},
        {12, "Nick\xFE" "Ann\xFE" "Lee\xFE" "a@b\xFE", false,
         "You have been added to Nick's (1001) (Ann Lee a@b) contact list."},
        {12, "Nick\xFE" "Ann\xFE" "Lee\xFE" "a@b", false, nullptr},  // three separators: nothing
        {0x63, "?", false, "Unknown ICQ message type 0x63."},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the line count belongs to that case alone.
        m_sink.clear();
        if (c.offline) {
            // Offline cases travel through the whole reply parser, while online ones enter at
            // onIcqMessage with the guard held.
            feedReply(offlineMessage(c.type, c.text));
        } else {
            IcqMessage message{"1001", c.type, c.text, false};
            OscarCore::Guard guard(*m_core);
            onIcqMessage(*m_core, *m_session, message);
        }
        std::vector<std::string> lines = m_sink.lines();
        if (!c.line) {
            EXPECT_TRUE(lines.empty()) << int(c.type);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0], c.line);
    }
    m_sink.clear();
    // The text announces two contacts but holds three pairs. The announced count wins, so 13 (Cy)
    // is not reported.
    IcqMessage contacts{"1001", 19, "2\xFE" "11\xFE" "Al\xFE" "12\xFE" "Bo\xFE" "13\xFE" "Cy\xFE", false};
    IcqMessage url{"1001", 4, "A site\xFE" "http://example.com", false};
    IcqMessage request{"1001", 6, "Nick\xFE" "Ann\xFE" "Lee\xFE" "a@b\xFE" "1\xFE" "please", false};
    {
        OscarCore::Guard guard(*m_core);
        for (const IcqMessage* message : {&contacts, &url, &request}) onIcqMessage(*m_core, *m_session, *message);
    }
    EXPECT_EQ(m_sink.lines(), (std::vector<std::string>{"Received contact 11 (Al) from 1001",
                                                        "Received contact 12 (Bo) from 1001"}));
    ASSERT_EQ(talk(TALK_INCOMING_MESSAGE).size(), 1u);
    EXPECT_EQ(talk(TALK_INCOMING_MESSAGE)[0].texts[1], "URL received from 1001: A site http://example.com");
    auto self = m_sink.of("connect", CONNECT_SELF_EVENT);
    ASSERT_EQ(self.size(), 1u);
    // An authorization request prints no line. It becomes a self event that carries the session's
    // cid and the undivided message text, separators included.
    EXPECT_EQ(self[0].values, (std::vector<int64_t>{SELF_AUTHORIZATION_REQUEST, m_session->cid, m_session->cid}));
    EXPECT_EQ(self[0].texts, (std::vector<std::string>{request.text, "1001"}));
}

TEST_F(IcqReplies, SearchResultsFillTheResultsDialog) {
    FakeDialog results({CTL_RESULTS_LIST, CTL_RESULTS_COUNT, CTL_RESULTS_LINE});
    FakeDialog uinSearch({});
    {
        OscarCore::Guard guard(*m_core);
        // Registering the UIN search dialog marks which search is open; the self event's code
        // below is the first results code plus this search's index.
        m_core->dialogs().icqSearch[ICQ_SEARCH_UIN] = uinSearch.handle();
    }
    // The self event creates the results dialog on the GUI thread; here the
    // test plays that part as the event is delivered.
    m_sink.onDelivery([&](const Routed& routed) {
        // Other events pass by untouched. The dialog is registered during delivery, so the very
        // record that caused the event can still go into its list.
        if (routed.event != CONNECT_SELF_EVENT) return;
        OscarCore::Guard guard(*m_core);
        m_core->dialogs().icqResults = results.handle();
    });
    feedReply(meta(0x01A4, kIcqMetaSuccess, searchRecord(1001, "Annie", 1)));
    // The second record must join the dialog that is already open, hence the single self event.
    feedReply(meta(0x01AE, kIcqMetaSuccess, searchRecord(1002, "", 0) + fromHex("00000000")));
    auto self = m_sink.of("connect", CONNECT_SELF_EVENT);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0].values[0], SELF_ICQ_RESULTS_FIRST + ICQ_SEARCH_UIN);
    EXPECT_EQ(results.text(CTL_RESULTS_COUNT), "At least 2 members were found.");
    // A user without a nickname keeps an empty column, so the later columns stay in place.
    EXPECT_EQ(results.rows(), (std::vector<std::string>{"1001|Annie|Ann|Lee|ann@example.com|Always",
                                                        "1002||Ann|Lee|ann@example.com|Authorize"}));
    // A result of 0x32 without a record is the empty outcome: it sets the message line and leaves
    // the self event count out of play.
    feedReply(meta(0x01AE, 0x32));
    EXPECT_EQ(results.text(CTL_RESULTS_LINE), "There were no results to your query.  Please try again.");
}

TEST_F(IcqReplies, ANicknameLookupRekeysTheBuddyOrSaysThereIsNone) {
    {
        // Lookups are queued as 1002, then 1001, and the replies come in the same order. With
        // lookups waiting, the search replies serve them rather than a results dialog.
        OscarCore::Guard guard(*m_core);
        queueNicknameLookup(*m_core, *m_session, "1002");
        queueNicknameLookup(*m_core, *m_session, "1001");
    }
    feedReply(meta(0x01AE, kIcqMetaSuccess, searchRecord(1002, "", 0)));
    feedReply(meta(0x01AE, kIcqMetaSuccess, searchRecord(1001, "Annie", 0)));
    auto boxes = m_sink.of("connect", CONNECT_SELF_EVENT);
    ASSERT_EQ(boxes.size(), 1u);
    // 1002 has an empty nickname in its reply, which gives the box instead of a rekey.
    EXPECT_EQ(boxes[0].texts, (std::vector<std::string>{"Toggle UIN: No nickname is available for this user!",
                                                        "Toggle UIN Error"}));
    auto rekeys = m_sink.of("buddy", BUDDY_REKEY);
    ASSERT_EQ(rekeys.size(), 1u);
    EXPECT_EQ(rekeys[0].values, (std::vector<int64_t>{-1, MEDIUM_ICQ, BUDDY_REKEY, 0}));
    // The buddy key contains the display name, so a new nickname changes the key from
    // 1:1001:Friend to 1:1001:Annie and the event carries both.
    EXPECT_EQ(rekeys[0].texts, (std::vector<std::string>{"1:1001:Friend", "(null)", "Annie", "1:1001:Annie"}));
    OscarCore::Guard guard(*m_core);
    // The session's buddy and the known buddy are looked up separately, and both must have taken
    // the new name.
    EXPECT_EQ(m_core->findSessionBuddy(*m_session, "1001")->displayName, "Annie");
    EXPECT_EQ(m_core->findKnownBuddy(guard, "1001")->buddyKey, "1:1001:Annie");
    // Answered requests may stay in the list, but none may remain open.
    for (const ServiceRequest& request : m_core->serviceRequests()) EXPECT_TRUE(request.done);
}

TEST_F(IcqReplies, SettingsResultsAndTheUsersOwnDetails) {
    // Drops what sign-on left in the sink, so the exact lists below hold only these replies'
    // results.
    m_sink.clear();
    feedReply(meta(0x00AA, kIcqMetaSuccess));
    feedReply(meta(0x00A0, kIcqMetaSuccess));
    feedReply(meta(0x0064, kIcqMetaSuccess));  // a save acknowledged: nothing
    // An unknown meta subtype and, next, an unknown outer reply type are reported by two different
    // lines.
    feedReply(meta(0x0123, kIcqMetaSuccess));
    feedReply(reply(0x0077, {}));
    std::vector<std::vector<std::string>> self;
    for (const Routed& routed : m_sink.of("connect", CONNECT_SELF_EVENT))
        self.push_back({std::to_string(routed.values[0]), std::to_string(routed.values[2]), routed.texts[0],
                        routed.texts[1]});
    // Each accepted setting gives two events in order: one without texts, then the one with the
    // message. The acknowledged save adds none.
    EXPECT_EQ(self, (std::vector<std::vector<std::string>>{
                        {"17", "1", "(null)", "(null)"},
                        {"18", "0", "Password change successful!", "Success"},
                        {"17", "0", "(null)", "(null)"},
                        {"18", "0", "Authorization flag change successful!  Now set to \"Always\"", "Success"},
                    }));
    EXPECT_EQ(m_sink.lines(), (std::vector<std::string>{"Received unknown meta response 0x0123 from server.",
                                                        "Unknown SRV response type 0077"}));

    FakeDialog main({CTL_MAIN_UIN, CTL_MAIN_FIRST, CTL_MAIN_LAST, CTL_MAIN_NICKNAME, CTL_MAIN_EMAIL});
    FakeDialog about({CTL_ABOUT_TEXT});
    {
        OscarCore::Guard guard(*m_core);
        m_core->dialogs().icqDetails[PAGE_MAIN] = main.handle();
        m_core->dialogs().icqDetails[PAGE_ABOUT] = about.handle();
        icqRequestFullInfo(*m_core, *m_session, *m_bos, 1000);
    }
    // The id of the request just sent ties the detail replies to the open pages.
    uint32_t requestId = bosSnacs(1).back().requestId();
    // The first four texts fill the main page; the fifth, the city, is checked in the profile
    // only.
    ByteWriter basic = leTexts({"Me", "Ann", "Lee", "me@example.com", "Oslo", "", "", "", "", "", ""});
    feedReply(meta(0x00C8, kIcqMetaSuccess, basic.bytes()), requestId);
    feedReply(meta(0x00E6, kIcqMetaSuccess, leTexts({"About me"}).bytes()), requestId);
    // An id that matches no request must change nothing, so the page and the profile keep "About
    // me".
    feedReply(meta(0x00E6, kIcqMetaSuccess, leTexts({"Not asked for"}).bytes()), requestId + 50);
    // The length says nine bytes but only two follow. The address and city from the earlier full
    // reply have to survive this one.
    std::string cut = meta(0x00C8, kIcqMetaSuccess, fromHex("0900 4d65"));  // a text past the reply
    feedReply(cut, requestId);
    EXPECT_EQ(main.text(CTL_MAIN_UIN), "1000");
    EXPECT_EQ(main.text(CTL_MAIN_NICKNAME), "Me");
    EXPECT_EQ(main.text(CTL_MAIN_EMAIL), "me@example.com");
    EXPECT_EQ(about.text(CTL_ABOUT_TEXT), "About me");
    OscarCore::Guard guard(*m_core);
    EXPECT_EQ(m_session->profile->city.value_or(""), "Oslo");
    EXPECT_EQ(m_session->profile->about.value_or(""), "About me");
}
