// What a person does with the buddy list's rows, buttons and menus: opening
// an entry and its medium's commands, Remove with its questions, Info,
// Rename, the options of the list's menu, always on top, the Options page
// in the host's preferences, and the scroll buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "buddy_program.h"
#include "commands/buddy_commands.h"
#include "component_exports.h"
#include "recorder.h"
#include "buddy_resource_ids.h"
#include "testapi/dialogs.h"

namespace {

using namespace buddy_test;

const char* const kList = "TESSIVAR_BUDDYLIST\r\n1 1\r\n2\r\nFriends\r\n2\r\nAlice\r\n3\r\n3\r\n3:alice\r\nalice\r\n"
                          "3\r\n3:alice2\r\nalice two\r\n3\r\n3:alice3\r\nalice three\r\nBob\r\n0\r\nWork\r\n0\r\n";

// What the recording medium was told, its announcements left out.
std::vector<std::string> mediumLines()
{
    // Announcements are dropped so that tests can compare the whole vector, which also proves that
    // nothing else was sent and in which order the lines came.
    std::vector<std::string> lines;
    for (const std::string& line : recordedLines("medium.")) {
        if (line.rfind("medium.announced", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

// The items of the latest menu shown, as a copy, or an empty vector when no menu has been shown
// yet.
std::vector<testapi::PopupMenuItem> lastMenu()
{
    const auto menus = testapi::shownPopupMenus();
    return menus.empty() ? std::vector<testapi::PopupMenuItem>{} : menus.back().items;
}

// The pointer leads into the caller's vector. With a temporary such as lastMenu() it may only be
// compared within the same expression; to read the item, keep the vector in a variable.
const testapi::PopupMenuItem* itemWithId(const std::vector<testapi::PopupMenuItem>& items, UINT id)
{
    auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

TEST(BuddyCommands, DoubleClickingAnEntryAsksItsMediumToOpenIt)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    program.run([&](Session& session) {
        // Clearing here drops what the medium recorded during startup, so the comparison below
        // covers the double click alone.
        recorderClear();
        session.doubleClickRow("alice two");
        EXPECT_EQ(mediumLines(),
                  (std::vector<std::string>{"medium.command 4028 medium=3 key=3:alice2 cid=-1 window=-1 name=(null) "
                                            "from-window"}));
        // A fresh start again, otherwise the command above would make the check for emptiness
        // fail.
        recorderClear();
        session.doubleClickRow("Alice (0/3)");
        session.doubleClickRow("Friends");
        EXPECT_TRUE(mediumLines().empty()) << "buddy and group rows open nothing";
    });
}

TEST(BuddyCommands, TheMediumsRowMenuBringsItsCommandsBack)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    program.run([&](Session& session) {
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 4500, "Send Mail");
        // The key is in capitals although the list holds "3:alice": the entry must be found
        // regardless of case. The medium must match too, so the second record, with medium 1 and
        // the right key, attaches nothing yet is still answered with 0.
        BuddyItemMenuRecord attach{-1, 3, "3:ALICE", -1, 8, menu};
        EXPECT_EQ(session.route("buddy", BUDDY_ITEM_MENU, 0, &attach), 0);
        BuddyItemMenuRecord unknown{-1, 1, "3:alice", -1, 8, menu};
        EXPECT_EQ(session.route("buddy", BUDDY_ITEM_MENU, 0, &unknown), 0) << "no entry of that medium";
        EXPECT_EQ(rowOf(session.rows(), "alice"), "alice <L0> <R0> +menu");
        // Of Alice's entries, the one addressed gets the mark and its neighbour stays without.
        EXPECT_EQ(rowOf(session.rows(), "alice two"), "alice two <L0> <R0>");

        recorderClear();
        // The choice is queued before the right click, because the menu is shown and answered
        // while the click is being handled. Command 4500 is the test's own, so its return to the
        // medium shows that the attached menu was used.
        testapi::queuePopupMenuChoice(testapi::MenuChoice::byId(4500));
        session.clickRow("alice", testapi::MouseButton::Right);
        EXPECT_NE(itemWithId(lastMenu(), 4500), nullptr);
        EXPECT_EQ(mediumLines(), (std::vector<std::string>{"medium.command 4500 medium=3 key=3:alice cid=-1 "
                                                           "window=-1 name=(null) from-window"}));

        // No choice is queued from here on; the menus are only inspected. A group row offers the
        // group's rename and not the buddy's, next to the commands that do not depend on the kind
        // of row.
        session.clickRow("Friends", testapi::MouseButton::Right);
        const auto groupMenu = lastMenu();
        EXPECT_NE(itemWithId(groupMenu, ID_EDIT_GROUP_NAME), nullptr);
        EXPECT_EQ(itemWithId(groupMenu, ID_EDIT_BUDDY_NAME), nullptr);
        for (UINT id : {ID_ADD_ENTRY, ID_REMOVE_SELECTED, ID_USE_OFFLINE_FOLDER, ID_SHOW_MEDIUM_ICONS, ID_OPEN_PREFERENCES, ID_TOGGLE_ALWAYS_ON_TOP})
            EXPECT_NE(itemWithId(groupMenu, id), nullptr) << id;
        session.clickRow("Alice (0/3)", testapi::MouseButton::Right);
        EXPECT_NE(itemWithId(lastMenu(), ID_EDIT_BUDDY_NAME), nullptr);
        // The test created this menu and destroys it after the last click that could show it.
        DestroyMenu(menu);
    });
}

// The question is built from plain structures, without running the program. In the argument's
// three places, group, buddy and entry, exactly one is set each time. The group grows between the
// checks, so the order of the addBuddy calls decides the expected counts.
TEST(BuddyCommands, RemoveAsksAboutWhatGoesAlongWithTheRow)
{
    buddy::BuddyGroup group;
    group.name = "Friends";
    // The group owns each buddy through a unique_ptr, so the returned pointers stay valid while
    // the vector grows.
    auto addBuddy = [&](const char* name, int entries) {
        auto& buddy = *group.buddies.emplace_back(std::make_unique<buddy::Buddy>());
        buddy.name = name;
        for (int i = 0; i < entries; ++i)
            buddy.entries.push_back(std::make_unique<buddy::ServerEntry>());
        return &buddy;
    };
    buddy::BuddyGroup empty;
    empty.name = "Empty";
    EXPECT_EQ(buddy::removeQuestion({&empty, nullptr, nullptr}), "Are you sure you want to remove Group (Empty)?");
    buddy::Buddy* alone = addBuddy("Alone", 0);
    // Only counts above one take the plural, so zero reads "(0 Server Entry)". A group without
    // buddies, as above, gets no counts, and neither does a buddy without entries, as below.
    EXPECT_EQ(buddy::removeQuestion({&group, nullptr, nullptr}),
              "Are you sure you want to remove Group (Friends) and its (1) Buddy (0 Server Entry)?");
    EXPECT_EQ(buddy::removeQuestion({nullptr, alone, nullptr}), "Are you sure you want to remove Buddy (Alone)?");
    buddy::Buddy* one = addBuddy("One", 1);
    // The entries are summed over all buddies: 0 + 1 gives the singular here, and 0 + 1 + 2 gives
    // "3 Server Entries" once Two is added.
    EXPECT_EQ(buddy::removeQuestion({&group, nullptr, nullptr}),
              "Are you sure you want to remove Group (Friends) and its (2) Buddies (1 Server Entry)?");
    EXPECT_EQ(buddy::removeQuestion({nullptr, one, nullptr}),
              "Are you sure you want to remove Buddy (One) and its (1) Server Entry?");
    buddy::Buddy* two = addBuddy("Two", 2);
    EXPECT_EQ(buddy::removeQuestion({&group, nullptr, nullptr}),
              "Are you sure you want to remove Group (Friends) and its (3) Buddies (3 Server Entries)?");
    EXPECT_EQ(buddy::removeQuestion({nullptr, two, nullptr}),
              "Are you sure you want to remove Buddy (Two) and its (2) Server Entries?");
    // An entry is named in the question by its display name, not by its key.
    two->entries[0]->displayName = "two@example";
    EXPECT_EQ(buddy::removeQuestion({nullptr, nullptr, two->entries[0].get()}),
              "Are you sure you want to remove Server Entry (two@example)?");
}

TEST(BuddyCommands, RemoveTakesTheRowAwayOnlyAfterYes)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    program.run([&](Session& session) {
        // No row has been clicked yet, so this must bring the hint and no question.
        session.clickButton("buddyremove");
        auto boxes = testapi::shownMessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "Please select something first.");
        EXPECT_EQ(boxes.back().caption, "Nothing selected");

        session.clickRow("Alice (0/3)");
        // The answer has to be waiting before the button is clicked, since the box is shown and
        // answered within the click.
        testapi::queueMessageBoxAnswer(IDNO);
        session.clickButton("buddyremove");
        boxes = testapi::shownMessageBoxes();
        EXPECT_EQ(boxes.back().text, "Are you sure you want to remove Buddy (Alice) and its (3) Server Entries?");
        EXPECT_EQ(boxes.back().caption, "Confirm deletion.");
        // The mask lets the box carry other flags, such as an icon, beside its buttons.
        EXPECT_EQ(boxes.back().type & MB_YESNO, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(rowOf(session.rows(), "Alice (0/3)"), "Alice (0/3)") << "No keeps it";

        recorderClear();
        // Alice is not clicked again: after No the row must still be selected for this second try.
        testapi::queueMessageBoxAnswer(IDYES);
        session.clickButton("buddyremove");
        EXPECT_EQ(mediumLines(), (std::vector<std::string>{"medium.removed Friends|Alice|3:alice3|3|alice three",
                                                           "medium.removed Friends|Alice|3:alice2|3|alice two",
                                                           "medium.removed Friends|Alice|3:alice|3|alice"}))
            << "each entry goes to the mediums, last first";
        // Alice's entry rows go with her row, and the group stays although it lost a buddy.
        EXPECT_EQ(session.rows(), (std::vector<std::string>{"Friends", "  Bob (0/0)", "Work"}));
        // The file is read while the program still runs, so a save made only at exit would fail
        // here.
        EXPECT_EQ(program.readUserFile("BuddyList.dat").find("Alice"), std::string::npos) << "saved at once";
    });
}

TEST(BuddyCommands, InfoShowsABoxForGroupsAndBuddiesAndAsksTheMediumForEntries)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    program.run([&](Session& session) {
        const struct {
            const char* row;
            const char* box;
        } cases[] = {
            {"Friends", "No info available on groups."},
            {"Alice (0/3)", "No info available on buddy entries."},
        };
        // The list of shown boxes is read anew for each row and its last element is the latest. An
        // ASSERT that fails here ends the function given to run, not the whole test.
        for (const auto& c : cases) {
            session.clickRow(c.row);
            session.clickButton("buddyinfo");
            const auto boxes = testapi::shownMessageBoxes();
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back().text, c.box);
            EXPECT_EQ(boxes.back().caption, "Info");
        }
        recorderClear();
        // For an entry the medium gets a button event with the entry's medium and key instead of
        // the list showing a box.
        session.clickRow("alice three");
        session.clickButton("buddyinfo");
        EXPECT_EQ(mediumLines(),
                  (std::vector<std::string>{"medium.button button_down info medium=3 key=3:alice3 cid=-1"}));
    });
}

