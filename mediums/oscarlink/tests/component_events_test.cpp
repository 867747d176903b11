// The component's menus against their texts, the commands that depend on
// how many sessions are signed on, the connect events of the buddy list,
// the consoles and the network thread's self events, and the preference
// pages shown by name.
#include <gtest/gtest.h>

#include <algorithm>

#include "command_fixture.h"
#include "commands.h"
#include "commctrl.h"
#include "connect_events.h"
#include "control_text.h"
#include "dialog_procedures.h"
#include "prefs_pages.h"
#include "resource_ids.h"
#include "self_events.h"
#include "testapi/user.h"

namespace oscar::testing {
namespace {

using Lines = std::vector<std::string>;

// A menu's items as "id text", a popup as "popup text" with its items
// indented, a separator as "-".
Lines menuItems(HMENU menu, const std::string& indent = "") {
    // Filled depth first: a popup's own line is followed by its items, two spaces deeper per
    // level, so nested menus compare as one flat list.
    Lines items;
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        char text[256] = {};
        // Read by position, because separators and popups have no command id to look them up by.
        GetMenuString(menu, i, text, sizeof text, MF_BYPOSITION);
        // Has to be asked before the id, since GetMenuItemID returns -1 for a popup, which would
        // otherwise be listed as a very large command number.
        if (HMENU popup = GetSubMenu(menu, i)) {
            items.push_back(indent + "popup " + text);
            for (const std::string& item : menuItems(popup, indent + "  ")) items.push_back(item);
        } else if (GetMenuItemID(menu, i) == 0) {
            // A separator reports id 0, so a real command with id 0 would be listed as one too.
            items.push_back(indent + "-");
        } else {
            items.push_back(indent + std::to_string(GetMenuItemID(menu, i)) + " " + text);
        }
    }
    return items;
}

class ComponentMenusTest : public CommandFixture {};

TEST_F(ComponentMenusTest, EveryMenuHoldsItsItemsWithTheirTexts) {
    const OscarMenus& menus = m_core->menus();
    const Lines icqStatus = {"popup Set &Status", "  4014 Available", "  4015 Free For Chat", "  4016 Away",
                             "  4017 N/A (Extended Away)", "  4018 Occupied", "  4019 DND (Do Not Disturb)",
                             "  4020 Privacy (Invisible)"};
    const Lines icqFind = {"popup &Find a Buddy", "  4006 By Email Address...", "  4007 By Name and Address...",
                           "  4008 By Common Interests...", "  4012 By UIN..."};
    // The two ICQ console menus differ in a single place, the word quoted in the authorization
    // item, so both expectations come from here with that word passed in.
    auto icqConsole = [&](const char* flag) {
        Lines items = {"4001 &Disconnect", "4002 &Reconnect", "4029 Send an Instant Message..."};
        items.insert(items.end(), icqStatus.begin(), icqStatus.end());
        items.insert(items.end(), icqFind.begin(), icqFind.end());
        items.insert(items.end(), {"popup &Personal Options", "  4032 View/Change My Details...",
                                   "  4003 &Change Password...",
                                   std::string("  4013 &Toggle \"Request Authorzation\" flag (currently \"") + flag +
                                       "\")"});
        return items;
    };
    // In the row menus, 4025 keeps its id but changes its text once an alert exists, and 4027 is
    // found in the two alert menus alone.
    const std::pair<HMENU, Lines> expected[] = {
        {menus.aimConsole,
         {"4001 &Disconnect", "4002 &Reconnect", "4029 Send an Instant Message...", "popup &Set Status",
          "  4009 Away", "  4010 Back", "4005 &Get Member Info...", "popup &Find a Buddy",
          "  4006 By E-mail Address...", "  4007 By Name and Address...", "  4008 By Common Interest...",
          "popup &Personal Options", "  4003 &Change Password...", "  4004 &Format Screen Name...",
          "  4011 &Update Profile..."}},
        {menus.icqConsole, icqConsole("Always")},
        {menus.icqConsoleAuth, icqConsole("Authorize")},
        {menus.conversation, {"4023 &Get Member Info..."}},
        {menus.blockedConversation, {"4024 &Unblock"}},
        {menus.aimRow, {"4028 Send Instant Message...", "4030 Get Member Info...", "-",
                        "4025 Alert me when buddy is available..."}},
        {menus.aimRowAlert, {"4028 Send Instant Message...", "4030 Get Member Info...", "-",
                             "4025 Modify buddy alert...", "4027 Remove buddy alert"}},
        {menus.icqRow, {"4028 Send Instant Message...", "4033 View User Information", "-",
                        "4025 Alert me when buddy is available...", "4031 Toggle UIN/Nickname Display"}},
        {menus.icqRowAlert, {"4028 Send Instant Message...", "4033 View User Information", "-",
                             "4025 Modify buddy alert...", "4027 Remove buddy alert",
                             "4031 Toggle UIN/Nickname Display"}},
    };
    // An expectation rather than an assertion, so one wrong menu does not hide the results of the
    // others.
    for (const auto& [menu, items] : expected) EXPECT_EQ(menuItems(menu), items);
    Lines topics = menuItems(menus.icqTopics);
    // Asserted because the lines below index into the list. The ids run on from 6000 with the
    // position: item 9 is 6009 and the last of 51 is 6050.
    ASSERT_EQ(topics.size(), 51u);
    EXPECT_EQ(topics.front(), "6000 Art");
    EXPECT_EQ(topics[9], "6009 ICQ - Help");
    EXPECT_EQ(topics[37], "6037 50's");
    EXPECT_EQ(topics.back(), "6050 Home Automation");
}

class SessionCountTest : public CommandFixture {};

TEST_F(SessionCountTest, ARowsImWithTwoSessionsAsksWhichAndWithNoneSaysTheUserIsOffline) {
    SOCKET secondPeer = INVALID_SOCKET;
    Session& second = connect("you", secondPeer);
    {
        OscarCore::Guard guard(*m_core);
        // SetUp marked "pal" online for "me"; the new session needs the same mark for both to see
        // the buddy online.
        m_core->findSessionBuddy(second, "pal")->online = 1;
    }
    command(-1, MEDIUM_AIM, ID_SEND_IM, "1:pal:Pal");
    HWND choose = shownWindow("Choose where to send the IM from...");
    ASSERT_NE(choose, nullptr);
    char buddy[64] = {};
    // The dialog carries the buddy along in a hidden control, as the plain name "pal" taken from
    // the row key "1:pal:Pal".
    GetDlgItemText(choose, IDC_HIDDEN_BUDDY, buddy, sizeof buddy);
    EXPECT_STREQ(buddy, "pal");
    HWND list = GetDlgItem(choose, IDC_CHOOSE_SESSION_LIST);
    Lines logins;
    for (int i = 0, n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
        char login[64] = {};
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(login));
        logins.push_back(login);
    }
    // The session signed on last is expected first, and the ICQ session must not appear at all.
    EXPECT_EQ(logins, (Lines{"you", "me"})) << "the AIM sessions only";
    // No conversation may open while the choice is still pending.
    EXPECT_TRUE(m_sink.of("talk", TALK_OPEN_CONVERSATION).empty());

