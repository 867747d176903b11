// Menus kept as data: items with types, states, ids, text and submenus,
// found by position or by command (submenus searched too), window menus and
// the system menu.
#include "internal/menu.h"

#include <strings.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "internal/handle_counter.h"
#include "user_state.h"

namespace platform::user {
namespace {

// Keeps menus in one table keyed by handle, where an item names its submenu by handle, so a menu
// tree is a chain of table lookups. The public calls lock the table's mutex, resolve a position or
// command through findItem, then read or change the item in place. The helpers find, findItem and
// destroyLocked take no lock themselves and need the caller to hold it, because std::mutex can't
// be locked twice by one thread. A window's menu and system menu are fields of the window under
// the separate State lock, and no function here takes one lock while holding the other.
struct Menus {
    std::mutex mutex;
    std::unordered_map<HMENU, Menu> menus;
};

Menus& menus() {
    static auto* m = new Menus;  // never destroyed: windows may outlive static destruction
    return *m;
}

// The -1 of Win32 in three roles: the failure result, the position that AppendMenu passes to mean
// the end, and the item that means "no default" in SetMenuDefaultItem.
constexpr UINT kNotFound = 0xFFFFFFFF;
constexpr UINT kTypeFlags = MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK |
                            MF_RIGHTJUSTIFY | MFT_RADIOCHECK | MFT_RIGHTORDER;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// Needs the mutex held. The pointer stays good when other menus are added, since unordered_map
// doesn't move its elements, but not once this handle is erased.
Menu* find(HMENU handle) {
    auto it = menus().menus.find(handle);
    return it == menus().menus.end() ? nullptr : &it->second;
}

// A place in a menu's item list, good only while the mutex is held and that list is unchanged.
// Check menu for null before calling item().
struct Found {
    Menu* menu = nullptr;
    size_t index = 0;
    MenuItem* item() const { return &menu->items[index]; }
};

// A position looks only in the given menu. A command is searched depth first: each item is tested
// before its own submenu, and the submenu before the next item, so the first match in that order
// wins when ids repeat. The menu in the result may therefore be a submenu of the one passed in.
Found findItem(HMENU handle, UINT item, bool byPosition) {
    Menu* menu = find(handle);
    if (!menu) return {};
    if (byPosition) return item < menu->items.size() ? Found{menu, item} : Found{};
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& entry = menu->items[i];
        // A submenu item with id 0 carries no command, so a search for 0 passes over it and goes
        // on inside its submenu. With a nonzero id it can be found like a plain item.
        if (entry.id == item && (!entry.subMenu || entry.id != 0)) return Found{menu, i};
        if (entry.subMenu)
            if (Found inner = findItem(entry.subMenu, item, false); inner.menu) return inner;
    }
    return {};
}

// An item described by the MF_ flags of AppendMenu, InsertMenu and ModifyMenu.
MenuItem itemFromFlags(UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
    MenuItem item;
    item.type = flags & kTypeFlags & ~MF_DISABLED;
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    // One argument serves as submenu handle or command, so a submenu item added this way keeps the
    // default id.
    if (flags & MF_POPUP)
        item.subMenu = reinterpret_cast<HMENU>(idOrSubMenu);
    else
        item.id = static_cast<UINT>(idOrSubMenu);
    // The text pointer is a string only for plain items. With MF_BITMAP it is a bitmap handle and
    // with MF_OWNERDRAW the caller's own value, so neither may be read as characters. MF_BITMAP
    // wins when both are set.
    if (flags & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    else if (flags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (!(flags & MF_SEPARATOR) && text)
        item.text = text;
    return item;
}

bool insertItem(HMENU handle, UINT position, bool byPosition, MenuItem item) {
    std::lock_guard lock(menus().mutex);
    Menu* menu = find(handle);
    if (!menu) return false;
    if (byPosition) {
        // Positions past the end are clamped to it: with 3 items, 7 or kNotFound both insert at
        // index 3.
        const size_t at = std::min<size_t>(position, menu->items.size());
        menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return true;
    }
    // The command may sit in a submenu. The new item then goes into that submenu, just before the
    // match, and not into the menu named by the handle.
    Found before = findItem(handle, position, false);
    if (!before.menu) {
        menu->items.push_back(std::move(item));  // no such command: appended
        return true;
    }
    before.menu->items.insert(before.menu->items.begin() + static_cast<std::ptrdiff_t>(before.index), std::move(item));
    return true;
}

// Destroys a menu and everything below it, with the mutex already held. A handle that is null or
// no longer in the table ends the recursion.
void destroyLocked(HMENU handle) {
    Menu* menu = find(handle);
    if (!menu) return;
    // The submenu handles are copied out first because the erase frees the items that hold them.
    // Erasing before recursing also means a menu reached a second time is no longer found, so
    // shared or circular submenus still come to an end.
    std::vector<HMENU> subMenus;
    for (const MenuItem& item : menu->items)
        if (item.subMenu) subMenus.push_back(item.subMenu);
    menus().menus.erase(handle);
    for (HMENU sub : subMenus) destroyLocked(sub);
}

HMENU createMenu(bool popup) {
    Menus& m = menus();
    std::lock_guard lock(m.mutex);
    const auto handle = handles::nextHandle<HMENU>();
    m.menus[handle].popup = popup;
    return handle;
}

// The size counts the terminating zero. "Open" into 3 bytes gives "Op" and a count of 2; with a
// null buffer nothing is written and the count is the full length, 4, so a caller can measure
// first.
void copyText(const std::string& text, LPSTR buffer, UINT size, UINT* copied) {
    const size_t n = size ? std::min<size_t>(text.size(), size - 1) : 0;
    if (buffer && size) {
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }
    *copied = static_cast<UINT>(buffer ? n : text.size());
}

// Changes just the fields named in fMask and leaves the rest as they were, so it serves both a new
// item and an existing one.
void applyInfo(MenuItem& item, const MENUITEMINFO& info) {
    if (info.fMask & MIIM_FTYPE) item.type = info.fType;
    // MIIM_TYPE sets type and content together, and the type decides whether dwTypeData is a
    // bitmap handle or a string. A null string here empties the text, while MIIM_STRING below
    // ignores a null.
    if (info.fMask & MIIM_TYPE) {
        item.type = info.fType;
        if (info.fType & MFT_BITMAP)
            item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
            item.text = info.dwTypeData ? info.dwTypeData : "";
    }
    if ((info.fMask & MIIM_STRING) && info.dwTypeData) item.text = info.dwTypeData;
    if (info.fMask & MIIM_STATE) item.state = info.fState;
    if (info.fMask & MIIM_ID) item.id = info.wID;
    if (info.fMask & MIIM_SUBMENU) item.subMenu = info.hSubMenu;
    if (info.fMask & MIIM_CHECKMARKS) {
        item.checkedBitmap = info.hbmpChecked;
        item.uncheckedBitmap = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
    if (info.fMask & MIIM_BITMAP) item.bitmap = info.hbmpItem;
}

// Changes the state bits in mask to value; the previous bits, or -1.
DWORD changeState(HMENU handle, UINT item, UINT flags, UINT mask, UINT value) {
    std::lock_guard lock(menus().mutex);
    Found found = findItem(handle, item, (flags & MF_BYPOSITION) != 0);
    if (!found.menu) return kNotFound;
    // With state MF_GRAYED | MF_CHECKED (9), mask MF_CHECKED (8) and value 0, this returns 8 and
    // leaves 1. Value is masked as well, so lookup flags such as MF_BYPOSITION passed in the same
    // argument don't end up in the state.
    const DWORD old = found.item()->state & mask;
    found.item()->state = (found.item()->state & ~mask) | (value & mask);
    return old;
}

}  // namespace

// Returns a copy, so the caller can walk the items without the lock while other threads change the
// menu. Submenus are still handles and need a snapshot of their own.
std::optional<Menu> menuSnapshot(HMENU handle) {
    std::lock_guard lock(menus().mutex);
    Menu* menu = find(handle);
    if (!menu) return std::nullopt;
    return *menu;
}

// DestroyMenu locks the table, so this must not be called with its mutex held.
void destroyMenuOfWindow(HMENU menu) {
    if (menu) DestroyMenu(menu);
}

void resetMenus() {
    std::lock_guard lock(menus().mutex);
    menus().menus.clear();
}

}  // namespace platform::user

using namespace platform::user;

HMENU WINAPI CreateMenu(void) { return createMenu(false); }
HMENU WINAPI CreatePopupMenu(void) { return createMenu(true); }

BOOL WINAPI DestroyMenu(HMENU menu) {
    std::lock_guard lock(menus().mutex);
    // Checked here because destroyLocked doesn't report whether the handle was known. The whole
    // tree then goes under one lock, so no other thread sees it half destroyed.
    if (!find(menu)) return FALSE;
    destroyLocked(menu);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu) {
    std::lock_guard lock(menus().mutex);
    return find(menu) != nullptr;
}

BOOL WINAPI AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
    // kNotFound as a position is clamped to the end by insertItem.
    return insertItem(menu, kNotFound, true, itemFromFlags(flags, idOrSubMenu, text));
}

BOOL WINAPI InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
    return insertItem(menu, position, (flags & MF_BYPOSITION) != 0, itemFromFlags(flags, idOrSubMenu, text));
}

