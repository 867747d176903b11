// The routed records the medium sends, as a receiver sees them during the
// synchronous send.
#include "route_send.h"

#include "route_buddy.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

using namespace medium;

namespace {

// Copies what it needs while the record is alive, as a real receiver must.
struct Delivered {
    // An owned copy, like the texts below, so that a test can still compare it after the send has
    // returned.
    std::string target;
    int32_t event = 0;
    int32_t number = 0;
    std::vector<std::string> texts;  // the record's text fields, "(null)" for none
    std::vector<int64_t> values;     // its integer and handle fields
};

// Constructing a std::string from a null pointer is undefined, so null gets a visible marker. It
// also keeps an absent field distinct from an empty one in the comparisons.
std::string textOf(const char* text) { return text ? text : "(null)"; }

// Stands in for the receiver: it turns each record into a Delivered with plain texts and numbers,
// so that one vector can hold all record types and tests can compare whole lists. The order of the
// entries in texts and values is set here, and the expected lists in the tests follow it.
class RecordingSink : public RouteSink {
public:
    LRESULT deliver(RouteHeader& header, void* record) override {
        Delivered d;
        d.target = header.target;
        d.event = header.event;
        d.number = header.number;
        // The record arrives as void*, so target and event alone decide which type it is cast to.
        // A wrong pairing would read the fields at the wrong places, so each new record type needs
        // its own branch before the general ones. Opening a console and ending a session share one
        // record type.
        if (d.target == "talk" && (d.event == TALK_OPEN_CONSOLE || d.event == TALK_SESSION_DOWN)) {
            auto* r = static_cast<ConsoleRecord*>(record);
            d.values = {r->cid, r->componentNumber, r->medium};
            d.texts = {textOf(r->loginName), textOf(r->windowKind), textOf(r->title)};
        } else if (d.target == "talk" && d.event == TALK_TEXT_LINE) {
            auto* r = static_cast<TextLineRecord*>(record);
            d.values = {r->cid, r->medium, r->windowId, r->reserved};
            d.texts = {textOf(r->name), textOf(r->text)};
        } else if (d.target == "talk" && d.event == TALK_OPEN_CONVERSATION) {
            auto* r = static_cast<OpenConversationRecord*>(record);
            d.values = {r->cid, r->medium, r->detached, r->byUser};
            d.texts = {textOf(r->name)};
        } else if (d.target == "buddy" && d.event == BUDDY_ITEM_MENU) {
            auto* r = static_cast<BuddyItemMenuRecord*>(record);
            // The menu handle is stored as an integer so that it fits beside the other numbers.
            d.values = {r->cid, r->medium, r->window, r->flags, reinterpret_cast<intptr_t>(r->menu)};
            d.texts = {textOf(r->buddyKey)};
        } else if (d.target == "buddy" && d.event == BUDDY_NEW_ENTRY) {
            auto* r = static_cast<BuddyEntryRecord*>(record);
            d.values = {r->medium};
            d.texts = {textOf(r->group), textOf(r->buddy), textOf(r->buddyKey), textOf(r->displayName)};
        } else if (d.target == "buddy") {
            // Takes every buddy event not matched above. The item menu and new entry branches must
            // stay ahead of it, because their records have other layouts.
            auto* r = static_cast<BuddyEvent*>(record);
            d.values = {r->cid, r->medium, r->event, r->idle};
            d.texts = {textOf(r->buddyKey), textOf(r->connectionLabel), textOf(r->displayName), textOf(r->newKey)};
        } else if (d.event == TALK_ITEM_MENU) {
            // Chosen by the event alone, without looking at the target; the test that sends one
            // checks the target itself.
            auto* r = static_cast<TalkItemMenuRecord*>(record);
            d.values = {r->cid, r->medium, r->window, r->flags, reinterpret_cast<intptr_t>(r->menu)};
            d.texts = {textOf(r->name)};
        } else if (d.target == "connect" && d.event == CONNECT_SELF_EVENT) {
            auto* r = static_cast<SelfEventRecord*>(record);
            d.values = {r->action, r->cid, r->value};
            d.texts = {textOf(r->text), textOf(r->text2)};
        } else if (d.target == "talk" && d.event == TALK_STATUS_INDICATOR) {
            auto* r = static_cast<StatusIndicatorRecord*>(record);
            d.values = {r->cid, r->medium, r->kind};
            d.texts = {textOf(r->extra), textOf(r->text)};
        } else {
            // The fallback: whatever no branch above has claimed is read as a message.
            auto* r = static_cast<MessageRecord*>(record);
            d.values = {r->cid, r->medium, r->windowId, r->incoming};
            d.texts = {textOf(r->name), textOf(r->text), textOf(r->windowKind)};
        }
        sent.push_back(d);
        // Whatever a test puts in answer becomes the receiver's reply, which openConversation
        // hands back to its caller.
        return answer;
    }
    std::vector<Delivered> sent;
    LRESULT answer = 0;
};

}  // namespace

