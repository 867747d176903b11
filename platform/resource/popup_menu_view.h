// How a level of a popup menu looks: where its items lie, measured in the
// menu font, and its painting with one item lit.
#pragma once

#include <string>
#include <vector>

#include "internal/menu.h"
#include "wingdi.h"

namespace platform::menus {

struct MenuView {
    std::vector<user::MenuItem> items;
    std::vector<RECT> rects;  // window coordinates (the window has no non-client area)
    SIZE size{};
    int acceleratorLeft = 0;  // where the accelerator texts after '\t' start
};

MenuView measureMenu(std::vector<user::MenuItem> items);
// The item under a point of the window, -1 on the frame or outside.
int itemAt(const MenuView& view, POINT point);
void paintMenu(HDC dc, const MenuView& view, int lit);

bool isSeparator(const user::MenuItem& item);
// An item a person can light (everything but separators) and one that gives
// its command when chosen (enabled, no submenu).
bool isLightable(const user::MenuItem& item);
bool givesCommand(const user::MenuItem& item);
bool opensSubmenu(const user::MenuItem& item);
// The letter after a single '&' of the item's label, lower-cased; 0 when none.
char mnemonicOf(const user::MenuItem& item);

}  // namespace platform::menus