BOOL WINAPI InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info) return FALSE;
    MenuItem entry;
    applyInfo(entry, *info);
    return insertItem(menu, item, byPosition != FALSE, std::move(entry));
}

// Replaces the whole item, so state bits and text not given again are lost. SetMenuItemInfo is the
// call that keeps what its mask doesn't name.
BOOL WINAPI ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
    std::lock_guard lock(menus().mutex);
    Found found = findItem(menu, position, (flags & MF_BYPOSITION) != 0);
    if (!found.menu) return FALSE;
    *found.item() = itemFromFlags(flags, idOrSubMenu, text);
    return TRUE;
}

// Takes the item out but leaves its submenu in the table, where its handle can still be used.
// DeleteMenu destroys the submenu too.
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) {
    std::lock_guard lock(menus().mutex);
    Found found = findItem(menu, position, (flags & MF_BYPOSITION) != 0);
    if (!found.menu) return FALSE;
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) {
    std::lock_guard lock(menus().mutex);
    Found found = findItem(menu, position, (flags & MF_BYPOSITION) != 0);
    if (!found.menu) return FALSE;
    // Read before the erase, which invalidates the item.
    const HMENU sub = found.item()->subMenu;
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    destroyLocked(sub);
    return TRUE;
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
    // The check argument gives both the lookup mode and the new bit. MF_UNCHECKED is 0, so it
    // clears the mark.
    return changeState(menu, item, check, MF_CHECKED, check);
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    // Both bits are replaced together: MF_ENABLED is 0 and clears them, and MF_GRAYED also removes
    // an earlier MF_DISABLED.
    return static_cast<BOOL>(changeState(menu, item, enable, MF_GRAYED | MF_DISABLED, enable));
}

