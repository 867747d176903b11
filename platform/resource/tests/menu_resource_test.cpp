// Menus and accelerator tables loaded from compiled resources.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/fixture_ids.h"
#include "windows.h"

namespace {

// Text of the item at a position. The buffer starts zeroed, so an item that cannot be read gives
// an empty string; more than 63 characters would be cut.
std::string itemText(HMENU menu, UINT position) {
    char text[64] = {};
    GetMenuString(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST(MenuResources, MenuTemplateBuildsPopupsWithStates) {
    HMENU menu = LoadMenu(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDM_MAIN));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(itemText(menu, 0), "&File");
    EXPECT_EQ(itemText(menu, 1), "&Zoom");
    // The second entry is a plain command on the menu bar, so it has an id where the first has a
    // popup.
    EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(ID_VIEW_ZOOM));
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    // The separator counts as an item and takes position 1.
    ASSERT_EQ(GetMenuItemCount(file), 3);
    // The shortcut after the tab is part of the text; it does not create an accelerator.
    EXPECT_EQ(itemText(file, 0), "&Open...\tCtrl+O");
    EXPECT_TRUE(GetMenuState(file, ID_FILE_OPEN, MF_BYCOMMAND) & MF_CHECKED);
    // Looked up by position, whereas its neighbours are found by command id.
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(file, ID_FILE_EXIT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(file, ID_FILE_OPEN, MF_BYCOMMAND) & MF_GRAYED);
    // Destroys the popup as well, so `file` must not be used afterwards.
    DestroyMenu(menu);
}

TEST(MenuResources, ExtendedMenuTemplateAndMissingMenus) {
    HMENU menu = LoadMenu(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDM_MAIN_EX));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    HMENU help = GetSubMenu(menu, 0);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(itemText(help, 0), "&About");
    EXPECT_EQ(GetMenuItemID(help, 0), static_cast<UINT>(ID_HELP_ABOUT));
    DestroyMenu(menu);

    EXPECT_EQ(LoadMenu(GetModuleHandle(nullptr), MAKEINTRESOURCE(999)), nullptr);
    // The type is part of the lookup, so an id that exists only as another kind of resource finds
    // nothing.
    EXPECT_EQ(LoadMenu(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_LOGIN)), nullptr);  // a dialog id, not a menu
}

TEST(MenuResources, AcceleratorsKeepKeysCommandsAndModifiers) {
    HACCEL table = LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDA_MAIN));
    ASSERT_NE(table, nullptr);
    ACCEL entries[8] = {};
    // The array has room for 8, so a result of 3 is the table's real length and not a cut.
    ASSERT_EQ(CopyAcceleratorTable(table, entries, 8), 3);
    // Flags are compared whole, so an additional bit fails as well. Without FVIRTKEY the key is a
    // character: 'O' is 0x4F, and less 0x40 that leaves 0x0F.
    struct Expected {
        BYTE flags;
        WORD key;
        WORD command;
    } expected[] = {
        {0, 'O' - 0x40, ID_FILE_OPEN},  // "^O": the control character itself
        {FVIRTKEY | FALT, 'X', ID_FILE_EXIT},
        {FVIRTKEY | FCONTROL | FSHIFT | FNOINVERT, 0x7A, ID_VIEW_ZOOM},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].fVirt, expected[i].flags) << i;
        EXPECT_EQ(entries[i].key, expected[i].key) << i;
        EXPECT_EQ(entries[i].cmd, expected[i].command) << i;
    }
    DestroyAcceleratorTable(table);
    EXPECT_EQ(LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDM_MAIN)), nullptr);
}

}  // namespace
