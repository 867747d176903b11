// The buddy wizard with the recording medium's page: Next, Back, Done and
// Cancel call the medium's exports in order, the refusals keep the page,
// an import passes the file and the group, and new groups and buddies made
// in the wizard reach the list and the file.
#include <gtest/gtest.h>

#include "buddy_program.h"
#include "medium_wizard_page.h"
#include "commctrl.h"
#include "recorder.h"
#include "buddy_resource_ids.h"
#include "testapi/comctl.h"
#include "testapi/comdlg.h"
#include "testapi/dialogs.h"
#include "testapi/shell.h"

namespace {

using namespace buddy_test;

// Each count stands before what it counts: 2 groups, Friends with 1 buddy, Alice with 1 server
// entry, then Work with 0 buddies. A group, buddy or entry added here needs its count raised too,
// and the row names the tests open the wizard on, such as "Alice (0/1)" and "alice", come from
// this text.
const char* const kList = "TESSIVAR_BUDDYLIST\r\n1 1\r\n2\r\nFriends\r\n1\r\nAlice\r\n1\r\n3\r\n3:alice\r\nalice\r\n"
                          "Work\r\n0\r\n";

// Text over 255 characters comes back cut to fit the buffer, which is ample for the captions
// compared here.
std::string textOf(HWND window)
{
    char text[256] = "";
    GetWindowText(window, text, sizeof text);
    return text;
}

// An empty string means that nothing is selected. Otherwise the tree copies the item's text into
// the local buffer, so the result outlives any later change to the tree.
std::string selectedInTree(HWND tree)
{
    HTREEITEM item = TreeView_GetSelection(tree);
    if (!item)
        return std::string();
    char text[256] = "";
    TVITEM data{};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof text;
    TreeView_GetItem(tree, &data);
    return text;
}

// Goes forward, is refused on Back, goes back, goes forward again, is refused on Done and then
// closes. Next and Done are the same IDOK button, so its caption is what tells the two pages
// apart.
TEST(BuddyWizard, NextBackAndDoneCallTheMediumsPageInOrder)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    program.run([&](Session& session) {
        // Drops what was recorded while the program started, so that the exact comparison at the
        // end sees this wizard's calls alone.
        recorderClear();
        HWND wizard = openBuddyWizard(session, "Alice (0/1)");
        ASSERT_NE(wizard, nullptr);
        HWND tree = testapi::dialogItem(wizard, IDC_WIZARD_TREE);
        // Two leading spaces mark a buddy under its group. Alice's server entry has no row here,
        // as the wizard's tree stops at buddies.
        EXPECT_EQ(testapi::treeRows(tree), (std::vector<std::string>{"Friends", "  Alice", "Work"}));
        EXPECT_EQ(selectedInTree(tree), "Alice");
        EXPECT_EQ(textOf(testapi::dialogItem(wizard, IDC_WIZARD_MEDIUM)), "Please select a medium");
        EXPECT_FALSE(IsWindowVisible(testapi::dialogItem(wizard, IDC_WIZARD_BACK)));
        ASSERT_TRUE(testapi::pickItem(wizard, IDC_WIZARD_MEDIUM, "Test Medium"));
        fs::create_directories("snapshots");
        EXPECT_TRUE(testapi::saveScreenPng("snapshots/wizard.png"));

        testapi::clickButton(wizard, IDOK);
        EXPECT_EQ(textOf(testapi::dialogItem(wizard, IDOK)), "Done");
        EXPECT_FALSE(IsWindowVisible(tree)) << "the medium's page has the dialog";
        EXPECT_TRUE(IsWindowVisible(testapi::dialogItem(wizard, IDC_WIZARD_BACK)));

        // The medium's answer to Back decides: 1 keeps its page up, 0 lets the wizard return to
        // the first page.
        session.setMedium("wizard_back", 1);
        testapi::clickButton(wizard, IDC_WIZARD_BACK);
        EXPECT_EQ(textOf(testapi::dialogItem(wizard, IDOK)), "Done") << "the medium keeps its page";
        session.setMedium("wizard_back", 0);
        testapi::clickButton(wizard, IDC_WIZARD_BACK);
        EXPECT_EQ(textOf(testapi::dialogItem(wizard, IDOK)), "Next >>");
        EXPECT_TRUE(IsWindowVisible(tree));

        testapi::clickButton(wizard, IDOK);
        // With both set, Done adds an entry and still leaves the dialog open. Both go back to 0
        // before the next press, so that it closes the wizard without adding a second entry.
        session.setMedium("wizard_adds", 1);
        session.setMedium("wizard_ok", 1);
        testapi::clickButton(wizard, IDOK);
        EXPECT_EQ(rowOf(session.rows(), "Alice"), "Alice <L0> <R0>") << "the medium added its entry";
        EXPECT_TRUE(IsWindow(wizard)) << "the medium asked to stay";
        session.setMedium("wizard_adds", 0);
        session.setMedium("wizard_ok", 0);
        testapi::clickButton(wizard, IDOK);
        EXPECT_FALSE(IsWindow(wizard));
        // Both Back presses record a wizardShow 0, the refused one as well as the accepted one,
        // which is why two such lines stand between the two wizardShow 1 lines. After the group
        // and buddy names come the import flag, the override flag and the file.
        EXPECT_EQ(recordedLines("medium.wizard"), (std::vector<std::string>{
                                     "medium.wizardShow 1 dialog Friends Alice 0 0 *.*",
                                     "medium.wizardShow 0 none (null) (null) 0 0 (null)",
                                     "medium.wizardShow 0 none (null) (null) 0 0 (null)",
                                     "medium.wizardShow 1 dialog Friends Alice 0 0 *.*",
                                     "medium.wizardOk",
                                     "medium.wizardOk",
                                 }));
    });
    // The search is case-sensitive: the starting file holds "3:alice", so "3:Alice" can only come
    // from the entry the medium added.
    EXPECT_NE(program.readUserFile("BuddyList.dat").find("3:Alice"), std::string::npos);
}