    // Signed off: the row says so, whatever the command came with.
    {
        OscarCore::Guard guard(*m_core);
        m_aim->state = second.state = STATE_DOWN;
    }
    // One answer for each of the two commands below, both of which are expected to show a box.
    testapi::queueMessageBoxAnswer(IDOK);
    testapi::queueMessageBoxAnswer(IDOK);
    command(-1, MEDIUM_AIM, ID_SEND_IM, "1:pal:Pal");
    command(m_aim->cid, MEDIUM_AIM, ID_ROW_MEMBER_INFO, "1:pal:Pal");
    auto boxes = testapi::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "User offline: You're not connected to AIM!");
        EXPECT_EQ(box.caption, "User offline");
        // The box must belong to the host window given to the GuiContext, not stand without an
        // owner.
        EXPECT_EQ(box.owner, m_host);
    }
}

TEST_F(SessionCountTest, AConversationAlreadyOpenIsLeftAsItIs) {
    command(-1, MEDIUM_AIM, ID_SEND_IM, "1:pal:Pal");
    // Forgets the records of the first command, so the empty sink below speaks for the second one
    // alone. With a single AIM session signed on, no choice dialog comes in between.
    m_sink.clear();
    command(-1, MEDIUM_AIM, ID_SEND_IM, "1:pal:Pal");
    EXPECT_TRUE(m_sink.all().empty());
}

