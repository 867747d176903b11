// Menus as data, the system menu, scripted popup menus and accelerators.
#include <future>
#include <thread>

#include "user_fixture.h"

namespace usertest {
namespace {

using MenuTest = UserTest;

// "&Open" 10, separator, "Set &Status" { "&Away" 20, "&Back" 21 }, "E&xit\tCtrl+X" 30 (greyed).
HMENU sampleMenu() {
    // The submenu is built first because its handle is what the parent's MF_POPUP item stores.
    HMENU status = CreatePopupMenu();
    AppendMenu(status, MF_STRING, 20, "&Away");
    AppendMenu(status, MF_STRING, 21, "&Back");
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 10, "&Open");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // With MF_POPUP the id argument is a menu handle. The parent now owns the submenu and destroys
    // it along with itself. Positions in the finished menu are 0 for Open, 1 for the separator, 2
    // for the submenu and 3 for Exit.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(status), "Set &Status");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 30, "E&xit\tCtrl+X");
    return menu;
}

TEST_F(MenuTest, ItemsAreFoundByPositionOrByCommandInSubmenus) {
    HMENU menu = sampleMenu();
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuItemID(menu, 0), 10u);
    EXPECT_EQ(GetMenuItemID(menu, 2), 0xFFFFFFFFu) << "a submenu has no command";
    HMENU status = GetSubMenu(menu, 2);
    ASSERT_TRUE(IsMenu(status));
    char text[32];
    // Command 21 exists only in the submenu, so a lookup by command has to descend into it. The
    // result counts characters without the terminator.
    EXPECT_EQ(GetMenuString(menu, 21, text, sizeof text, MF_BYCOMMAND), 5);
    EXPECT_STREQ(text, "&Back");
    EXPECT_TRUE(GetMenuState(menu, 30, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
    const UINT popupState = GetMenuState(menu, 2, MF_BYPOSITION);
    EXPECT_TRUE(popupState & MF_POPUP);
    // For a submenu item the flags are in the low byte and the item count is in the byte above,
    // hence the shift by 8.
    EXPECT_EQ(popupState >> 8, 2u) << "item count of the submenu";
    // A missing item gives all ones because 0 is a valid state: an enabled, unchecked text item.
    EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), 0xFFFFFFFFu);
    // A bad handle gives -1, which keeps it apart from an existing menu with no items, whose count
    // is 0.
    EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(uintptr_t{0x123})), -1);
}