BOOL WINAPI SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    std::lock_guard lock(menus().mutex);
    Menu* m = find(menu);
    if (!m) return FALSE;
    Found found;
    if (item != kNotFound) {
        found = findItem(menu, item, byPosition != 0);
        // Covers two failures: nothing found, and a command found in a submenu, which can't be the
        // default of this menu. Returning before the loop below keeps the old default.
        if (found.menu != m) return FALSE;
    }
    // Clearing every item first leaves at most one default in the menu, or none when item is
    // kNotFound.
    for (MenuItem& entry : m->items) entry.state &= ~MF_DEFAULT;
    if (found.menu) found.item()->state |= MF_DEFAULT;
    return TRUE;
}

UINT WINAPI GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
    std::lock_guard lock(menus().mutex);
    Menu* m = find(menu);
    if (!m) return kNotFound;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].state & MF_DEFAULT) return byPosition ? static_cast<UINT>(i) : m->items[i].id;
    return kNotFound;
}

HMENU WINAPI GetSubMenu(HMENU menu, int position) {
    std::lock_guard lock(menus().mutex);
    // A negative position becomes a huge unsigned one and fails the range check in findItem.
    Found found = findItem(menu, static_cast<UINT>(position), true);
    return found.menu ? found.item()->subMenu : nullptr;
}

int WINAPI GetMenuItemCount(HMENU menu) {
    std::lock_guard lock(menus().mutex);
    Menu* m = find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU menu, int position) {
    std::lock_guard lock(menus().mutex);
    Found found = findItem(menu, static_cast<UINT>(position), true);
    // An item that opens a submenu has no command to report, even if an id was set on it.
    if (!found.menu || found.item()->subMenu) return kNotFound;
    return found.item()->id;
}

