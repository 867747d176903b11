// Menus and accelerator tables from resources: LoadMenu (MENU and MENUEX
// templates), LoadMenuIndirect and LoadAccelerators.
#include <vector>

#include "resource/resource_reader.h"
#include "resource/resource_table.h"
#include "winuser.h"

using platform::resource::ResourceReader;

namespace {

// Turns binary menu and accelerator resources into live handles. menuFromTemplate reads the
// two-word header, picks the item reader by version and lets it recurse, so that a submenu is
// built before the item that holds it is inserted. The levels share one ResourceReader position,
// so fields must be read in template order, and a failed read unwinds level by level, destroying
// the menus built so far.
constexpr uint16_t kTemplateEnd = 0x80;  // last item of a level (MF_HILITE elsewhere)
constexpr uint16_t kExPopup = 0x01;
constexpr int kMaxDepth = 16;

// Appends by inserting at the position equal to the current count. A separator carries no
// MIIM_STRING; text is a non-const reference because dwTypeData needs a writable pointer.
bool insertItem(HMENU menu, UINT type, UINT state, UINT id, HMENU subMenu, std::string& text) {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | (subMenu ? MIIM_SUBMENU : 0) |
                 (type & MFT_SEPARATOR ? 0 : MIIM_STRING);
    info.fType = type;
    info.fState = state;
    info.wID = id;
    info.hSubMenu = subMenu;
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size());
    return InsertMenuItem(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
}

// Items of one level of a MENU template, up to the one marked last.
bool readItems(ResourceReader& r, HMENU menu, int depth) {
    // Bounds the recursion on a deeply nested template; the top level is depth 0, so depth 16 is
    // still read.
    if (depth > kMaxDepth) return false;
    for (;;) {
        uint16_t flags = r.word();
        bool popup = flags & MF_POPUP;
        // Popup items have no id word in this format, and reading one would shift what follows.
        uint16_t id = popup ? 0 : r.word();
        std::string text = r.wideString();
        if (r.failed()) return false;
        UINT state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        UINT type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY | MF_SEPARATOR);
        if (!popup && id == 0 && text.empty()) type |= MFT_SEPARATOR;
        HMENU subMenu = nullptr;
        if (popup) {
            subMenu = CreatePopupMenu();
            if (!readItems(r, subMenu, depth + 1)) {
                // The submenu is not yet attached to menu, so destroying the parent would not free
                // it.
                DestroyMenu(subMenu);
                return false;
            }
        }
        insertItem(menu, type, state, id, subMenu, text);
        if (flags & kTemplateEnd) return true;
    }
}

bool readExItems(ResourceReader& r, HMENU menu, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        UINT type = r.dword();
        UINT state = r.dword();
        UINT id = r.dword();
        uint16_t info = r.word();
        std::string text = r.wideString();
        r.alignTo(4);
        if (r.failed()) return false;
        HMENU subMenu = nullptr;
        if (info & kExPopup) {
            // Present just for popups, between the aligned text and the first child item; it must
            // be consumed to keep the position right.
            r.dword();  // help id
            subMenu = CreatePopupMenu();
            if (!readExItems(r, subMenu, depth + 1)) {
                DestroyMenu(subMenu);
                return false;
            }
        }
        insertItem(menu, type, state, id, subMenu, text);
        if (info & kTemplateEnd) return true;
    }
}

HMENU menuFromTemplate(std::span<const uint8_t> data) {
    ResourceReader header(data);
    uint16_t version = header.word();
    uint16_t offset = header.word();
    if (header.failed() || version > 1) return nullptr;
    HMENU menu = CreateMenu();
    // The offset counts from the end of the header: 0 starts the items at byte 4, and 4 starts
    // them at byte 8.
    ResourceReader items(data, 4 + offset);
    bool ok = version == 0 ? readItems(items, menu, 0) : readExItems(items, menu, 0);
    if (!ok) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

// A template handed over by pointer has no known size: its own structure bounds the reads.
constexpr size_t kUnboundedTemplate = size_t{1} << 24;

}  // namespace

HMENU WINAPI LoadMenu(HINSTANCE instance, LPCSTR name) {
    auto data = platform::resource::bytes(instance, RT_MENU, name);
    return data.empty() ? nullptr : menuFromTemplate(data);
}

HMENU WINAPI LoadMenuIndirect(const void* menuTemplate) {
    if (!menuTemplate) return nullptr;
    return menuFromTemplate({static_cast<const uint8_t*>(menuTemplate), kUnboundedTemplate});
}

HACCEL WINAPI LoadAccelerators(HINSTANCE instance, LPCSTR name) {
    ResourceReader r(platform::resource::bytes(instance, RT_ACCELERATOR, name));
    std::vector<ACCEL> entries;
    for (;;) {
        uint16_t flags = r.word();
        uint16_t key = r.word();
        uint16_t command = r.word();
        r.word();
        if (r.failed()) break;
        // The high bit of flags ends the table and is masked off the stored value: 0x89 is stored
        // as 0x09 and stops the loop. Entries completed before a failed read are kept.
        entries.push_back(ACCEL{static_cast<BYTE>(flags & 0x7F), key, command});
        if (flags & 0x80) break;
    }
    if (entries.empty()) return nullptr;
    return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}
