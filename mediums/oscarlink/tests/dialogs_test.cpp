// The medium's dialogs as the user fills them in: searches with their
// progress and results, Buddy Info, the alert editor, the dialogs that open
// a conversation, the account changes, the profile wizard and the ICQ
// details. What they send is read at the sessions' peers.
#include <gtest/gtest.h>

#include <filesystem>

#include "command_fixture.h"
#include "commands.h"
#include "commctrl.h"
#include "dialog_procedures.h"
#include "control_text.h"
#include "resource_ids.h"
#include "self_events.h"
#include "testapi/comctl.h"
#include "testapi/dialogs.h"
#include "testapi/gdi.h"
#include "testapi/user.h"

namespace oscar::testing {
namespace {

using Snacs = std::vector<std::pair<int, int>>;

// Drives dialogs by clicks and typing on the test's own thread, then checks message boxes,
// recorded events and the frames at the peers. A read with snacsAt takes what has arrived since
// the last one, so a check also clears the way for the next.
class DialogsTest : public CommandFixture {
protected:
    // Gives the newest box's text if the record has grown since the last call, otherwise "". With
    // 2 seen and 3 recorded it returns the third and remembers 3, so asking again gives "". That
    // makes "" the check that nothing was said; of several new boxes only the last is reported.
    std::string lastBox() {
        auto boxes = testapi::shownMessageBoxes();
        return boxes.size() > m_boxesSeen ? (m_boxesSeen = boxes.size(), boxes.back().text) : std::string();
    }
    void snapshot(HWND window, const char* name) {
        testapi::pumpMessages();
        std::filesystem::create_directories("snapshots");
        EXPECT_TRUE(testapi::saveWindowPng(window, std::string("snapshots/") + name + ".png"));
    }
    // Hands the event straight to the handler with no texts, standing in for a reply from the
    // network, so its effect can be checked on the next line.
    void self(int32_t action, int32_t cid, int32_t value = 0) {
        SelfEventRecord record{action, cid, value, nullptr, nullptr};
        onSelfEvent(*m_gui, record);
    }
    // Moved on by lastBox alone. A test that reads shownMessageBoxes directly leaves it behind,
    // and lastBox would still report that box as new.
    size_t m_boxesSeen = 0;
};

TEST_F(DialogsTest, EverySearchRefusesItsEmptyFields) {
    // Three of the command ids occur under both mediums with different titles, and the name and
    // interest searches differ in their messages too, so a row needs its medium as well as its
    // command.
    const struct {
        int32_t medium, command;
        const char* title;
        const char* said;
    } searches[] = {
        {MEDIUM_AIM, ID_FIND_BY_EMAIL, "Find a Buddy by E-Mail Address", "Please enter an e-mail address!"},
        {MEDIUM_AIM, ID_FIND_BY_NAME, "Find a Buddy By Name and Address", "Please enter a first or last name!"},
        {MEDIUM_AIM, ID_FIND_BY_INTEREST, "Find a Buddy by Common Interest", "Please enter an interest!"},
        {MEDIUM_ICQ, ID_FIND_BY_EMAIL, "Search by E-mail Address", "Please enter an e-mail address!"},
        {MEDIUM_ICQ, ID_FIND_BY_UIN, "Search by UIN", "Please enter a UIN!"},
        {MEDIUM_ICQ, ID_FIND_BY_NAME, "Search by Details", "Please enter a first or last name!"},
        {MEDIUM_ICQ, ID_FIND_BY_INTEREST, "Search by Interest", "Please enter a topic!"},
    };
    for (const auto& c : searches) {
        // The console's session has to belong to the row's medium, so the cid is chosen along with
        // it.
        command(c.medium == MEDIUM_AIM ? m_aim->cid : m_icq->cid, c.medium, c.command, "");
        HWND search = shownWindow(c.title);
        ASSERT_NE(search, nullptr) << c.title;
        testapi::clickButton(search, IDC_NEXT);
        EXPECT_EQ(lastBox(), c.said) << c.title;
        // A refusal leaves the search open for correction and must not start the progress window.
        EXPECT_TRUE(IsWindowVisible(search));
        EXPECT_EQ(shownWindow("Searching..."), nullptr);
        testapi::clickButton(search, IDCANCEL);
        EXPECT_FALSE(IsWindow(search));
    }
    // The rows share the two sockets, so one read of each after the loop covers all the refusals.
    EXPECT_TRUE(snacsAt(m_aimPeer).empty());
    EXPECT_TRUE(snacsAt(m_icqPeer).empty());
}

TEST_F(DialogsTest, AnAimSearchWaitsForTheDirectoryServiceAndAsksForItOnce) {
    command(m_aim->cid, MEDIUM_AIM, ID_FIND_BY_NAME, "");
    HWND search = shownWindow("Find a Buddy By Name and Address");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(SendDlgItemMessage(search, IDC_SEARCH_COUNTRY, CB_GETCOUNT, 0, 0), 241);
    testapi::typeText(search, IDC_SEARCH_LAST, "Smith");
    testapi::typeText(search, IDC_SEARCH_CITY, "Dulles");
    ASSERT_TRUE(testapi::pickItem(search, IDC_SEARCH_COUNTRY, "United States"));
    snapshot(search, "oscar_aim_search_by_name");
    testapi::clickButton(search, IDC_NEXT);
    HWND progress = shownWindow("Searching...");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(SendDlgItemMessage(progress, IDC_SEARCH_PROGRESS_BAR, PBM_GETPOS, 0, 0), 50);
    // Just the request for the service goes out on the existing connection; the search itself
    // stays in the queue until there is a directory connection to carry it.
    EXPECT_EQ(snacsAt(m_aimPeer), (Snacs{{1, 4}})) << "the directory service is asked for";
    {
        // The queue is shared state and is read under the guard. The block ends the guard before
        // the dialog is clicked again.
        OscarCore::Guard guard(*m_core);
        ASSERT_EQ(m_core->serviceRequests().size(), 1u);
        const ServiceRequest& queued = m_core->serviceRequests().front();
        EXPECT_EQ(queued.kind, SERVICE_SEARCH_NAME);
        // Arguments have fixed places: the last name is 2, the city 6 and the country 9. A field
        // that is not sent is nullopt, not an empty string, even though a country was picked
        // above.
        EXPECT_EQ(queued.arguments[2], std::optional<std::string>("Smith"));
        EXPECT_EQ(queued.arguments[6], std::optional<std::string>("Dulles"));
        EXPECT_EQ(queued.arguments[9], std::nullopt) << "the country is not sent";
    }
    // The connection came and is signing on: another Next waits for it.
    SOCKET directoryPeer = INVALID_SOCKET;
    // A directory connection now exists but has not finished signing on. The second Next must
    // neither ask for the service again nor queue a second copy of the search.
    addConnection(*m_aim, KIND_DIRECTORY, directoryPeer);
    testapi::clickButton(search, IDC_NEXT);
    EXPECT_TRUE(snacsAt(m_aimPeer).empty());
    OscarCore::Guard guard(*m_core);
    EXPECT_EQ(m_core->serviceRequests().size(), 1u);
}

TEST_F(DialogsTest, AnIcqSearchGoesOutAtOnceAndItsResultsLeadBackToIt) {
    command(m_icq->cid, MEDIUM_ICQ, ID_FIND_BY_UIN, "");
    HWND search = shownWindow("Search by UIN");
    ASSERT_NE(search, nullptr);
    testapi::typeText(search, IDC_SEARCH_UIN, "1234");
    testapi::clickButton(search, IDC_NEXT);
    // Unlike the AIM search, this needs no extra service, so the request goes out on the session's
    // own connection at once.
    EXPECT_EQ(snacsAt(m_icqPeer), (Snacs{{0x15, 2}}));
    HWND progress = shownWindow("Searching...");
    ASSERT_NE(progress, nullptr);
    testapi::clickButton(progress, IDCANCEL);
    EXPECT_FALSE(IsWindow(progress)) << "Cancel ends the wait";
    EXPECT_TRUE(IsWindowVisible(search)) << "and keeps the search";

    // Nothing is typed again: the search kept 1234 through the cancelled wait, and a second Next
    // can use it.
    testapi::clickButton(search, IDC_NEXT);
    // The event's number is the base plus the kind of search, which is how the handler knows whose
    // results window to open. It plays the server's first answer here.
    self(SELF_ICQ_RESULTS_FIRST + ICQ_SEARCH_UIN, m_icq->cid);
    HWND results = shownWindow("Search by UIN results");
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(IsWindowVisible(search));
    HWND list = GetDlgItem(results, IDC_RESULTS_LIST);
    EXPECT_EQ(SendMessage(GetDlgItem(list, 0) ? GetDlgItem(list, 0) : list, LVM_GETCOLUMNWIDTH, 5, 0), 60);
    fill::row(results, IDC_RESULTS_LIST, {"1234", "Jo", "Joanne", "Doe", "jo@example.com", "No"}, false);
    snapshot(results, "oscar_icq_results");
    // The place must be taken before Back, which destroys the results window. The search has to
    // reappear with the same top left corner, so the user sees one window change its contents.
    RECT place;
    GetWindowRect(results, &place);
    testapi::clickButton(results, IDC_BACK);
    EXPECT_FALSE(IsWindow(results));
    ASSERT_TRUE(IsWindowVisible(search));
    RECT back;
    GetWindowRect(search, &back);
    EXPECT_EQ(back.left, place.left);
    EXPECT_EQ(back.top, place.top);

    // The same event opens a fresh results window over the search shown again, this time to leave
    // by Finish instead of Back.
    self(SELF_ICQ_RESULTS_FIRST + ICQ_SEARCH_UIN, m_icq->cid);
    testapi::clickButton(shownWindow("Search by UIN results"), IDC_NEXT);
    EXPECT_FALSE(IsWindow(search)) << "Finish closes the search with its results";
}

TEST_F(DialogsTest, TheTopicChosenForAnIcqInterestSearchIsTheOneSent) {
    command(m_icq->cid, MEDIUM_ICQ, ID_FIND_BY_INTEREST, "");
    HWND search = shownWindow("Search by Interest");
    ASSERT_NE(search, nullptr);
    // The choice is queued before the click because the menu opens and is answered inside it;
    // queued afterwards it would come too late.
    testapi::queuePopupMenuChoice(testapi::MenuChoice::byText("50's"));
    testapi::clickButton(search, IDC_CHOOSE_TOPIC);
    EXPECT_EQ(medium::controlText(search, IDC_SEARCH_TOPIC), "50's");
    auto menus = testapi::shownPopupMenus();
    ASSERT_EQ(menus.size(), 1u);
    RECT button;
    GetWindowRect(GetDlgItem(search, IDC_CHOOSE_TOPIC), &button);
    // GetWindowRect gives screen coordinates, as the popup needs, and the menu opens 5 pixels in
    // from the button's top left corner.
    EXPECT_EQ(menus[0].x, button.left + 5);
    EXPECT_EQ(menus[0].y, button.top + 5);
    // A topic alone is not enough: with the keyword still empty the search is refused. The first
    // frame read below is therefore the one sent after the keyword is typed.
    testapi::clickButton(search, IDC_NEXT);
    EXPECT_EQ(lastBox(), "Please enter a keyword!");
    testapi::typeText(search, IDC_SEARCH_KEYWORD, "jive");
    testapi::clickButton(search, IDC_NEXT);
    auto frames = readPeerFrames(m_icqPeer, 1);
    ASSERT_EQ(frames.size(), 1u);
    // body() has dropped the 10-byte SNAC header. The topic is 137, hex 89, so 89 00; the
    // keyword's length counts its closing zero, 4 + 1 = 5, so 05 00. The expected text has its
    // length, 2 + 2 + 5 = 9, spelled out because it would otherwise stop at its first zero byte.
    const std::string body = frames[0].body();
    // The white pages search carries the topic, index 37 + 100 (LE), then its keyword.
    EXPECT_NE(body.find(std::string("\x89\x00\x05\x00jive\x00", 9)), std::string::npos);
}

TEST_F(DialogsTest, MoreInfoAsksBuddyInfoAboutTheChosenMember) {
    HWND search = nullptr;
    command(m_aim->cid, MEDIUM_AIM, ID_FIND_BY_EMAIL, "");
    search = shownWindow("Find a Buddy by E-Mail Address");
    ASSERT_NE(search, nullptr);
    // The results are opened without a search having been sent, so the peer's socket is still
    // empty when Buddy Info's request is checked.
    self(SELF_AIM_RESULTS_FIRST + AIM_SEARCH_EMAIL, m_aim->cid);
    HWND results = shownWindow("Search by email results");
    ASSERT_NE(results, nullptr);
    testapi::clickButton(results, IDC_MORE_INFO);
    // The whole record is read here instead of lastBox because the box's type is checked as well
    // as its text.
    auto boxes = testapi::shownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "You must select a screen name first!");
    EXPECT_TRUE(boxes.back().type & MB_ICONWARNING);
    fill::row(results, IDC_RESULTS_LIST, {"Found Pal", "Found", "Pal", "Dulles", "VA", "US"}, false);
    // More Info works on the selected row, so filling the list is not enough. The name is taken
    // from the first column.
    ASSERT_TRUE(testapi::clickListItem(GetDlgItem(results, IDC_RESULTS_LIST), 0));
    testapi::clickButton(results, IDC_MORE_INFO);
    HWND info = shownWindow("Buddy Info");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(medium::controlText(info, IDC_INFO_NAME), "Found Pal");
    // Opened with a name, Buddy Info sends its request at once, without waiting for OK.
    EXPECT_EQ(snacsAt(m_aimPeer), (Snacs{{2, 5}}));
    testapi::clickButton(results, IDCANCEL);
    EXPECT_FALSE(IsWindow(results));
    // Cancelling the results also ends the search hidden behind them, which would otherwise stay
    // alive with no way for the user to reach it.
    EXPECT_FALSE(IsWindow(search));
}

TEST_F(DialogsTest, BuddyInfoRemembersNamesAndClosesWithoutAnAimSession) {
    command(m_aim->cid, MEDIUM_AIM, ID_MEMBER_INFO, "");
    HWND info = shownWindow("Buddy Info");
    ASSERT_NE(info, nullptr);
    testapi::clickButton(info, IDOK);
    EXPECT_EQ(lastBox(), "You must enter a screen name!");
    testapi::typeText(info, IDC_INFO_NAME, "Someone");
    testapi::clickButton(info, IDOK);
    EXPECT_EQ(snacsAt(m_aimPeer), (Snacs{{2, 5}}));
    testapi::clickButton(info, IDC_INFO_DIRECTORY);
    HWND directory = shownWindow("Directory Info: Someone");
    ASSERT_NE(directory, nullptr);
    // The earlier request was taken by the previous read, so this one proves that the directory
    // button sends its own request and does not repeat the first.
    EXPECT_EQ(snacsAt(m_aimPeer), (Snacs{{2, 0x0B}}));
    snapshot(info, "oscar_buddy_info");
    {
        OscarCore::Guard guard(*m_core);
        // A name that has been asked about goes to the front of the history.
        EXPECT_EQ(m_core->settings().nameHistory.begin()->text, "Someone");
        // With its session down the dialog has nobody to ask, so the next OK must close it
        // quietly. The state is changed under the guard, which is released before the click.
        m_aim->state = STATE_DOWN;
    }
    testapi::clickButton(info, IDOK);
    EXPECT_FALSE(IsWindow(info));
    // The refusal of the empty name was taken by the earlier call, so "" here means that no box
    // followed it.
    EXPECT_EQ(lastBox(), "");
}

TEST_F(DialogsTest, TheAlertEditorSavesTheReasonsAndGivesTheRowItsAlertMenu) {
    // A row's command comes with cid -1, as no console is behind it, and names the buddy in its
    // text. The title shows the key, pal, while a conversation opened from such a row is given the
    // display name, Pal.
    command(-1, MEDIUM_AIM, ID_BUDDY_ALERT, "1:pal:Pal");
    HWND editor = shownWindow("Edit Buddy Alert: pal");
    ASSERT_NE(editor, nullptr);
    snapshot(editor, "oscar_alert_editor");
    testapi::clickButton(editor, IDC_ALERT_SAVE);
    // Save is ticked but no reason is, so there is nothing worth keeping, and the editor stays
    // open.
    testapi::clickButton(editor, IDOK);
    EXPECT_EQ(lastBox(), "Nothing to save!");
    ASSERT_TRUE(IsWindow(editor));
    {
        OscarCore::Guard guard(*m_core);
        // The buddy's entry is there already although the editor was refused, but it has no
        // reasons yet.
        medium::BuddyAlert* alert = m_core->settings().alerts.findBuddyAlert("pal");
        ASSERT_TRUE(medium::isFound(alert));
        EXPECT_EQ(alert->flags, 0);
    }
    testapi::clickButton(editor, IDC_ALERT_ON_SIGN_ON);
    testapi::clickButton(editor, IDC_ALERT_ON_AWAY_END);
    // Events from opening the editor and clicking its boxes are dropped, so the three menus
    // counted below come from OK alone.
    m_sink.clear();
    testapi::clickButton(editor, IDOK);
    EXPECT_FALSE(IsWindow(editor));
    OscarCore::Guard guard(*m_core);
    medium::BuddyAlert* alert = m_core->settings().alerts.findBuddyAlert("pal");
    EXPECT_EQ(alert->flags, medium::ALERT_SIGNS_ON | medium::ALERT_BACK_FROM_AWAY);
    // Save was ticked before the refused OK and not touched since, so this also shows that the
    // refusal left the choice standing.
    EXPECT_EQ(alert->saved, 1);
    auto menus = m_sink.of("buddy", BUDDY_ITEM_MENU);
    ASSERT_EQ(menus.size(), 3u) << "one for each reason and one for the save";
    // The menu's handle travels as an integer in the event and is turned back for comparison. The
    // row's menu is swapped for the one meant for buddies with an alert.
    EXPECT_EQ(reinterpret_cast<HMENU>(menus[0].values[2]), m_core->menus().aimRowAlert);
}

TEST_F(DialogsTest, SendAnInstantMessageOpensTheConversationOnce) {
    command(m_aim->cid, MEDIUM_AIM, ID_SEND_IM_DIALOG, "");
    HWND dialog = shownWindow("Sending an Instant Message...");
    ASSERT_NE(dialog, nullptr);
    testapi::clickButton(dialog, IDOK);
    EXPECT_EQ(lastBox(), "You must enter a screen name!");
    testapi::typeText(dialog, IDC_SEND_IM_NAME, "New Friend");
    testapi::clickButton(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    auto opened = m_sink.of("talk", TALK_OPEN_CONVERSATION);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].texts[0], "New Friend");