TEST(BuddyCommands, RenameRefusesAnEmptyNameAndSavesTheNewOne)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    // The dialog's handler fills these while the program runs. They are declared outside so that
    // they can be checked after it has ended.
    std::string caption, label, current;
    program.run([&](Session& session) {
        // The handler is set before the menu choice that opens the dialog, because the dialog is
        // handled within the right click below. It reads the original texts first, then tries an
        // empty name, then a valid one.
        testapi::answerNextDialog([&](HWND dialog) {
            char text[256];
            GetWindowText(dialog, text, sizeof text);
            caption = text;
            GetDlgItemText(dialog, IDC_SET_VARIABLE_LABEL, text, sizeof text);
            label = text;
            GetDlgItemText(dialog, IDC_SET_VARIABLE_TEXT, text, sizeof text);
            current = text;
            testapi::replaceText(dialog, IDC_SET_VARIABLE_TEXT, "");
            // The refusal shows a message box from within the click on OK, so its answer must be
            // queued first.
            testapi::queueMessageBoxAnswer(IDOK);
            testapi::clickButton(dialog, IDOK);
            EXPECT_TRUE(IsWindow(dialog)) << "an empty name is refused";
            // The two leading blanks are there to be removed: both the row and the file must say
            // "Mates".
            testapi::replaceText(dialog, IDC_SET_VARIABLE_TEXT, "  Mates");
            testapi::clickButton(dialog, IDOK);
        });
        testapi::queuePopupMenuChoice(testapi::MenuChoice::byId(ID_EDIT_GROUP_NAME));
        session.clickRow("Friends", testapi::MouseButton::Right);
        const auto boxes = testapi::shownMessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "Please enter some text or hit cancel.");
        EXPECT_EQ(boxes.back().caption, "No Text Entered.");
        EXPECT_EQ(session.rows().front(), "Mates");

        // The same route for a buddy row, left by Cancel.
        testapi::answerNextDialog([](HWND dialog) { testapi::clickButton(dialog, IDCANCEL); });
        testapi::queuePopupMenuChoice(testapi::MenuChoice::byId(ID_EDIT_BUDDY_NAME));
        session.clickRow("Bob (0/0)", testapi::MouseButton::Right);
        EXPECT_EQ(rowOf(session.rows(), "Bob (0/0)"), "Bob (0/0)") << "Cancel keeps the name";
    });
    EXPECT_EQ(caption, "Edit Group");
    EXPECT_EQ(label, "Group");
    EXPECT_EQ(current, "Friends");
    EXPECT_EQ(fileLines(program.readUserFile("BuddyList.dat"))[3], "Mates") << "saved without the leading blanks";
}