// Each case leaves one choice missing. An entry row and a group row both give no buddy, an import
// with a buddy selected gives no group, and the last case has its buddy but no medium.
TEST(BuddyWizard, NextKeepsThePageUntilTheChoiceIsComplete)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    program.run([&](Session& session) {
        const struct {
            const char* row;  // selected in the list when Add is pressed
            bool import;
            bool medium;
            const char* box;
        } cases[] = {
            {"alice", false, true, "Please select/create a buddy: Please select a buddy to add the server entry to."},
            {"Friends", false, true, "Please select/create a buddy: Please select a buddy to add the server entry to."},
            {"Alice (0/1)", true, true, "Please select/create a group: Please select a group to import your buddies to."},
            {"Alice (0/1)", false, false, "Please select a medium.: Please select a medium"},
        };
        // Cleared once for all four cases, so the check after the loop covers every wizard opened
        // in it.
        recorderClear();
        for (const auto& c : cases) {
            HWND wizard = openBuddyWizard(session, c.row);
            ASSERT_NE(wizard, nullptr) << c.box;
            if (c.import)
                testapi::clickButton(wizard, IDC_IMPORT);
            if (c.medium)
                testapi::pickItem(wizard, IDC_WIZARD_MEDIUM, "Test Medium");
            // The box is modal and opens inside the click on Next, so its answer has to be waiting
            // before the click.
            testapi::queueMessageBoxAnswer(IDOK);
            testapi::clickButton(wizard, IDOK);
            EXPECT_EQ(lastMessageBox(), c.box);
            // The ampersand shows that the caption was not rewritten: after a trip to the medium's
            // page and back it reads "Next >>" without one.
            EXPECT_EQ(textOf(testapi::dialogItem(wizard, IDOK)), "&Next >>") << c.box;
            testapi::clickButton(wizard, IDCANCEL);
            EXPECT_FALSE(IsWindow(wizard));
        }
        EXPECT_TRUE(recordedLines("medium.wizard").empty()) << "page 1's Cancel tells the medium nothing";
    });
}