    command(m_aim->cid, MEDIUM_AIM, ID_SEND_IM_DIALOG, "");
    dialog = shownWindow("Sending an Instant Message...");
    testapi::typeText(dialog, IDC_SEND_IM_NAME, "New Friend");
    testapi::clickButton(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    // The sink was not cleared between the two rounds, so a count still at 1 means that the second
    // OK added nothing.
    EXPECT_EQ(m_sink.of("talk", TALK_OPEN_CONVERSATION).size(), 1u) << "it is open already";
}

TEST_F(DialogsTest, ChangePasswordChecksItsFieldsThenAsksTheServer) {
    // Each row breaks one rule. The two wrong lengths, 3 and 17, are given twice alike so that the
    // mismatch check cannot be what stops them, and the last pair differs while both are long
    // enough.
    const struct {
        const char *old, *fresh, *again, *said;
    } refused[] = {
        {"", "abcd", "abcd", "You must enter an old password!"},
        {"old", "", "abcd", "You must enter a new password!"},
        {"old", "abcd", "", "You must confirm the new password!"},
        {"old", "abc", "abc", "Passwords must be between 4 and 16 characters."},
        {"old", "abcdefghijklmnopq", "abcdefghijklmnopq", "Passwords must be between 4 and 16 characters."},
        {"old", "abcd", "abce", "Passwords do not match!"},
    };
    command(m_icq->cid, MEDIUM_ICQ, ID_CHANGE_PASSWORD, "");
    HWND dialog = shownWindow("Change Password: 1000");
    ASSERT_NE(dialog, nullptr);
    snapshot(dialog, "oscar_change_password");
    // The dialog stays open between refusals, so the fields are replaced; typing would risk adding
    // to the text of the previous row.
    auto fill = [&](const char* old, const char* fresh, const char* again) {
        testapi::replaceText(dialog, IDC_OLD_PASSWORD, old);
        testapi::replaceText(dialog, IDC_NEW_PASSWORD, fresh);
        testapi::replaceText(dialog, IDC_CONFIRM_PASSWORD, again);
        testapi::clickButton(dialog, IDOK);
    };
    for (const auto& c : refused) {
        fill(c.old, c.fresh, c.again);
        // Two neighbouring rows expect the same words. As lastBox reports just new boxes, the
        // second cannot pass on the box of the first.
        EXPECT_EQ(lastBox(), c.said) << c.fresh;
        EXPECT_TRUE(IsWindowVisible(dialog));
    }
    EXPECT_TRUE(snacsAt(m_icqPeer).empty());
    fill("old", "abcdefghijklmnop", "abcdefghijklmnop");  // 16 will do
    EXPECT_EQ(lastBox(), "");
    // The dialog is hidden, not destroyed, while the server is asked, so it can still be brought
    // back or closed by the answer.
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_NE(shownWindow("Changing Password..."), nullptr);
    EXPECT_EQ(snacsAt(m_icqPeer), (Snacs{{0x15, 2}}));
    // The progress window and the dialog are closed by separate events, told apart by the value,
    // so both are needed before neither remains.
    self(SELF_CLOSE_DIALOG, m_icq->cid, CLOSE_PASSWORD_PROGRESS);
    self(SELF_CLOSE_DIALOG, m_icq->cid, CLOSE_CHANGE_PASSWORD);
    EXPECT_EQ(shownWindow("Changing Password..."), nullptr);
    EXPECT_FALSE(IsWindow(dialog));

    // AIM: through the admin service, asked for first. (The login
    // connection went when BOS came up.)
    {
        OscarCore::Guard guard(*m_core);
        m_aim->connections.remove_if([](const auto& connection) { return connection->kind == KIND_LOGIN; });
    }
    command(m_aim->cid, MEDIUM_AIM, ID_CHANGE_PASSWORD, "");
    dialog = shownWindow("Change Password: me");
    ASSERT_NE(dialog, nullptr);
    fill("secret", "abcd", "abcd");  // 4 will do
    EXPECT_EQ(snacsAt(m_aimPeer), (Snacs{{1, 4}}));
    // Taken once the clicks are done and held to the end of the test, so no dialog handler runs
    // while the queue is being read.
    OscarCore::Guard guard(*m_core);
    ASSERT_EQ(m_core->serviceRequests().size(), 1u);
    EXPECT_EQ(m_core->serviceRequests().front().kind, SERVICE_PASSWORD_CHANGE);
}

TEST_F(DialogsTest, FormatScreenNameWaitsForTheAdminServiceOnceItIsAskedFor) {
    {
        OscarCore::Guard guard(*m_core);
        // An admin connection has the same kind as the login one. Left in place, the login
        // connection would pass for an admin connection on its way, and the service would not be
        // asked for.
        m_aim->connections.remove_if([](const auto& connection) { return connection->kind == KIND_LOGIN; });
    }
    command(m_aim->cid, MEDIUM_AIM, ID_FORMAT_SCREEN_NAME, "");
    HWND dialog = shownWindow("Format Screen Name: me");
    ASSERT_NE(dialog, nullptr);
    testapi::clickButton(dialog, IDOK);
    EXPECT_EQ(lastBox(), "You must enter a screen name!");
    // The new name differs from me in case and spacing alone, and the queue must carry it exactly
    // as typed.
    testapi::typeText(dialog, IDC_NEW_SCREEN_NAME, "M e");
    testapi::clickButton(dialog, IDOK);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_NE(shownWindow("Changing Screen Name..."), nullptr);
    EXPECT_EQ(snacsAt(m_aimPeer), (Snacs{{1, 4}}));
    {
        OscarCore::Guard guard(*m_core);
        ASSERT_EQ(m_core->serviceRequests().size(), 1u);
        EXPECT_EQ(m_core->serviceRequests().front().kind, SERVICE_FORMAT_NAME);
        EXPECT_EQ(m_core->serviceRequests().front().arguments[0], std::optional<std::string>("M e"));
    }
    // The admin connection is signing on: the dialog, shown again, waits.
    SOCKET adminPeer = INVALID_SOCKET;
    addConnection(*m_aim, KIND_LOGIN, adminPeer);
    // The dialog was hidden by the first OK and still holds the name, so showing it is enough to
    // try again.
    ShowWindow(dialog, SW_SHOW);
    testapi::clickButton(dialog, IDOK);
    OscarCore::Guard guard(*m_core);
    // The second OK found the admin connection signing on and left the first request as the one
    // waiting.
    EXPECT_EQ(m_core->serviceRequests().size(), 1u);
}

TEST_F(DialogsTest, TheChosenSessionOpensTheConversationWithTheBuddy) {
    SOCKET secondPeer = INVALID_SOCKET;
    Session& second = connect("you", secondPeer);
    {
        OscarCore::Guard guard(*m_core);
        // The buddy is marked online at the second session, which makes it a place the message can
        // be sent from and gives the user something to choose.
        m_core->findSessionBuddy(second, "pal")->online = 1;
    }
    command(-1, MEDIUM_AIM, ID_SEND_IM, "1:pal:Pal");
    HWND choose = shownWindow("Choose where to send the IM from...");
    ASSERT_NE(choose, nullptr);
    snapshot(choose, "oscar_choose_session");
    // Nothing is selected when the dialog opens, so OK without a pick is refused instead of
    // falling to one of the sessions.
    testapi::clickButton(choose, IDOK);
    EXPECT_EQ(lastBox(), "Please select a connection!");
    ASSERT_TRUE(testapi::pickItem(choose, IDC_CHOOSE_SESSION_LIST, std::string("you")));
    testapi::clickButton(choose, IDOK);
    EXPECT_FALSE(IsWindow(choose));
    auto opened = m_sink.of("talk", TALK_OPEN_CONVERSATION);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].texts[0], "Pal");
    // The conversation must open under the cid of the session picked, since the name alone does
    // not say who is sending.
    EXPECT_EQ(opened[0].values[0], second.cid);
}