// No list file is written here; the test clicks the Friends row that the program has without one.
TEST(BuddyCommands, AlwaysOnTopGoesThroughTheHostAndComesBack)
{
    BuddyProgram program;
    program.run([&](Session& session) {
        // Each round chooses the command once and checks the window, then opens the menu again
        // without a choice to read the check mark. The second round turns the setting off again,
        // so the calls to setVariable below start from a window that is not topmost.
        for (bool onTop : {true, false}) {
            testapi::queuePopupMenuChoice(testapi::MenuChoice::byId(ID_TOGGLE_ALWAYS_ON_TOP));
            session.clickRow("Friends", testapi::MouseButton::Right);
            EXPECT_EQ(testapi::windowInfo(session.buddyWindow()).topmost, onTop);
            session.clickRow("Friends", testapi::MouseButton::Right);
            const std::vector<testapi::PopupMenuItem> menu = lastMenu();  // the item points into it
            const testapi::PopupMenuItem* item = itemWithId(menu, ID_TOGGLE_ALWAYS_ON_TOP);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ((item->state & MF_CHECKED) != 0, onTop);
        }
        HMODULE buddy = GetModuleHandle((session.programDir() + "buddy.dll").c_str());
        auto setVariable = reinterpret_cast<SetVariableBoolFn>(reinterpret_cast<void*>(GetProcAddress(buddy, "setVariableBool")));
        // Both spellings must be accepted with 0, so the name is matched regardless of case. An
        // unknown name is answered with something other than 0.
        EXPECT_EQ(setVariable("ALWAYS_ON_TOP", 1), 0);
        EXPECT_EQ(setVariable("always_on_top", 1), 0);
        EXPECT_TRUE(testapi::windowInfo(session.buddyWindow()).topmost);
        EXPECT_NE(setVariable("sound", 1), 0) << "an unknown name";
    });
}