int WINAPI GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferSize, UINT flags) {
    std::lock_guard lock(menus().mutex);
    Found found = findItem(menu, item, (flags & MF_BYPOSITION) != 0);
    if (!found.menu) return 0;
    UINT copied = 0;
    // A negative size counts as 0, since converting it directly would make it an enormous buffer
    // size.
    copyText(found.item()->text, buffer, static_cast<UINT>(std::max(bufferSize, 0)), &copied);
    return static_cast<int>(copied);
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(menus().mutex);
    Found found = findItem(menu, item, (flags & MF_BYPOSITION) != 0);
    if (!found.menu) return kNotFound;
    const MenuItem& entry = *found.item();
    const UINT bits = (entry.state & kStateFlags) | (entry.type & kTypeFlags);
    // For a submenu the item count takes the bits from 8 up, so only the low byte of flags is
    // kept: a grayed item with 3 entries below it gives 0x300 | 0x1 | 0x10 = 0x311. If the submenu
    // has been destroyed, the plain flags are returned.
    if (Menu* sub = entry.subMenu ? find(entry.subMenu) : nullptr)
        return (static_cast<UINT>(sub->items.size()) << 8) | (bits & 0xFF) | MF_POPUP;
    return bits;
}

BOOL WINAPI GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
    if (!info) return FALSE;
    std::lock_guard lock(menus().mutex);
    Found found = findItem(menu, item, byPosition != FALSE);
    if (!found.menu) return FALSE;
    const MenuItem& entry = *found.item();
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = entry.type;
    if (info->fMask & MIIM_STATE) info->fState = entry.state;
    if (info->fMask & MIIM_ID) info->wID = entry.id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = entry.subMenu;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = entry.checkedBitmap;
        info->hbmpUnchecked = entry.uncheckedBitmap;
    }
    if (info->fMask & MIIM_DATA) info->dwItemData = entry.data;
    if (info->fMask & MIIM_BITMAP) info->hbmpItem = entry.bitmap;
    // MIIM_TYPE returns text only for items that have text as their content, while MIIM_STRING
    // asks for it whatever the type. In both cases cch goes in as the buffer size and comes back
    // as the length.
    const bool textual = !(entry.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW));
    if ((info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && textual))
        copyText(entry.text, info->dwTypeData, info->cch, &info->cch);
    return TRUE;
}

BOOL WINAPI SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info) return FALSE;
    std::lock_guard lock(menus().mutex);
    Found found = findItem(menu, item, byPosition != FALSE);
    if (!found.menu) return FALSE;
    applyInfo(*found.item(), *info);
    return TRUE;
}

HMENU WINAPI GetMenu(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    // A child window reports no menu.
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL WINAPI SetMenu(HWND hwnd, HMENU menu) {
    {
        State& s = state();
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        if (!w || w == &s.desktop || (w->style & WS_CHILD)) return FALSE;
        // The previous menu is neither destroyed nor returned, so a caller who wants it must call
        // GetMenu first. The block ends here to release the lock, because SetWindowPos sends
        // messages to the window's procedure.
        w->menu = menu;
    }
    // The menu bar takes its height from the client area.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND hwnd) { return IsWindow(hwnd); }

// Builds the system menu on first request. With revert the stored menu is dropped and destroyed
// and null comes back; the next plain call makes a fresh one.
HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert) {
    State& s = state();
    HMENU existing;
    {
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        if (!w || w == &s.desktop) return nullptr;
        existing = w->systemMenu;
        // Detached under the lock before it is destroyed, so no other thread can pick up the dying
        // handle from the window.
        if (revert) w->systemMenu = nullptr;
    }
    if (revert) {
        destroyMenuOfWindow(existing);
        return nullptr;
    }
    if (existing) return existing;
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
    {
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        // The lock was free while the menu was built, so the window may be gone or another thread
        // may have stored its own menu. The spare one is then destroyed and the stored one, or
        // null, is returned.
        if (w && !w->systemMenu) {
            w->systemMenu = menu;
            return menu;
        }
        existing = w ? w->systemMenu : nullptr;
    }
    DestroyMenu(menu);
    return existing;
}