class BuddyEntriesTest : public CommandFixture {
protected:
    // Any event other than CONNECT_ENTRY_ANNOUNCED is treated as a removal. Key and medium vary,
    // while the group and the shown name stay fixed.
    void announce(int32_t event, const char* key, int32_t medium) {
        BuddyEntryRecord record{"Friends", "Bob", key, medium, "Bob"};
        if (event == CONNECT_ENTRY_ANNOUNCED)
            onEntryAnnounced(*m_core, record);
        else
            onEntryRemoved(*m_core, record);
    }
};

// Both keys, "bob" and "1:bob:Robert", stand for the same buddy. The first is turned into
// "1:bob:bob"; the second must change nothing, so "Robert" is not taken over as the display name.
TEST_F(BuddyEntriesTest, ABareNameIsRekeyedAndATwiceAnnouncedEntryKeepsItsFirstKnowledge) {
    announce(CONNECT_ENTRY_ANNOUNCED, "bob", MEDIUM_AIM);
    announce(CONNECT_ENTRY_ANNOUNCED, "1:bob:Robert", MEDIUM_AIM);
    auto menus = m_sink.of("buddy", BUDDY_ITEM_MENU);
    auto rekeys = m_sink.of("buddy", BUDDY_REKEY);
    ASSERT_EQ(menus.size(), 1u) << "the second announcement gets no menu";
    EXPECT_EQ(menus[0].texts[0], "bob") << "the entry still bears its old key";
    EXPECT_EQ(menus[0].values[2], reinterpret_cast<intptr_t>(m_core->menus().aimRow));
    ASSERT_EQ(rekeys.size(), 1u);
    // The texts are the old key, an absent one, the shown name and the new key. The menu record
    // has to use the old key, as the entry is not renamed until this record is handled.
    EXPECT_EQ(rekeys[0].texts, (Lines{"bob", "(null)", "bob", "1:bob:bob"}));
    OscarCore::Guard guard(*m_core);
    EXPECT_EQ(m_core->findKnownBuddy(guard, "bob")->displayName, "bob");
}

TEST_F(BuddyEntriesTest, AnEntryWithAnAlertGetsTheAlertMenuAndASignedOnSessionWatchesIt) {
    {
        OscarCore::Guard guard(*m_core);
        // Created before the announcement, because that is when the entry's menu is chosen.
        m_settings.alerts.newBuddyAlert("Bob");
    }
    announce(CONNECT_ENTRY_ANNOUNCED, "1:Bob:Bob", MEDIUM_AIM);
    auto menus = m_sink.of("buddy", BUDDY_ITEM_MENU);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].values[2], reinterpret_cast<intptr_t>(m_core->menus().aimRowAlert));
    // The AIM session, signed on before the announcement, asks the server
    // for the buddy's presence; the ICQ one does not watch an AIM buddy.
    auto added = readPeerFrames(m_aimPeer, 1, 1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].family(), 3);
    EXPECT_EQ(added[0].subtype(), 4);
    // A length byte of 3 and then the name. The literal is split on purpose: B is a hex digit, so
    // "\x03Bob" would be read as the single character 0x3B followed by "ob".
    EXPECT_EQ(added[0].body(), std::string("\x03" "Bob"));
    EXPECT_TRUE(snacsAt(m_icqPeer).empty());

    announce(CONNECT_ENTRY_REMOVED, "1:Bob:Bob", MEDIUM_AIM);
    auto removed = readPeerFrames(m_aimPeer, 1, 1);
    ASSERT_EQ(removed.size(), 1u);
    // Subtype 5 of the same family takes back what subtype 4 asked for, so the server stops
    // reporting on the buddy.
    EXPECT_EQ(removed[0].subtype(), 5);
    OscarCore::Guard guard(*m_core);
    EXPECT_EQ(m_core->findKnownBuddy(guard, "Bob"), nullptr);
    // Removing the entry takes its alert along, not just the core's knowledge of the buddy.
    EXPECT_FALSE(medium::isFound(m_settings.alerts.findBuddyAlert("Bob")));
}