// Import mode sends a group and no buddy, so the buddy's place in the recorded line reads (null).
// The cases differ in the selected row, the override box and whether a file is chosen.
TEST(BuddyWizard, AnImportPassesTheChosenFileAndTheGroup)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    program.writeUserFile("old.blt", "Buddy {\n}\n");
    const std::string path = program.userDir() + "old.blt";
    const struct {
        const char* row;  // selected in the list when Add is pressed
        bool override;
        bool chooseFile;
        std::string shown;
    } cases[] = {
        {"Friends", false, true, "medium.wizardShow 1 dialog Friends (null) 1 0 " + path},
        // With override a buddy's name goes as the group; a cancelled file dialog leaves "*.*".
        {"Alice (0/1)", true, false, "medium.wizardShow 1 dialog Alice (null) 1 1 *.*"},
        // An entry row selects nothing in the tree.
        {"alice", true, false, "medium.wizardShow 1 dialog (null) (null) 1 1 *.*"},
    };
    program.run([&](Session& session) {
        for (const auto& c : cases) {
            // Cleared for each case, since each is compared with exactly two lines: the page shown
            // and the cancel.
            recorderClear();
            HWND wizard = openBuddyWizard(session, c.row);
            EXPECT_FALSE(IsWindowEnabled(testapi::dialogItem(wizard, IDC_OVERRIDE_GROUPS)));
            testapi::clickButton(wizard, IDC_IMPORT);
            EXPECT_TRUE(IsWindowEnabled(testapi::dialogItem(wizard, IDC_OVERRIDE_GROUPS)));
            EXPECT_TRUE(IsWindowEnabled(testapi::dialogItem(wizard, IDC_OVERRIDE_NOTE)));
            if (c.override)
                testapi::clickButton(wizard, IDC_OVERRIDE_GROUPS);
            testapi::pickItem(wizard, IDC_WIZARD_MEDIUM, "Test Medium");
            // The file dialog opens on Next, not when Import is ticked, so its answer is queued
            // just before that press.
            testapi::queueFileDialogAnswer(c.chooseFile ? testapi::DialogChoice::choose(path)
                                                        : testapi::DialogChoice::cancel());
            testapi::clickButton(wizard, IDOK);
            // By now the medium's page is up, so this Cancel reaches the medium as wizardCancel,
            // unlike a Cancel on the first page.
            testapi::clickButton(wizard, IDCANCEL);
            EXPECT_FALSE(IsWindow(wizard));
            EXPECT_EQ(recordedLines("medium.wizard"), (std::vector<std::string>{c.shown, "medium.wizardCancel"}))
                << c.row;
        }
    });
    const auto dialogs = testapi::shownFileDialogs();
    ASSERT_FALSE(dialogs.empty());
    // The first dialog belongs to the "Friends" case. Descriptions and patterns alternate, so a
    // filter added to the wizard adds two strings here.
    EXPECT_EQ(dialogs[0].filters,
              (std::vector<std::string>{"All (*.*)", "*.*", "Mirc Notify List (*.ini)", "*.ini", "AIM Buddy List (*.BLT)",
                                        "*.blt", "ICQ (*.IDX)", "*.idx"}));
    EXPECT_EQ(dialogs[0].initialFile, "*.*");
    // The mask limits the check to these three flags; others may be set without failing it.
    EXPECT_EQ(dialogs[0].flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING),
              static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING));
}

