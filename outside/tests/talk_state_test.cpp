// The conversation stand-in: what it keeps of the mediums' records and the
// connect events its windows route back.
#include <cstring>

#include <gtest/gtest.h>

#include "talk_state.h"

namespace {

// Drives TalkState directly, without a window or a loaded module. Records go in through
// addCompPtr, and the callback given to the state collects what it routes back, so a test can
// compare both sides. Most tests share the Talk helper; the one on menus and notices builds its
// own state, because its payload is a different record and it also needs the notice callback.
struct Routed {
    std::string target;
    int32_t event;
    int32_t number;
    int32_t cid;
    std::string name;
    std::string text;
    int32_t medium;
    int32_t windowId;
};

// The callback holds this, so a Talk must stay where it was built. routed stands before state so
// that it is constructed first and destroyed last.
struct Talk {
    std::vector<Routed> routed;
    TalkState state{[this](RouteHeader& header, void* payload) -> LRESULT {
        auto* record = static_cast<MessageRecord*>(payload);
        routed.push_back({header.target, header.event, header.number, record->cid, record->name,
                          record->text, record->medium, record->windowId});
        return 1;
    }};

    // The title says "AIM" whatever the medium, which is why an MSN console is titled "AIM -
    // alice" below. snprintf cuts it to 63 characters, leaving 57 for the login. Title and record
    // die on return, so the state has to copy what it keeps.
    void openConsole(int32_t cid, int32_t medium, int32_t number, const char* login) {
        char title[64];
        std::snprintf(title, sizeof title, "AIM - %s", login);
        ConsoleRecord record{cid, login, number, medium, "aim-console", title};
        state.addCompPtr(TALK_OPEN_CONSOLE, &record);
    }
    int32_t openConversation(int32_t cid, int32_t medium, const char* name) {
        OpenConversationRecord record{cid, name, medium, 0, 1};
        return state.addCompPtr(TALK_OPEN_CONVERSATION, &record);
    }
};

// A conversation is found by cid, medium and name, the name without regard to case: "bob" gives
// the id of "Bob", while "Bob" on ICQ must not.
TEST(TalkState, ConversationsGetUniqueIdsAndReopeningGivesTheSameOne) {
    Talk talk;
    talk.openConsole(1, MEDIUM_AIM, 2, "me");
    int32_t first = talk.openConversation(1, MEDIUM_AIM, "Bob");
    int32_t second = talk.openConversation(1, MEDIUM_AIM, "Carol");
    int32_t other = talk.openConversation(1, MEDIUM_ICQ, "Bob");
    EXPECT_GE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(talk.openConversation(1, MEDIUM_AIM, "bob"), first);
}

TEST(TalkState, KeepsCopiesOfWhatTheRecordsPointTo) {
    Talk talk;
    char login[] = "alice";
    talk.openConsole(7, MEDIUM_MSN, 3, login);
    std::strcpy(login, "XXXXX");  // the sender's buffer dies after the send
    char text[] = "hello there";
    TextLineRecord line{7, MEDIUM_MSN, nullptr, text, -1, 0};
    talk.state.addCompPtr(TALK_TEXT_LINE, &line);
    // Both texts have 11 characters, so the new one with its terminator exactly fills the 12-byte
    // array. A longer one would overrun it.
    std::strcpy(text, "overwritten");
    TalkWindow* console = talk.state.console(MEDIUM_MSN, 7);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->name, "alice");
    // The title came from openConsole's local buffer, so this also shows that the title was
    // copied.
    EXPECT_EQ(console->title, "AIM - alice");
    EXPECT_EQ(console->lines, std::vector<std::string>{"hello there"});
}

TEST(TalkState, MessagesLandInTheirConversationAndEchoesIgnoreTheSeventhField) {
    Talk talk;
    talk.openConsole(1, MEDIUM_AIM, 2, "me");
    int32_t id = talk.openConversation(1, MEDIUM_AIM, "Bob");
    MessageRecord incoming{1, "Bob", "hi", MEDIUM_AIM, "aim-query", id, 1};
    talk.state.addCompPtr(TALK_INCOMING_MESSAGE, &incoming);
    // "Bob" names the conversation here, not the speaker; "<me>" in the expected line comes from
    // the console's login. The odd last value must leave no trace.
    MessageRecord echo{1, "Bob", "hello", MEDIUM_AIM, nullptr, id, 0x7eadbeef};
    talk.state.addCompPtr(TALK_OWN_MESSAGE, &echo);
    MessageRecord action{1, "Bob", "waves", MEDIUM_AIM, "aim-query", id, 1};
    talk.state.addCompPtr(TALK_INCOMING_ACTION, &action);
    EXPECT_EQ(talk.state.conversation(id)->lines,
              (std::vector<std::string>{"<Bob> hi", "<me> hello", "* Bob waves"}));
}