class ConsoleEventsTest : public CommandFixture {};

TEST_F(ConsoleEventsTest, ClosingTheConsoleFreesTheSessionAndDisconnectKeepsIt) {
    // Names the session through its CID, so just the AIM console is closed; the ICQ session is
    // disconnected by command instead, to set the two outcomes side by side.
    MessageRecord closed{m_aim->cid, "me", "", MEDIUM_AIM, "aim-console", -1, 0};
    onConsoleClosed(*m_core, closed);
    command(m_icq->cid, MEDIUM_ICQ, ID_DISCONNECT, "");
    // The checks look at the state after one pass of the core, so the closed session must be gone
    // by then, not necessarily when the event returns.
    m_core->runCycle(0);
    OscarCore::Guard guard(*m_core);
    // Looked up by the literal id 0, since m_aim points to a session that should no longer exist
    // and must not be read here. Ids follow the order of signing on, so 1 is the ICQ session.
    EXPECT_EQ(m_core->findSessionById(guard, 0), nullptr);
    Session* icq = m_core->findSessionById(guard, 1);
    ASSERT_NE(icq, nullptr);
    EXPECT_EQ(icq->state, STATE_DOWN);
    EXPECT_TRUE(m_sink.hasLine("Disconnected."));
}

TEST_F(ConsoleEventsTest, AnOpenRequestOpensOneConversationAsAsked) {
    OpenConversationRecord open{m_aim->cid, "Pal", MEDIUM_AIM, 0, 0};
    onOpenConversation(*m_core, open);
    // The same request again: the conversation is already open by now, so one open record must
    // remain the total.
    onOpenConversation(*m_core, open);
    auto opened = m_sink.of("talk", TALK_OPEN_CONVERSATION);
    ASSERT_EQ(opened.size(), 1u);
    // CID, medium, detached 0 and byUser 1, in the positions the command table's lines read them
    // from.
    EXPECT_EQ(opened[0].values, (std::vector<int64_t>{m_aim->cid, MEDIUM_AIM, 0, 1}));
}

class SelfEventsTest : public CommandFixture {
protected:
    // Calls the handler directly with a record built on the spot, so no network thread takes part.
    // The default CID 0 is the AIM session "me".
    void self(int32_t action, int32_t value, const char* text = nullptr, const char* text2 = nullptr,
              int32_t cid = 0) {
        SelfEventRecord record{action, cid, value, text, text2};
        onSelfEvent(*m_gui, record);
    }
};

TEST_F(SelfEventsTest, ResultsTakeTheSearchDialogsPlaceAndEndItsProgress) {
    HWND search = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_AIM_SEARCH_NAME), m_host,
                                    dialogs::aimSearch, 0);
    // Stands in as the progress dialog; the search procedure serves for both windows.
    HWND progress = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(134), m_host, dialogs::aimSearch, 0);
    // Gives the search dialog a place of its own, which the results must take over. SWP_NOSIZE
    // makes the two zero sizes irrelevant.
    SetWindowPos(search, nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(search, SW_SHOW);
    {
        OscarCore::Guard guard(*m_core);
        // The event finds both dialogs through the core, so they are entered there by hand. The
        // guard's block ends before the event is raised, so the handler does not run with the lock
        // held.
        m_core->dialogs().aimSearch[AIM_SEARCH_NAME] = search;
        m_core->dialogs().aimProgress = progress;
    }
    // The kind of search is added to the first results action, so the number alone tells the
    // handler which dialog to replace.
    self(SELF_AIM_RESULTS_FIRST + AIM_SEARCH_NAME, 0);
    HWND results = shownWindow("Search by name and address results");
    ASSERT_NE(results, nullptr);
    RECT place;
    GetWindowRect(results, &place);
    EXPECT_EQ(place.left, 40);
    EXPECT_EQ(place.top, 60);
    // The search dialog merely has to be out of sight, but the progress window must really be
    // destroyed.
    EXPECT_FALSE(IsWindowVisible(search));
    EXPECT_FALSE(IsWindow(progress));
    OscarCore::Guard guard(*m_core);
    EXPECT_EQ(m_core->dialogs().aimResults, results) << "the replies fill it";
}