TEST_F(DialogsTest, AnAuthorizationRequestIsAnsweredFromItsDialog) {
    // The fields are parted by the byte FE. The literals are split after it because a hex escape
    // runs on through hex digits: joined to First, the F would be read as part of the number.
    std::string request = "nick\xFE" "First\xFE" "Last\xFE" "mail\xFE" "0\xFE" "let me in";
    // The record borrows the characters of request, which therefore has to outlive the call below.
    // The last text is the number of the user who asks.
    SelfEventRecord record{SELF_AUTHORIZATION_REQUEST, m_icq->cid, m_icq->cid, request.c_str(), "1234"};
    onSelfEvent(*m_gui, record);
    HWND dialog = shownWindow("Authorization Request");
    ASSERT_NE(dialog, nullptr);
    snapshot(dialog, "oscar_authorization_request");
    testapi::clickButton(dialog, IDC_AUTH_ACCEPT);
    EXPECT_FALSE(IsWindow(dialog));
    auto frames = readPeerFrames(m_icqPeer, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].family(), 4);
    EXPECT_EQ(frames[0].subtype(), 6);
    // The answer has to name the user who asked, or the server could not tell whose request was
    // accepted.
    EXPECT_NE(frames[0].body().find("1234"), std::string::npos);
}

TEST_F(DialogsTest, TheProfileWizardSendsTheDirectoryEntryThenTheInterests) {
    command(m_aim->cid, MEDIUM_AIM, ID_UPDATE_PROFILE, "");
    HWND directory = shownWindow("Create a Profile -- User Directory: me");
    ASSERT_NE(directory, nullptr);
    // The fields follow the listed box: disabled while it is clear, enabled by the click below.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(directory, IDC_PROFILE_FIRST))) << "not listed yet";
    testapi::clickButton(directory, IDC_PROFILE_LISTED);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(directory, IDC_PROFILE_COUNTRY)));
    testapi::clickButton(directory, IDC_NEXT);
    EXPECT_EQ(lastBox(), "Please enter a first or last name!");
    testapi::typeText(directory, IDC_PROFILE_FIRST, "Ann");
    snapshot(directory, "oscar_profile_directory");
    testapi::clickButton(directory, IDC_NEXT);
    // The entry is sent on leaving the first page, before the interests are filled in, so it
    // stands even if the user goes no further.
    EXPECT_EQ(snacsAt(m_aimPeer), (Snacs{{2, 9}}));
    EXPECT_EQ(m_aim->profile->firstName, std::optional<std::string>("Ann"));
    EXPECT_EQ(m_aim->profile->directoryListed, 1);
    // The page is hidden so that Back can return to it with its fields as they were.
    EXPECT_FALSE(IsWindowVisible(directory));
    HWND interests = shownWindow("Create a Profile -- User Interests: me");
    ASSERT_NE(interests, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(interests, 1066))) << "not available for chat yet";

    testapi::clickButton(interests, IDC_INTERESTS_BACK);
    EXPECT_FALSE(IsWindow(interests));
    EXPECT_TRUE(IsWindowVisible(directory));
    testapi::clickButton(directory, IDC_PROFILE_LISTED);  // no longer listed: an empty entry
    testapi::clickButton(directory, IDC_NEXT);
    // Leaving the directory is a message too: the same request goes out again, now to empty the
    // entry, and the profile records 0.
    EXPECT_EQ(snacsAt(m_aimPeer), (Snacs{{2, 9}}));
    EXPECT_EQ(m_aim->profile->directoryListed, 0);
    // Back destroyed the earlier interests page, so its handle is dead and the new window must be
    // looked up.
    interests = shownWindow("Create a Profile -- User Interests: me");
    ASSERT_NE(interests, nullptr);
    testapi::clickButton(interests, IDC_INTERESTS_CHAT);
    // Being available for chat calls for at least one interest, so Next is refused while they are
    // all empty.
    testapi::clickButton(interests, IDC_INTERESTS_NEXT);
    EXPECT_EQ(lastBox(), "You must choose an interest!");
    EXPECT_TRUE(IsWindowVisible(interests));
    SetDlgItemText(interests, 1098, "Hiking");  // as the interest popup puts it
    testapi::clickButton(interests, IDC_INTERESTS_NEXT);
    EXPECT_EQ(snacsAt(m_aimPeer), (Snacs{{2, 0x0F}}));
    // One interest is enough, and this control's text is the one kept as interest2.
    EXPECT_EQ(m_aim->profile->interest2, std::optional<std::string>("Hiking"));
    EXPECT_EQ(m_aim->profile->chatAvailable, 1);
    EXPECT_FALSE(IsWindow(interests));
    // The hidden first page has to go with the last one when the wizard ends.
    EXPECT_FALSE(IsWindow(directory));
}