TEST(RouteSend, TextLinesNameTheirWindowOrNoneForTheConsole) {
    RecordingSink sink;
    MediumRoutes routes(&sink);
    routes.printToConsole(5, MEDIUM_AIM, "%s signed on at %d.", "Pal", 7);
    // The text travels as an argument to "%s", so its own percent signs must arrive unchanged. If
    // it were formatted a second time, its %s would ask for an argument that does not exist. The
    // `true` selects MEDIUM_ICQ, as the expected values show.
    routes.printToWindow(5, true, "Pal", "%s", "100% sure, %s stays text");
    routes.sendTextLineToWindow(5, MEDIUM_MSN, 40, "into window 40");
    ASSERT_EQ(sink.sent.size(), 3u);
    EXPECT_EQ(sink.sent[0].target, "talk");
    EXPECT_EQ(sink.sent[0].event, TALK_TEXT_LINE);
    EXPECT_EQ(sink.sent[0].number, 0);
    // A window id of -1 means that no window is given by number. With a null name as well the line
    // is for the console; the second line has -1 too but names "Pal", and the third gives window
    // 40 and no name.
    EXPECT_EQ(sink.sent[0].values, (std::vector<int64_t>{5, MEDIUM_AIM, -1, 0}));
    EXPECT_EQ(sink.sent[0].texts, (std::vector<std::string>{"(null)", "Pal signed on at 7."}));
    EXPECT_EQ(sink.sent[1].values, (std::vector<int64_t>{5, MEDIUM_ICQ, -1, 0}));
    EXPECT_EQ(sink.sent[1].texts, (std::vector<std::string>{"Pal", "100% sure, %s stays text"}));
    EXPECT_EQ(sink.sent[2].values, (std::vector<int64_t>{5, MEDIUM_MSN, 40, 0}));
    EXPECT_EQ(sink.sent[2].texts, (std::vector<std::string>{"(null)", "into window 40"}));
}

TEST(RouteSend, LongLinesAreCutAtTheLineBuffer) {
    RecordingSink sink;
    MediumRoutes routes(&sink);
    // Far longer than the line buffer. The line still goes out as one record, cut to exactly
    // kTextLineLimit characters and not split or dropped.
    std::string huge(10000, 'x');
    routes.printToConsole(1, MEDIUM_AIM, "%s", huge.c_str());
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0].texts[1].size(), kTextLineLimit);
}

TEST(RouteSend, MessageEchoesDifferFromIncomingOnlyInEventKindAndFlag) {
    RecordingSink sink;
    MediumRoutes routes(&sink);
    // The event alone decides the last value and the window kind: an incoming message gets 1 and
    // "aim-query", the user's own action gets 0 and no kind. Name, text, medium and window id 77
    // pass through the same way in both.
    routes.sendMessage(TALK_INCOMING_MESSAGE, 2, "Pal", "hi", MEDIUM_AIM, 77);
    routes.sendMessage(TALK_OWN_ACTION, 2, "Pal", "waves", MEDIUM_AIM, 77);
    ASSERT_EQ(sink.sent.size(), 2u);
    EXPECT_EQ(sink.sent[0].event, TALK_INCOMING_MESSAGE);
    EXPECT_EQ(sink.sent[0].values, (std::vector<int64_t>{2, MEDIUM_AIM, 77, 1}));
    EXPECT_EQ(sink.sent[0].texts[2], "aim-query");
    EXPECT_EQ(sink.sent[1].event, TALK_OWN_ACTION);
    EXPECT_EQ(sink.sent[1].values, (std::vector<int64_t>{2, MEDIUM_AIM, 77, 0}));
    EXPECT_EQ(sink.sent[1].texts, (std::vector<std::string>{"Pal", "waves", "(null)"}));
}