TEST(BuddyCommands, TheOptionsPageInThePreferencesShowsAndAppliesTheOptions)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", kList);
    program.run([&](Session& session) {
        testapi::queuePopupMenuChoice(testapi::MenuChoice::byId(ID_OPEN_PREFERENCES));
        session.clickRow("Friends", testapi::MouseButton::Right);
        // "#32770" is the window class of standard dialogs. The dialog must still be open after
        // the click has returned, because the rest of the test works in it.
        HWND prefs = FindWindow("#32770", "Preferences");
        ASSERT_NE(prefs, nullptr) << "the host opens its preferences at the buddy list's page";
        HWND folder = testapi::dialogItem(prefs, IDC_OFFLINE_FOLDER);
        ASSERT_NE(folder, nullptr);
        // The page is a child window inside the preferences, reached through one of its controls.
        // Its own check boxes are therefore addressed through page, but Apply and OK through
        // prefs.
        HWND page = GetParent(folder);
        EXPECT_TRUE(IsWindowVisible(page));
        RECT placed{};
        GetWindowRect(page, &placed);
        // The dialog's client origin in screen coordinates, so that the page's place can be
        // compared independently of where the dialog stands.
        POINT origin{0, 0};
        ClientToScreen(prefs, &origin);
        EXPECT_EQ(placed.left - origin.x, 145);
        EXPECT_EQ(placed.top - origin.y, 0);
        // The state with no options saved by the test. The box about empty groups is disabled
        // while the offline folder is unchecked.
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_OFFLINE_FOLDER), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_MEDIUM_ICONS), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_TASKBAR_ENTRY), BST_CHECKED);
        EXPECT_FALSE(IsWindowEnabled(testapi::dialogItem(page, IDC_SUPPRESS_EMPTY)));
        fs::create_directories("snapshots");
        EXPECT_TRUE(testapi::saveScreenPng("snapshots/options_page.png"));

        // The host's own button, found as a person finds it: by its text.
        const int apply = GetDlgCtrlID(FindWindowEx(prefs, nullptr, "Button", "&Apply"));
        // GetDlgCtrlID gives 0 for a null window, so this also catches a button that was not
        // found.
        ASSERT_NE(apply, 0);
        // The clicks toggle the boxes: medium icons go off and the offline folder goes on. The
        // rows are compared after Apply, while the dialog is still open.
        testapi::clickButton(page, IDC_MEDIUM_ICONS);
        testapi::clickButton(page, IDC_OFFLINE_FOLDER);
        testapi::clickButton(prefs, apply);
        auto rows = session.rows();
        // The right icon changes from 0 to -1 while the left one stays. With the folder in use,
        // the offline entry's parent is no longer its buddy.
        EXPECT_EQ(rowOf(rows, "alice"), "alice <L0> <R-1>") << "every medium icon hidden at once";
        EXPECT_EQ(parentOf(rows, "alice"), "Offline Buddies");
        testapi::clickButton(prefs, apply);
        EXPECT_EQ(session.rows(), rows) << "applying again changes nothing";
        // This change is left for OK to apply, so the file checked below has to hold the results
        // of both buttons.
        testapi::clickButton(page, IDC_TASKBAR_ENTRY);
        testapi::clickButton(prefs, IDOK);
        EXPECT_FALSE(IsWindow(page)) << "OK applies and ends the page";
    });
    // Read after the program has ended; the three values are those set through Apply and OK.
    const std::string ini = program.readUserFile("buddy.ini");
    for (const char* line : {"Use Offline Folder=1", "Show Medium Icons=0", "Show Taskbar Entry=0"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
}

TEST(BuddyCommands, ScrollButtonsScrollWhileHeldAndStopOnAnyRelease)
{
    BuddyProgram program;
    program.run([&](Session& session) {
        // Thirty buddies in one group are meant to make the list longer than its window, as a list
        // that fits could not scroll.
        for (int i = 0; i < 30; ++i) {
            const std::string name = "buddy" + std::to_string(i);
            session.newEntry("Friends", name.c_str(), ("3:" + name).c_str(), 3, name.c_str());
        }
        // The position of a fixed row serves as the measure: scrolling down moves it up, to a
        // smaller y.
        auto topOf = [&](const char* row) { return session.rowPoint(row).y; };
        const int before = topOf("Friends");
        HWND down = FindWindowEx(session.buddyWindow(), nullptr, "Buddy Scroll Down Button", nullptr);
        ASSERT_NE(down, nullptr);
        RECT place;
        GetWindowRect(down, &place);
        testapi::mouseMove(place.left + 5, place.top + 5);
        testapi::mouseDown();
        // The button stays pressed while the clock moves on by 4 times 250, so the scrolling has
        // to come from time passing and not from further clicks.
        session.ticks(4);
        const int held = topOf("Friends");
        EXPECT_LT(held, before) << "the list scrolls while the button is held";
        // The pointer leaves the button before the release, 60 beyond its left and top edges.
        testapi::mouseMove(place.left - 60, place.top - 60);
        testapi::mouseUp();
        const int released = topOf("Friends");
        // Twice as many ticks as before must leave the row where it was just after the release.
        session.ticks(8);
        EXPECT_EQ(topOf("Friends"), released) << "a release outside the button stops it too";
    });
}

}  // namespace