TEST_F(SelfEventsTest, AlertsAndAuthorizationRequestsOpenTheirDialogs) {
    self(SELF_BUDDY_ALERT, medium::ALERT_BACK_FROM_AWAY, "Pal");
    HWND alert = shownWindow("Buddy Alert - AIM");
    ASSERT_NE(alert, nullptr);
    char text[128] = {};
    GetDlgItemText(alert, IDC_ALERT_NOTICE_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "Pal has returned from away status.");

    // The fields are parted by 0xFE bytes. The literal is broken after each one because a hex
    // escape would swallow a following hex digit, such as the f of "first".
    self(SELF_AUTHORIZATION_REQUEST, 1, "nick\xFE" "first\xFE" "last\xFE" "mail\xFE" "reason", "2002", 1);
    EXPECT_EQ(shownWindow("Authorization Request"), nullptr) << "four separators are too few";
    // Five separators make six fields, and the reason is what follows the fifth. The last argument
    // is the CID of the ICQ session, which the dialog must keep as "1".
    self(SELF_AUTHORIZATION_REQUEST, 1, "nick\xFE" "first\xFE" "last\xFE" "mail\xFE" "x\xFE" "let me in", "2002", 1);
    HWND request = shownWindow("Authorization Request");
    ASSERT_NE(request, nullptr);
    auto field = [&](int control) {
        char value[64] = {};
        GetDlgItemText(request, control, value, sizeof value);
        return std::string(value);
    };
    EXPECT_EQ(field(IDC_AUTH_UIN), "2002");
    EXPECT_EQ(field(IDC_AUTH_NICKNAME), "nick");
    EXPECT_EQ(field(IDC_AUTH_EMAIL), "mail");
    EXPECT_EQ(field(IDC_AUTH_REASON), "let me in");
    EXPECT_EQ(field(IDC_AUTH_SESSION), "1");

    // Counts windows instead of searching by title, because the alert opened above may still be up
    // and would be found under the same title.
    size_t windows = testapi::windowTree().size();
    self(SELF_BUDDY_ALERT, medium::ALERT_SIGNS_ON, "Pal", nullptr, 99);
    EXPECT_EQ(testapi::windowTree().size(), windows) << "no session 99: nothing opens";
}

TEST_F(SelfEventsTest, TheInfoButtonNeedsASignedOnSession) {
    // The button's text is matched without regard to case: "INFO" here and "info" for the ICQ row
    // both work. The CID is -1, so the session has to be found through the medium.
    ListButtonRecord aim{-1, MEDIUM_AIM, "button_down", "INFO", "1:pal:Pal"};
    onListButton(*m_gui, aim);
    HWND info = shownWindow("Buddy Info");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(medium::controlText(info, IDC_INFO_NAME), "pal");
    EXPECT_EQ(snacsAt(m_aimPeer), (std::vector<std::pair<int, int>>{{2, 5}})) << "the profile is asked for";
    ListButtonRecord icq{-1, MEDIUM_ICQ, "button_down", "info", "1:1001:Friend"};
    onListButton(*m_gui, icq);
    EXPECT_NE(shownWindow("View Details: 1001"), nullptr);
    EXPECT_EQ(snacsAt(m_icqPeer), (std::vector<std::pair<int, int>>{{0x15, 2}})) << "the details are asked for";

    {
        OscarCore::Guard guard(*m_core);
        // The ICQ session alone goes down, so the box must name ICQ although an AIM session is
        // still signed on.
        m_icq->state = STATE_DOWN;
    }
    testapi::queueMessageBoxAnswer(IDOK);
    onListButton(*m_gui, icq);
    auto boxes = testapi::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Info Error: You're not connected to ICQ!");
    EXPECT_EQ(boxes[0].caption, "Info Error");
}