// Starts from an entry row, which selects nothing in the tree, so that creating a buddy is first
// refused for want of a group. Each later step builds on the selection the one before it left.
TEST(BuddyWizard, GroupsAndBuddiesMadeInTheWizardReachTheListAndTheFile)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    std::string caption, label;
    program.run([&](Session& session) {
        HWND wizard = openBuddyWizard(session, "alice");
        HWND tree = testapi::dialogItem(wizard, IDC_WIZARD_TREE);
        testapi::queueMessageBoxAnswer(IDOK);
        testapi::clickButton(wizard, IDC_CREATE_BUDDY);
        EXPECT_EQ(lastMessageBox(), "Please select a group: A group must be selected");

        // Only arms the handler; it runs inside the next clickButton, when the dialog opens. By
        // then this lambda has returned, so text is captured by value, while caption and label
        // live outside run() and can be captured by reference.
        auto answer = [&](const char* text) {
            testapi::answerNextDialog([&, text](HWND dialog) {
                caption = textOf(dialog);
                char shown[64];
                GetDlgItemText(dialog, IDC_SET_VARIABLE_LABEL, shown, sizeof shown);
                label = shown;
                testapi::typeText(dialog, IDC_SET_VARIABLE_TEXT, text);
                testapi::clickButton(dialog, IDOK);
            });
        };
        answer("friends");
        testapi::clickButton(wizard, IDC_CREATE_GROUP);
        EXPECT_EQ(caption, "Add Group");
        EXPECT_EQ(label, "Group");
        // An existing group is selected instead of a second one being made, and the full tree
        // compared further down confirms that no "friends" row was added.
        EXPECT_EQ(selectedInTree(tree), "Friends") << "the group there already, whatever its letter case";
        answer("Pals");
        testapi::clickButton(wizard, IDC_CREATE_GROUP);
        EXPECT_EQ(selectedInTree(tree), "Pals");
        answer("Zed");
        // Creating Pals left it selected, and that is what puts Zed under it.
        testapi::clickButton(wizard, IDC_CREATE_BUDDY);
        EXPECT_EQ(caption, "Add Buddy");
        EXPECT_EQ(selectedInTree(tree), "Zed");
        EXPECT_EQ(testapi::treeRows(tree), (std::vector<std::string>{"Friends", "  Alice", "Work", "Pals", "  Zed"}));
        // The main list shows the new buddy with (0/0), as it has no server entries yet.
        EXPECT_EQ(parentOf(session.rows(), "Zed (0/0)"), "Pals");
        // Read while the program is still running, so a save made only on exit would not pass.
        EXPECT_NE(program.readUserFile("BuddyList.dat").find("Zed"), std::string::npos) << "saved at once";

        testapi::clickButton(wizard, IDC_WIZARD_HELP);
        const auto help = testapi::helpRequests();
        ASSERT_FALSE(help.empty());
        EXPECT_EQ(help.back().topic, "help-buddy.html");
    });
}

// The wizard's tree names groups and buddies by their rows: one removed
// from the buddy list while the wizard is open goes from the tree too.
TEST(BuddyWizard, ABuddyRemovedWhileTheWizardIsOpenIsNoLongerOffered)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    program.run([&](Session& session) {
        HWND wizard = openBuddyWizard(session, "Alice (0/1)");
        HWND tree = testapi::dialogItem(wizard, IDC_WIZARD_TREE);
        EXPECT_EQ(selectedInTree(tree), "Alice");
        // The main list is worked while the wizard stays open. IDYES answers the question that
        // removing a buddy asks.
        session.clickRow("Alice (0/1)");
        testapi::queueMessageBoxAnswer(IDYES);
        session.clickButton("buddyremove");
        // Friends stays as an empty group; only the buddy's row goes.
        EXPECT_EQ(testapi::treeRows(tree), (std::vector<std::string>{"Friends", "Work"}));
        // With a medium picked, the missing buddy is the one thing left for Next to refuse, which
        // shows that the wizard kept no hold on the removed Alice.
        testapi::pickItem(wizard, IDC_WIZARD_MEDIUM, "Test Medium");
        testapi::queueMessageBoxAnswer(IDOK);
        testapi::clickButton(wizard, IDOK);
        EXPECT_EQ(lastMessageBox(), "Please select/create a buddy: Please select a buddy to add the server entry to.");
    });
}

}  // namespace
