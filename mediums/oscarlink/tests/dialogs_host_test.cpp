// The medium's dialogs in the real program: opened from a console's menu
// as the user right-clicks it, filled in by typing, and answered by the
// fake server through the real host.
#include <filesystem>

#include "commctrl.h"
#include "control_text.h"
#include "oscar_in_program.h"
#include "route_buddy.h"
#include "../component/resource_ids.h"  // the component's, beside the host's own
#include "testapi/comctl.h"
#include "testapi/dialogs.h"
#include "testapi/gdi.h"

namespace {

using namespace oscar_in_program;

// A console menu's command, as the conversation stand-in routes it through
// the host when the user chooses it.
void consoleCommand(HWND main, int32_t medium, int32_t cid, int32_t command) {
    // The record lives on this stack frame and travels by address, so nothing may look at it once
    // this call has returned. The tests look for the dialog right afterwards without pumping, so
    // it has to be open by then.
    MediumCommandRecord record{cid, medium, "", -1, 0, 0, command, nullptr, nullptr};
    route(main, "connect", CONNECT_MEDIUM_COMMAND, -1, reinterpret_cast<intptr_t>(&record));
}

// A hidden window counts as absent here, so nullptr means closed or merely hidden; tests that must
// tell the two apart ask IsWindow. Titles must match exactly, and the first match is returned.
HWND shownWindow(const std::string& title) {
    for (const testapi::WindowInfo& window : testapi::windowTree())
        if (window.visible && window.text == title) return window.hwnd;
    return nullptr;
}

// Pumping first lets pending paint messages through, so the picture shows the current contents.
// The folder is relative to the working directory, and one that exists already is no error.
void snapshot(HWND window, const char* name) {
    testapi::pumpMessages();
    fs::create_directories("snapshots");
    EXPECT_TRUE(testapi::saveWindowPng(window, std::string("snapshots/") + name + ".png"));
}

// The row goes in the message's wParam and the column in iSubItem. The buffer starts empty, so a
// cell with no text yet reads as "", which the wait for search results relies on; longer text is
// cut at 255 characters.
std::string listCell(HWND list, int row, int column) {
    char text[256] = "";
    LVITEM item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(list, LVM_GETITEMTEXT, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

using OscarDialogsInTheProgram = OscarInTheProgram;

TEST_F(OscarDialogsInTheProgram, AnIcqSearchTypedInItsDialogListsWhomTheServerFound) {
    // The fake server has to know the user before the search is sent. Of this line, 1234 comes
    // back in column 0, Jo in column 1 and the address in column 4.
    ASSERT_TRUE(m_server->configure("icq-user 1234 Jo Joanne Doe jo@example.com 1"));
    run([&](HWND main, TalkView&) {
        consoleCommand(main, MEDIUM_ICQ, kIcqCid, ID_FIND_BY_UIN);
        HWND search = shownWindow("Search by UIN");
        ASSERT_NE(search, nullptr);
        testapi::typeText(search, IDC_SEARCH_UIN, "1234");
        testapi::clickButton(search, IDC_NEXT);
        HWND results = nullptr;
        // The results window does not exist until the reply is handled, so it is looked up afresh
        // on each pass and its handle kept for the checks below. One row is not enough to stop on,
        // because its cells may still be empty.
        ASSERT_TRUE(pumpUntil([&] {
            // The reply fills the row cell by cell, its last column last.
            results = shownWindow("Search by UIN results");
            return results && SendDlgItemMessage(results, IDC_RESULTS_LIST, LVM_GETITEMCOUNT, 0, 0) == 1 &&
                   !listCell(GetDlgItem(results, IDC_RESULTS_LIST), 0, 5).empty();
        }));
        HWND list = GetDlgItem(results, IDC_RESULTS_LIST);
        EXPECT_EQ(listCell(list, 0, 0), "1234");
        EXPECT_EQ(listCell(list, 0, 1), "Jo");
        EXPECT_EQ(listCell(list, 0, 4), "jo@example.com");
        EXPECT_FALSE(IsWindowVisible(search)) << "the results stand in its place";
        EXPECT_EQ(shownWindow("Searching..."), nullptr);
        snapshot(results, "oscar_program_icq_results");
        testapi::clickButton(results, IDC_NEXT);
        // The search was hidden already, so visibility would prove nothing; IsWindow shows that
        // both windows are really destroyed.
        EXPECT_FALSE(IsWindow(results));
        EXPECT_FALSE(IsWindow(search));
    });
}

TEST_F(OscarDialogsInTheProgram, AnIcqPasswordChangeIsAnsweredAndClosesItsDialog) {
    run([&](HWND main, TalkView&) {
        consoleCommand(main, MEDIUM_ICQ, kIcqCid, ID_CHANGE_PASSWORD);
        HWND dialog = shownWindow("Change Password: 1000");
        ASSERT_NE(dialog, nullptr);
        testapi::typeText(dialog, IDC_OLD_PASSWORD, "icqpass");
        testapi::typeText(dialog, IDC_NEW_PASSWORD, "newpass");
        testapi::typeText(dialog, IDC_CONFIRM_PASSWORD, "newpass");
        testapi::clickButton(dialog, IDOK);
        // The dialog outlives the click and closes on the server's answer, so messages must be
        // pumped until its handle is dead.
        ASSERT_TRUE(pumpUntil([&] { return !IsWindow(dialog); }));
        EXPECT_EQ(shownWindow("Changing Password..."), nullptr);
        // Other boxes may have been shown as well, so one with this caption anywhere in the record
        // is enough.
        bool told = false;
        for (const testapi::MessageBoxRecord& box : testapi::shownMessageBoxes())
            told |= box.caption == "Success";
        EXPECT_TRUE(told) << "the server's answer is shown";
        EXPECT_TRUE(m_server->waitForLine("ICQ 1000 meta=042e"));
    });
}

TEST_F(OscarDialogsInTheProgram, TheUsersIcqDetailsAreUpdatedFromTheServer) {
    // This is the signed-in user's own number, the one in the dialog's title, so Update fetches
    // this entry.
    ASSERT_TRUE(m_server->configure("icq-user 1000 Myself Me Too me@example.com 1"));
    run([&](HWND main, TalkView&) {
        consoleCommand(main, MEDIUM_ICQ, kIcqCid, ID_MY_DETAILS);
        HWND mine = shownWindow("View/Change My Details: 1000");
        ASSERT_NE(mine, nullptr);
        testapi::clickButton(mine, IDC_DETAILS_UPDATE);
        ASSERT_TRUE(pumpUntil([&] {
            // The control sits on a page inside the dialog, so it is found from the dialog but its
            // text is read through its parent, the page.
            HWND nickname = testapi::dialogItem(mine, 1157);
            return nickname && medium::controlText(GetParent(nickname), 1157) == "Myself";
        }));
        HWND tree = GetDlgItem(mine, IDC_DETAILS_TREE);
        ASSERT_TRUE(testapi::clickTreeItem(tree, testapi::findTreeItem(tree, {"About"})));
        HWND about = testapi::dialogItem(mine, 1158);
        // The nickname's arrival says nothing about this page, so its text gets a wait of its own.
        ASSERT_TRUE(pumpUntil([&] { return medium::controlText(GetParent(about), 1158) == "About Myself"; }));
        EXPECT_TRUE(IsWindowVisible(about));
        snapshot(mine, "oscar_program_icq_details");
        testapi::clickButton(mine, IDCANCEL);
        EXPECT_FALSE(IsWindow(mine));
    });
}

}  // namespace
