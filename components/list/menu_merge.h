// Copying one popup menu into another, as the list's context menu does with
// the scroll menu, the owner menu and an item's menu. Menus are reached
// through MenuAccess so the merge does not depend on how they are stored.
#pragma once

#include <stdint.h>

#include <string>

#include "windef.h"

struct MenuEntry {
    bool separator = false;
    uint32_t state = 0;
    uint32_t id = 0;
    HMENU subMenu = nullptr;
    HBITMAP checkedMark = nullptr;
    HBITMAP uncheckedMark = nullptr;
    uintptr_t data = 0;
    std::string text;
};

class MenuAccess {
public:
    virtual ~MenuAccess() = default;
    virtual int itemCount(HMENU menu) = 0;
    virtual bool readItem(HMENU menu, int position, MenuEntry& entry) = 0;
    virtual bool insertItem(HMENU menu, int position, const MenuEntry& entry) = 0;
    virtual void deleteItem(HMENU menu, int position) = 0;
    virtual HMENU createPopup() = 0;
    virtual void destroyMenu(HMENU menu) = 0;
};

enum MergeFlag : uint32_t {
    MERGE_SEPARATOR = 0x1,       // a separator between the existing items and the block
    MERGE_SUBMENU_IDS = 0x2,     // submenu items carry ids, shifted like the rest
};

// Inserts copies of source's items at position (the end when past it), ids
// shifted by firstId and items above lastId left out. Returns one more than
// the highest id inserted, at least firstId.
uint32_t mergeMenu(MenuAccess& menus, HMENU destination, HMENU source, int position, uint32_t firstId,
                   uint32_t lastId, uint32_t flags);