TEST_F(MenuTest, CheckEnableAndDefaultReportPreviousStates) {
    HMENU menu = sampleMenu();
    // Each call returns the state from before the change, so the second call reports the check
    // mark that the first one set.
    EXPECT_EQ(CheckMenuItem(menu, 20, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 20, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    // MF_BYCOMMAND is zero, so leaving it out still means a search by command. The same holds for
    // the EnableMenuItem call on 30 below.
    EXPECT_EQ(CheckMenuItem(menu, 99, MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(EnableMenuItem(menu, 30, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_FALSE(GetMenuState(menu, 30, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    // Written by position and read back by command: position 0 and command 10 are the same item.
    EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, 10, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(SetMenuDefaultItem(menu, 30, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 30u);
    // TRUE makes the 0 a position, so the default moves from command 30 to the first item.
    EXPECT_TRUE(SetMenuDefaultItem(menu, 0, TRUE));
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 0u);
    EXPECT_FALSE(GetMenuState(menu, 30, MF_BYCOMMAND) & MF_DEFAULT) << "one default at a time";
}

TEST_F(MenuTest, InsertRemoveDeleteModifyAndDestroy) {
    HMENU menu = sampleMenu();
    HMENU status = GetSubMenu(menu, 2);
    InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, 3001, "Toggle Buddy List Visibility");
    // The search by command finds 10 and inserts in front of it. The order is now 3001, separator,
    // 10, separator, submenu, Exit.
    InsertMenu(menu, 10, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
    EXPECT_EQ(GetMenuItemID(menu, 0), 3001u);
    EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR) << "inserted before command 10";
    EXPECT_TRUE(RemoveMenu(menu, 3001, MF_BYCOMMAND));
    EXPECT_FALSE(RemoveMenu(menu, 3001, MF_BYCOMMAND));
    // Replaces the id as well as the text, so afterwards the item answers to 11 and a lookup of 10
    // fails.
    ModifyMenu(menu, 10, MF_BYCOMMAND | MF_STRING, 11, "&Close");
    char text[16];
    GetMenuString(menu, 11, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Close");
    EXPECT_EQ(GetMenuState(menu, 10, MF_BYCOMMAND), 0xFFFFFFFFu);
    // With 3001 gone the items are separator, 11, separator, submenu, Exit, which puts the submenu
    // at position 3.
    EXPECT_TRUE(RemoveMenu(menu, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(status)) << "RemoveMenu keeps the submenu";
    // The detached submenu is still alive and can be attached again. Appending puts it last, so
    // count - 1 names it in the next call.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(status), "again");
    EXPECT_TRUE(DeleteMenu(menu, GetMenuItemCount(menu) - 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(status)) << "DeleteMenu destroys it";
    HMENU inner = CreatePopupMenu();
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "inner");
    // Destroying a menu also destroys the submenus still attached to it. After that the handle is
    // dead, and a second destroy fails.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(inner));
    EXPECT_FALSE(DestroyMenu(menu));
}

TEST_F(MenuTest, MenuItemInfoReadsAndWritesTheChosenFields) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    char name[] = "Send &File";
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    // The mask decides which fields are read. A field that is filled in but has no bit here would
    // be ignored.
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA | MIIM_SUBMENU | MIIM_FTYPE;
    info.fType = MFT_STRING;
    info.fState = MFS_CHECKED;
    info.wID = 4028;
    info.dwItemData = 0xABCDEF;
    info.hSubMenu = sub;
    info.dwTypeData = name;
    // TRUE makes the second argument a position; GetMenuItemInfo below passes FALSE and finds the
    // same item by its id.
    ASSERT_TRUE(InsertMenuItem(menu, 0, TRUE, &info));
    MENUITEMINFO out{};
    out.cbSize = sizeof out;
    out.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA | MIIM_SUBMENU;
    char small[5];
    out.dwTypeData = small;
    // On input cch is the buffer size including the terminator, on output the number of characters
    // copied. Five bytes hold the first four letters and the terminator, so cch comes back as 4.
    out.cch = sizeof small;
    ASSERT_TRUE(GetMenuItemInfo(menu, 4028, FALSE, &out));
    EXPECT_EQ(out.wID, 4028u);
    EXPECT_EQ(out.dwItemData, 0xABCDEFu);
    EXPECT_EQ(out.hSubMenu, sub);
    EXPECT_TRUE(out.fState & MFS_CHECKED);
    EXPECT_STREQ(small, "Send");
    EXPECT_EQ(out.cch, 4u);
    // Without a buffer the call reports the full length, 10 for this text with its ampersand.
    // Callers can use that to size a buffer, adding one for the terminator.
    out.dwTypeData = nullptr;
    GetMenuItemInfo(menu, 0, TRUE, &out);
    EXPECT_EQ(out.cch, 10u) << "the length without a buffer";
    MENUITEMINFO change{};
    change.cbSize = sizeof change;
    // Only the state is applied. The zeroed id, text and submenu in this structure must not
    // overwrite those of the item.
    change.fMask = MIIM_STATE;
    change.fState = MFS_GRAYED;
    SetMenuItemInfo(menu, 0, TRUE, &change);
    EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(MenuTest, SystemMenuIsAPerWindowCopy) {
    HWND hwnd = popup(0, 0, 10, 10, WS_VISIBLE | WS_SYSMENU);
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_TRUE(IsMenu(menu));
    // The window keeps one copy and returns the same handle each time, so edits made through it
    // persist.
    EXPECT_EQ(GetSystemMenu(hwnd, FALSE), menu);
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), 0xFFFFFFFFu);
    AppendMenu(menu, MF_STRING, 1000, "&Always on Top\tCtrl+A");
    EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_TRUE(GetMenuState(GetSystemMenu(hwnd, FALSE), SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    // TRUE discards the window's copy and returns null. The old handle dies with the copy, so it
    // has to be fetched again before further use.
    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(menu));
    HMENU fresh = GetSystemMenu(hwnd, FALSE);
    EXPECT_EQ(GetMenuState(fresh, 1000, MF_BYCOMMAND), 0xFFFFFFFFu);
    // The window owns its system menu, so the menu goes when the window is destroyed.
    DestroyWindow(hwnd);
    EXPECT_FALSE(IsMenu(fresh));
}

TEST_F(MenuTest, PopupMenusAreAnsweredByIdOrTextAndRecorded) {
    HWND owner = popup(0, 0, 100, 100);
    HMENU menu = sampleMenu();
    // Answers are used up in the order queued, one for each TrackPopupMenu call. Five calls follow
    // for these four answers, so the last finds the queue empty.
    testapi::queuePopupMenuChoice(testapi::MenuChoice::byId(21));
    // Text matches without regard to case or the ampersand: this one selects the item with id 10.
    testapi::queuePopupMenuChoice(testapi::MenuChoice::byText("open"));
    testapi::queuePopupMenuChoice(testapi::MenuChoice::byText("Exit"));  // greyed
    testapi::queuePopupMenuChoice(testapi::MenuChoice::dismiss());
    clearReceived();
    // With TPM_RETURNCMD the chosen id is the return value and no command is posted.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 40, 50, 0, owner, nullptr), 21);
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 40, 50, 0, owner, nullptr));
    // The greyed item can't be chosen, so the result is 0, the same as for a dismissed menu.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0) << "unscripted: dismissed";
    // The command is posted, not sent, so it reaches the owner only once the queue is pumped.
    testapi::pumpMessages();
    auto commands = received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u) << "only the non-RETURNCMD choice posts a command";
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(10, 0));
    // The owner is told before each of the five menus shows, including those that end without a
    // choice.
    EXPECT_EQ(messagesOf(owner, {WM_INITMENUPOPUP}).size(), 5u);
    auto shown = testapi::shownPopupMenus();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].x, 40);
    EXPECT_EQ(shown[0].chosen, 21u);
    EXPECT_EQ(shown[0].items[2].text, "Set &Status");
    // Records keep submenu items nested under their parent item, so index 2 then 1 leads to Back.
    EXPECT_EQ(shown[0].items[2].subItems[1].id, 21u);
}

TEST_F(MenuTest, AnOpenPopupMenuServesSentMessagesUntilClosed) {
    HWND owner = popup(0, 0, 100, 100);
    setHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) return 55;
        return std::nullopt;
    });
    // Keeps TrackPopupMenu waiting in its modal loop until closePopupMenu is called from
    // elsewhere.
    testapi::setPopupMenuHandler([](const testapi::PopupMenuRecord&) { return testapi::MenuChoice::keepOpen(); });
    std::future<LRESULT> sent = std::async(std::launch::async, [&] {
        while (testapi::openPopupMenuCount() == 0) std::this_thread::yield();
        // The send comes from another thread and blocks until the owner's thread answers, and that
        // thread is inside TrackPopupMenu. If its loop didn't serve sent messages, both threads
        // would wait forever. The menu is closed only after the answer has arrived.
        const LRESULT answer = SendMessage(owner, WM_USER, 0, 0);
        testapi::closePopupMenu(testapi::MenuChoice::byId(20));
        return answer;
    });
    EXPECT_EQ(TrackPopupMenu(sampleMenu(), TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 20);
    EXPECT_EQ(sent.get(), 55);
    EXPECT_EQ(testapi::openPopupMenuCount(), 0);
}

