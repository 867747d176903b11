// Menu records, shared by the menu functions and popup tracking.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user {

struct MenuItem {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU subMenu = nullptr;
    std::string text;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
    HBITMAP checkedBitmap = nullptr;
    HBITMAP uncheckedBitmap = nullptr;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

// A copy of the menu as it is now; none for a handle that is not a menu.
std::optional<Menu> menuSnapshot(HMENU menu);

}  // namespace platform::user