TEST_F(DialogsTest, IcqDetailsShowAPageForEachTreeItemAndSaveOnlyTheUsersOwn) {
    {
        OscarCore::Guard guard(*m_core);
        // Set before the dialog opens, because its pages are filled from the profile then.
        m_icq->profile->nickName = "Me Myself";
        m_icq->profile->busCity = "Tel Aviv";
    }
    command(m_icq->cid, MEDIUM_ICQ, ID_MY_DETAILS, "");
    HWND dialog = shownWindow("View/Change My Details: 1000");
    ASSERT_NE(dialog, nullptr);
    HWND tree = GetDlgItem(dialog, IDC_DETAILS_TREE);
    EXPECT_EQ(testapi::treeRows(tree), (std::vector<std::string>{"Main", "Home", "Work", "More", "About"}));
    HWND nickname = testapi::dialogItem(dialog, CTL_MAIN_NICKNAME);
    ASSERT_NE(nickname, nullptr);
    EXPECT_EQ(medium::controlText(GetParent(nickname), CTL_MAIN_NICKNAME), "Me Myself");
    EXPECT_TRUE(IsWindowVisible(nickname));
    ASSERT_TRUE(testapi::clickTreeItem(tree, testapi::findTreeItem(tree, {"Work"})));
    // Choosing another item hides the page, and a control on a hidden page is not visible though
    // it still exists.
    EXPECT_FALSE(IsWindowVisible(nickname));
    HWND work = nullptr;
    {
        OscarCore::Guard guard(*m_core);
        // The pages are child windows whose handles the core keeps by page number, read here under
        // the guard.
        work = m_core->dialogs().icqDetails[PAGE_WORK];
    }
    ASSERT_TRUE(IsWindowVisible(work));
    EXPECT_EQ(medium::controlText(work, CTL_WORK_CITY), "Tel Aviv");
    snapshot(dialog, "oscar_icq_details_work");
    testapi::replaceText(work, CTL_WORK_CITY, "Haifa");
    testapi::clickButton(dialog, IDC_DETAILS_SAVE);
    EXPECT_FALSE(snacsAt(m_icqPeer).empty()) << "the user's own details are saved";
    // Saving changes the session's own profile as well as telling the server, so the details
    // reopen with the new city.
    EXPECT_EQ(m_icq->profile->busCity, std::optional<std::string>("Haifa"));
    testapi::clickButton(dialog, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
    {
        OscarCore::Guard guard(*m_core);
        // The kept handle must be cleared with the dialog, or later code would use a window that
        // is gone.
        EXPECT_EQ(m_core->dialogs().icqDetails[PAGE_WORK], nullptr);
    }

    command(-1, MEDIUM_ICQ, ID_USER_DETAILS, "1:1001:Friend");
    dialog = shownWindow("View Details: 1001");
    ASSERT_NE(dialog, nullptr);
    // Read and thrown away: whatever opening the dialog sent must not be taken for something that
    // Save sent.
    snacsAt(m_icqPeer);
    testapi::clickButton(dialog, IDC_DETAILS_SAVE);
    EXPECT_TRUE(snacsAt(m_icqPeer).empty()) << "another user's details are not ours to save";
    testapi::clickButton(dialog, IDC_DETAILS_UPDATE);
    EXPECT_EQ(snacsAt(m_icqPeer), (Snacs{{0x15, 2}}));
    // The dialog holds its session as a cid in a hidden field and looks it up at the click. No
    // session has 99, so Update must report that and not use a session that has ended.
    SetDlgItemText(dialog, IDC_HIDDEN_CID, "99");  // as when its session has gone
    testapi::clickButton(dialog, IDC_DETAILS_UPDATE);
    auto boxes = testapi::shownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Error: Session no longer exists!");
    EXPECT_EQ(boxes.back().caption, "Update Error");
}

}  // namespace
}  // namespace oscar::testing