TEST(TalkState, InputRoutesToTheConsolesComponentNumber) {
    Talk talk;
    talk.openConsole(4, MEDIUM_YAHOO, 5, "me");
    int32_t id = talk.openConversation(4, MEDIUM_YAHOO, "Dan");
    talk.state.typing(id);
    talk.state.typeLine(id, "are you there");
    talk.state.closeConversation(id);
    // The id is no longer open, so this line must route nothing; otherwise the count below would
    // be 5.
    talk.state.typeLine(id, "after close");
    talk.state.closeConsole(MEDIUM_YAHOO, 4);
    ASSERT_EQ(talk.routed.size(), 4u);
    // The expected events in call order: typing, the line, closing the conversation, closing the
    // console.
    const int32_t events[] = {25, 22, 28, 21};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(talk.routed[i].target, "connect");
        EXPECT_EQ(talk.routed[i].event, events[i]);
        // The component number 5 differs from the cid 4, so swapping the two would show.
        EXPECT_EQ(talk.routed[i].number, 5);
        EXPECT_EQ(talk.routed[i].cid, 4);
        EXPECT_EQ(talk.routed[i].medium, MEDIUM_YAHOO);
    }
    EXPECT_EQ(talk.routed[1].text, "are you there");
    EXPECT_EQ(talk.routed[1].name, "Dan");
    EXPECT_EQ(talk.routed[1].windowId, id);
    EXPECT_EQ(talk.routed[3].windowId, -1) << "the console itself closed";
}

// A medium's menu attached to a conversation: the command chosen in it goes
// to the console's number naming the window; messages that arrive are
// announced to the host window, and seen once the user looks.
TEST(TalkState, AnAttachedMenusCommandReachesTheMediumAndMessagesAreAnnounced) {
    std::vector<MediumCommandRecord> commands;
    std::vector<std::string> names;
    std::vector<UINT> notices;
    int32_t number = -2;
    TalkState state(
        [&](RouteHeader& header, void* payload) -> LRESULT {
            // The payload is taken for a MediumCommandRecord, so this test must not type or close
            // anything, which would route a MessageRecord.
            auto* record = static_cast<MediumCommandRecord*>(payload);
            number = header.number;
            commands.push_back(*record);
            // The copied record holds only the pointer to the key, which need not outlive the
            // call, so the text is kept apart.
            names.push_back(record->buddyKey);
            return 0;
        },
        [&](UINT message) { notices.push_back(message); });
    ConsoleRecord console{3, "me", 6, MEDIUM_AIM, "aim-console", "AIM - me"};
    state.addCompPtr(TALK_OPEN_CONSOLE, &console);
    OpenConversationRecord open{3, "Bob", MEDIUM_AIM, 1, 1};
    int32_t id = state.addCompPtr(TALK_OPEN_CONVERSATION, &open);
    // No menu exists behind this handle; the test only asks for the same value back.
    HMENU menu = reinterpret_cast<HMENU>(intptr_t{0x145});
    TalkItemMenuRecord attach{3, MEDIUM_AIM, "Bob", -1, ITEM_MENU_CONVERSATION, menu};
    state.addCompPtr(TALK_ITEM_MENU, &attach);
    ASSERT_EQ(state.conversation(id)->menu, menu);

    state.chooseCommand(*state.conversation(id), 4023, nullptr);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(number, 6);
    EXPECT_EQ(commands[0].cid, 3);
    EXPECT_EQ(commands[0].medium, MEDIUM_AIM);
    EXPECT_EQ(commands[0].command, 4023);
    EXPECT_EQ(commands[0].window, id);
    EXPECT_EQ(names[0], "Bob");

    MessageRecord incoming{3, "Bob", "hi", MEDIUM_AIM, "aim-query", id, 1};
    state.addCompPtr(TALK_INCOMING_MESSAGE, &incoming);
    MessageRecord echo{3, "Bob", "hello", MEDIUM_AIM, nullptr, id, 0};
    state.addCompPtr(TALK_OWN_MESSAGE, &echo);
    state.seen(*state.conversation(id));
    state.seen(*state.conversation(id));
    // Three messages and looks leave two notices: the incoming message announces itself, the
    // user's own echo does not, and the second seen finds nothing new.
    EXPECT_EQ(notices, (std::vector<UINT>{WM_MESSAGE_ARRIVED, WM_MESSAGE_SEEN}));
}

// Six calls answer 0 but only four leave a note, in call order. The unknown event 999 and the text
// line without a record leave none.
TEST(TalkState, HostCommandsAreAcceptedAndUnknownEventsAnswerZero) {
    Talk talk;
    int32_t chat[3] = {0, -1, 1};
    char arrange[] = "&Tile Windows";
    EXPECT_EQ(talk.state.addCompPtr(1, nullptr), 0);
    EXPECT_EQ(talk.state.addCompPtr(11, chat), 0);
    EXPECT_EQ(talk.state.addCompPtr(300, arrange), 0);
    EXPECT_EQ(talk.state.addCompPtr(200, nullptr), 0);
    EXPECT_EQ(talk.state.addCompPtr(999, nullptr), 0);
    EXPECT_EQ(talk.state.addCompPtr(TALK_TEXT_LINE, nullptr), 0);
    EXPECT_EQ(talk.state.notes(),
              (std::vector<std::string>{"private message", "encrypted dcc chat", "arrange &Tile Windows", "focus"}));
}

}  // namespace