TEST(RouteSend, RecordsCarryTheirFieldsAndAnswersComeBack) {
    RecordingSink sink;
    MediumRoutes routes(&sink);
    routes.openConsole(3, "My Name", 2, MEDIUM_ICQ, "ICQ - My Name");
    // Set only after openConsole, so the 77 checked on the next line is the receiver's answer to
    // openConversation.
    sink.answer = 77;
    EXPECT_EQ(routes.openConversation(3, "Pal", MEDIUM_ICQ, true, false), 77);
    // An invented handle: the routes only pass it along, so the test needs no real menu and just
    // looks for 0x1234 at the other end.
    HMENU menu = reinterpret_cast<HMENU>(intptr_t{0x1234});
    routes.setTalkItemMenu(3, MEDIUM_ICQ, "Console", 55, ITEM_MENU_CONSOLE, menu);
    // The 55 passed here does not arrive: the buddy record carries -1 as its window, and the row
    // is identified by its key. The talk menu above does deliver its 55.
    routes.setBuddyItemMenu(-1, MEDIUM_AIM, "1:pal:Pal", 55, ITEM_MENU_BUDDY_ROW, menu);
    // The leading 4 travels in the header's number, not in the record. The rest arrives as cid 3,
    // action 10 and value 2, listed as {10, 3, 2} because the sink puts the action first.
    routes.sendSelfEvent(4, 3, 10, "pal", 2, "signed on");
    routes.setStatusIndicator(3, MEDIUM_ICQ, STATUS_MARKED, nullptr, "You are currently marked as away.");

    ASSERT_EQ(sink.sent.size(), 6u);
    EXPECT_EQ(sink.sent[0].values, (std::vector<int64_t>{3, 2, MEDIUM_ICQ}));
    EXPECT_EQ(sink.sent[0].texts, (std::vector<std::string>{"My Name", "aim-console", "ICQ - My Name"}));
    // The last two values are `detached` and `byUser`, from the true and false passed above.
    EXPECT_EQ(sink.sent[1].values, (std::vector<int64_t>{3, MEDIUM_ICQ, 1, 0}));
    EXPECT_EQ(sink.sent[2].target, "talk");
    EXPECT_EQ(sink.sent[2].values, (std::vector<int64_t>{3, MEDIUM_ICQ, 55, ITEM_MENU_CONSOLE, 0x1234}));
    EXPECT_EQ(sink.sent[3].target, "buddy");
    EXPECT_EQ(sink.sent[3].values, (std::vector<int64_t>{-1, MEDIUM_AIM, -1, ITEM_MENU_BUDDY_ROW, 0x1234}));
    EXPECT_EQ(sink.sent[3].texts, std::vector<std::string>{"1:pal:Pal"});
    EXPECT_EQ(sink.sent[4].target, "connect");
    EXPECT_EQ(sink.sent[4].number, 4);
    EXPECT_EQ(sink.sent[4].values, (std::vector<int64_t>{10, 3, 2}));
    EXPECT_EQ(sink.sent[4].texts, (std::vector<std::string>{"pal", "signed on"}));
    EXPECT_EQ(sink.sent[5].values, (std::vector<int64_t>{3, MEDIUM_ICQ, STATUS_MARKED}));
}

TEST(RouteSend, BuddyEventsAndNewEntriesGoToTheBuddyList) {
    RecordingSink sink;
    MediumRoutes routes(&sink);
    // The final 1 arrives in the idle field. This call has no display name or new key to give, so
    // both come through as null.
    routes.sendBuddyEvent(3, "1:pal:Pal", "AIM - me", MEDIUM_AIM, BUDDY_IDLE, 1);
    routes.sendNewBuddyEntry("Friends", "Imported", "1:bob:bob", MEDIUM_AIM, "bob");
    // A rekey belongs to no single connection, so its cid is -1 and its connection label null. The
    // old key travels as the buddy key and the replacement in newKey.
    routes.sendRekey("bob", "Bob B", "1:bob:Bob B", MEDIUM_MSN);
    ASSERT_EQ(sink.sent.size(), 3u);
    EXPECT_EQ(sink.sent[0].target, "buddy");
    EXPECT_EQ(sink.sent[0].event, BUDDY_IDLE);
    // The event stands in the record as well as in the header, and the two must agree.
    EXPECT_EQ(sink.sent[0].values, (std::vector<int64_t>{3, MEDIUM_AIM, BUDDY_IDLE, 1}));
    EXPECT_EQ(sink.sent[0].texts, (std::vector<std::string>{"1:pal:Pal", "AIM - me", "(null)", "(null)"}));
    EXPECT_EQ(sink.sent[1].event, BUDDY_NEW_ENTRY);
    EXPECT_EQ(sink.sent[1].values, std::vector<int64_t>{MEDIUM_AIM});
    EXPECT_EQ(sink.sent[1].texts, (std::vector<std::string>{"Friends", "Imported", "1:bob:bob", "bob"}));
    EXPECT_EQ(sink.sent[2].event, BUDDY_REKEY);
    EXPECT_EQ(sink.sent[2].values, (std::vector<int64_t>{-1, MEDIUM_MSN, BUDDY_REKEY, 0}));
    EXPECT_EQ(sink.sent[2].texts, (std::vector<std::string>{"bob", "(null)", "Bob B", "1:bob:Bob B"}));
}

TEST(RouteSend, WithoutASinkNothingIsSentAndAnswersAreZero) {
    MediumRoutes routes;
    // With no receiver the call still returns, and its 0 looks the same to the caller as a
    // receiver that answered 0.
    EXPECT_EQ(routes.openConversation(1, "Pal", MEDIUM_AIM, true, true), 0);
}