TEST_F(MenuTest, AcceleratorsNeedTheirExactModifiers) {
    HWND hwnd = popup(0, 0, 10, 10);
    ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'A', 1000},
                       {FVIRTKEY | FCONTROL | FALT, 'X', 40002},
                       {FVIRTKEY | FALT, 'D', 40005},
                       {FVIRTKEY | FCONTROL, VK_TAB, 40015}};
    HACCEL table = CreateAcceleratorTable(entries, 4);
    ASSERT_NE(table, nullptr);
    // With no destination the call only returns the number of entries.
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 4);
    struct Case {
        std::vector<int> held;
        UINT message;
        WPARAM key;
        // Zero marks a case where nothing may match.
        int command;
    };
    // Modifiers have to match exactly: an extra Shift spoils Ctrl+A, and a missing Alt spoils
    // Ctrl+Alt+X. Alt alone makes the key arrive as WM_SYSKEYDOWN, which is accepted too, while a
    // key release matches nothing.
    const Case cases[] = {
        {{VK_CONTROL}, WM_KEYDOWN, 'A', 1000},
        {{}, WM_KEYDOWN, 'A', 0},
        {{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, 'A', 0},
        {{VK_CONTROL, VK_MENU}, WM_KEYDOWN, 'X', 40002},
        {{VK_CONTROL}, WM_KEYDOWN, 'X', 0},
        {{VK_MENU}, WM_SYSKEYDOWN, 'D', 40005},
        {{VK_CONTROL}, WM_KEYDOWN, VK_TAB, 40015},
        {{VK_CONTROL}, WM_KEYUP, 'A', 0},
    };
    for (const Case& c : cases) {
        // The message carries no modifiers; they are taken from the keyboard state, so the keys
        // have to be really held.
        for (int key : c.held) testapi::keyDown(key);
        clearReceived();
        MSG msg{hwnd, c.message, c.key, 0, 0, {}};
        EXPECT_EQ(TranslateAccelerator(hwnd, table, &msg), c.command ? 1 : 0) << c.key;
        auto commands = received(WM_COMMAND);
        if (c.command) {
            ASSERT_EQ(commands.size(), 1u);
            // The high word is 1 for a command from an accelerator, where a menu choice has 0.
            EXPECT_EQ(commands[0].wParam, MAKEWPARAM(c.command, 1));
        } else {
            EXPECT_TRUE(commands.empty());
        }
        // Releases the keys so that the next case starts with no modifier down.
        for (int key : c.held) testapi::keyUp(key);
    }
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    MSG msg{hwnd, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_EQ(TranslateAccelerator(hwnd, table, &msg), 0);
}

}  // namespace
}  // namespace usertest