class PreferencePagesTest : public CommandFixture {};

// The pages under the window, each named by its first control's text.
Lines pagesUnder(HWND parent, bool visibleOnly) {
    Lines pages;
    // Walks the host's direct children, which are the pages; the controls inside them are reached
    // just for the name.
    for (HWND page = GetWindow(parent, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT)) {
        if (visibleOnly && !IsWindowVisible(page)) continue;
        char name[32] = {};
        GetWindowText(GetWindow(page, GW_CHILD), name, sizeof name);
        pages.push_back(name);
    }
    // Siblings come in z-order, which showing a page may change, so the names are sorted to
    // compare reliably.
    std::sort(pages.begin(), pages.end());
    return pages;
}

TEST_F(PreferencePagesTest, APageIsMadeOnceAndShownAloneAndEachEntryListStandsAlone) {
    PreferencePages pages(*m_gui);
    pages.show(m_host, "Connect");
    pages.show(m_host, "Proxy");
    pages.show(m_host, "Proxy");
    pages.show(m_host, "proxy");  // names count their case
    // Four calls leave two pages: the second "Proxy" reuses its page, and the unknown "proxy"
    // neither makes one nor hides the page on show.
    EXPECT_EQ(pagesUnder(m_host, false), (Lines{"Connect through a proxy", "Host:"}));
    EXPECT_EQ(pagesUnder(m_host, true), Lines{"Connect through a proxy"});
    // The loop that follows looks for the visible page and relies on there being one, as the
    // expectation above demands.
    HWND proxy = GetWindow(m_host, GW_CHILD);
    while (!IsWindowVisible(proxy)) proxy = GetWindow(proxy, GW_HWNDNEXT);
    RECT place, host;
    GetWindowRect(proxy, &place);
    GetClientRect(m_host, &host);
    // GetWindowRect answers in screen coordinates, GetClientRect in the window's own, so the
    // host's rectangle is converted as two points. The host's client area starts at 100 on the
    // screen, which puts the page at 245 for a distance of 145.
    MapWindowPoints(m_host, nullptr, reinterpret_cast<POINT*>(&host), 2);
    EXPECT_EQ(place.left - host.left, 145);
    EXPECT_EQ(place.top - host.top, 0);
    pages.apply();
    EXPECT_EQ(pagesUnder(m_host, false).size(), 2u) << "Apply keeps them";
    // A null name hides the current page without destroying any, so ok() below has to clean up
    // pages that are all hidden.
    pages.show(m_host, nullptr);
    EXPECT_TRUE(pagesUnder(m_host, true).empty());
    pages.ok();
    EXPECT_TRUE(pagesUnder(m_host, false).empty()) << "OK destroys them";

    PrefEntry* first = pages.entries();
    PrefEntry* second = pages.entries();
    // A second call must hand out a list of its own, so that one caller's changes do not reach
    // another's.
    EXPECT_NE(first, second);
    Lines names;
    for (PrefEntry* entry = second; entry; entry = entry->next) names.push_back(entry->name);
    EXPECT_EQ(names, (Lines{"Connect", "Privacy", "Away", "Ticker", "Misc", "Proxy"}));
    // The entries can be walked by `next` and `prev` and also lie side by side in memory, so entry
    // 5 points back to entry 4 of the same array.
    EXPECT_EQ(first[5].prev, &first[4]);
}

}  // namespace
}  // namespace oscar::testing
