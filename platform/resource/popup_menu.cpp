// The windows of a tracked popup menu: each open level a "#32768" window of
// its own, above everything and never active. The first level holds the
// pointer (captured) and the keys and leads them to the level under the
// pointer or the deepest open one, as a person moves through a menu: the
// pointer lights items and opens submenus, a click elsewhere dismisses, a
// release on an item chooses it; the arrows, Enter, Esc and the items'
// mnemonics do the same from the keyboard.
#include <algorithm>
#include <cctype>

#include "internal/control.h"
#include "internal/popup_menu.h"
#include "resource/popup_menu_view.h"
#include "winuser.h"

namespace platform::menus {
namespace {

// Runs a tracked menu as a stack of windows, one Level for each open menu, held in a Tracker that
// the windows find through their user data. menuWindowProc hands mouse messages to pointer as
// screen points and keys to key and character; these light items, open or close levels, and report
// the outcome through the shared MenuEnd. light ties this together, since lighting another item
// closes the levels after it. Messages to the owner are sent synchronously, so its handler runs in
// the middle of these steps. PopupMenu opens the first level and tears the windows down.
constexpr const char* kClassName = "#32768";
constexpr int kSubmenuOverlap = 3;  // a submenu covers its parent's frame

LRESULT CALLBACK menuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

const ATOM kMenuClass = [] {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = menuWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return control::registerSystemClass(wc);
}();

RECT workArea() {
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Keeps a span of the given size between low and high: at 1900, size 200 and high 1920 give 1720.
// A span too large for the range starts at low, so its top or left stays visible.
int clampInto(int at, int size, int low, int high) { return std::max(low, std::min(at, high - size)); }

}  // namespace

struct Tracker;
// The menu this thread tracks (one at a time), for GetMenuItemRect.
thread_local Tracker* t_tracked = nullptr;

// view is a snapshot of the items and their rectangles taken when the level opened; lit indexes
// both, with -1 for no item.
struct Level {
    HMENU menu = nullptr;
    MenuView view;
    HWND window = nullptr;
    int lit = -1;
};

struct Tracker {
    HWND owner;
    UINT flags;
    bool systemMenu;
    std::shared_ptr<MenuEnd> end;
    std::vector<Level> levels;  // the first level, then each open submenu
    bool pointerUsed = false;   // moved or pressed over the menu since it opened

    bool notifies() const { return owner && !(flags & TPM_NONOTIFY); }
    bool over() const { return end->command().has_value(); }

    // Shows a level's window with its top-left at the point, moved as
    // little as keeps it on the work area.
    bool open(HMENU menu, POINT at, const RECT& work) {
        std::optional<user::Menu> data = user::menuSnapshot(menu);
        if (!data || data->items.empty()) return false;
        Level level{menu, measureMenu(std::move(data->items))};
        const SIZE size = level.view.size;
        level.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, "", WS_POPUP,
                                      clampInto(at.x, size.cx, work.left, work.right),
                                      clampInto(at.y, size.cy, work.top, work.bottom), size.cx, size.cy,
                                      owner ? GetAncestor(owner, GA_ROOT) : nullptr, nullptr, nullptr, nullptr);
        if (!level.window) return false;
        // Set after creation, so messages during CreateWindowEx go to DefWindowProc. The level
        // joins the list before the window is shown, because painting looks it up there.
        SetWindowLongPtr(level.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        levels.push_back(std::move(level));
        ShowWindow(levels.back().window, SW_SHOWNOACTIVATE);
        return true;
    }

    // The first level at the point, aligned as the TPM_ flags say; where it
    // would leave the work area it opens to the other side of the point.
    void openFirst(HMENU menu, POINT at) {
        const RECT work = workArea();
        std::optional<user::Menu> data = user::menuSnapshot(menu);
        if (!data) return;
        // Measured ahead of open to place the corner. With at.x 1900, width 200 and a work area
        // ending at 1920, the corner moves to 1700.
        const SIZE size = measureMenu(data->items).size;
        POINT corner = at;
        if (flags & TPM_CENTERALIGN) corner.x -= size.cx / 2;
        else if (flags & TPM_RIGHTALIGN) corner.x -= size.cx;
        else if (corner.x + size.cx > work.right) corner.x -= size.cx;
        if (flags & TPM_VCENTERALIGN) corner.y -= size.cy / 2;
        else if (flags & TPM_BOTTOMALIGN) corner.y -= size.cy;
        else if (corner.y + size.cy > work.bottom) corner.y -= size.cy;
        // Capture leads mouse messages over deeper levels and off the menu to the first window;
        // without it a click elsewhere would not be seen.
        if (open(menu, corner, work)) SetCapture(levels.front().window);
    }

    // The submenu of the level's lit item, beside it: to the right, or to
    // the left where the right has no room.
    void openSubmenu(size_t index, bool lightFirst) {
        const int item = levels[index].lit;
        const HMENU submenu = levels[index].view.items[static_cast<size_t>(item)].subMenu;
        // The owner may fill or change the submenu while handling this, so the snapshot is taken
        // afterwards.
        if (notifies()) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(submenu), MAKELPARAM(item, systemMenu));
        // Handling that message may have ended the menu or changed the open levels; go on just if
        // index is still the deepest.
        if (over() || index + 1 != levels.size()) return;
        RECT parent{}, row = levels[index].view.rects[static_cast<size_t>(item)];
        GetWindowRect(levels[index].window, &parent);
        std::optional<user::Menu> data = user::menuSnapshot(submenu);
        if (!data) return;
        const RECT work = workArea();
        const SIZE size = measureMenu(data->items).size;
        POINT at{parent.right - kSubmenuOverlap, parent.top + row.top - kSubmenuOverlap};
        // With a parent from 200 to 300 and a submenu 150 wide, 297 + 150 passes a work area
        // ending at 400, so it opens at 200 - 150 + 3 = 53.
        if (at.x + size.cx > work.right) at.x = parent.left - size.cx + kSubmenuOverlap;
        if (open(submenu, at, work) && lightFirst) step(levels.size() - 1, 1);
    }

    // Leaves the levels up to index open. Windows go deepest first, each destroyed before its
    // entry is popped, and the lit item of the level that remains is untouched.
    void closeAfter(size_t index) {
        while (levels.size() > index + 1) {
            DestroyWindow(levels.back().window);
            levels.pop_back();
        }
    }

    void light(size_t index, int item) {
        Level& level = levels[index];
        // Lighting the same item again leaves its open submenu alone; otherwise small pointer
        // moves would close it.
        if (level.lit == item) return;
        for (int changed : {level.lit, item})
            if (changed >= 0) InvalidateRect(level.window, &level.view.rects[static_cast<size_t>(changed)], FALSE);
        level.lit = item;
        closeAfter(index);
        if (item < 0 || !notifies()) return;
        const user::MenuItem& lit = level.view.items[static_cast<size_t>(item)];
        const UINT menuFlags = lit.state | lit.type | (lit.subMenu ? MF_POPUP : 0) | (systemMenu ? MF_SYSMENU : 0);
        // A submenu is named by its position and a command by its id, as WM_MENUSELECT expects.
        // Clearing the light sends nothing.
        SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(lit.subMenu ? item : static_cast<int>(lit.id), menuFlags),
                    reinterpret_cast<LPARAM>(level.menu));
    }

    // The next lightable item in the direction, round the end.
    void step(size_t index, int direction) {
        const std::vector<user::MenuItem>& items = levels[index].view.items;
        const int count = static_cast<int>(items.size());
        int at = levels[index].lit;
        // Lets a step backwards from no lit item land on the last one; forwards, -1 + 1 gives 0 by
        // itself.
        if (at < 0 && direction < 0) at = count;
        for (int tries = 0; tries < count; ++tries) {
            // The added count keeps a negative remainder in range: with 5 items, one back from 0
            // gives -1 and then 4. The bound on tries ends the search when no item is lightable.
            at = ((at + direction) % count + count) % count;
            if (isLightable(items[static_cast<size_t>(at)])) return light(index, at);
        }
    }

    void choose(size_t index, int item) {
        if (item < 0) return;
        const user::MenuItem& chosen = levels[index].view.items[static_cast<size_t>(item)];
        if (opensSubmenu(chosen)) {
            if (levels.size() == index + 1) openSubmenu(index, true);
        } else if (givesCommand(chosen)) {
            end->end(chosen.id);
        }
    }

    // The deepest level whose window holds the screen point, -1 for none.
    int levelAt(POINT point) const {
        // Deepest first, because a submenu overlaps its parent's frame and must win where both
        // hold the point.
        for (size_t i = levels.size(); i-- > 0;) {
            RECT r{};
            GetWindowRect(levels[i].window, &r);
            if (PtInRect(&r, point)) return static_cast<int>(i);
        }
        return -1;
    }

    int itemUnder(size_t index, POINT point) const {
        ScreenToClient(levels[index].window, &point);
        return itemAt(levels[index].view, point);
    }

    void hover(int index, POINT point) {
        if (index < 0) {
            // Off the menu only the deepest level's light goes: the items leading to it stay lit.
            const size_t deepest = levels.size() - 1;
            if (levels[deepest].lit >= 0) light(deepest, -1);
            return;
        }
        const size_t at = static_cast<size_t>(index);
        const int item = itemUnder(at, point);
        const bool lightable = item >= 0 && isLightable(levels[at].view.items[static_cast<size_t>(item)]);
        light(at, lightable ? item : -1);
        // light has closed the deeper levels if the item changed, so a size of at + 1 means that
        // the submenu is not open yet.
        if (lightable && levels.size() == at + 1 && opensSubmenu(levels[at].view.items[static_cast<size_t>(item)]))
            openSubmenu(at, false);
    }

    void pointer(UINT message, POINT point) {
        const int index = levelAt(point);
        switch (message) {
        case WM_MOUSEMOVE:
            // Stays false while the pointer has not come over the menu, so the button release that
            // ends the click opening the menu chooses nothing.
            pointerUsed = pointerUsed || index >= 0;
            hover(index, point);
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (index < 0) return end->end(0);
            pointerUsed = true;
            hover(index, point);
            return;
        case WM_RBUTTONUP:
            if (!(flags & TPM_RIGHTBUTTON)) return;
            [[fallthrough]];
        case WM_LBUTTONUP: {
            if (index < 0 || !pointerUsed) return;
            const int item = itemUnder(static_cast<size_t>(index), point);
            if (item >= 0 && givesCommand(levels[static_cast<size_t>(index)].view.items[static_cast<size_t>(item)]))
                end->end(levels[static_cast<size_t>(index)].view.items[static_cast<size_t>(item)].id);
            return;
        }
        default: return;
        }
    }

    void key(WPARAM vk) {
        // Keys act on the deepest level; at least one must be open, or the subtraction would wrap.
        const size_t deepest = levels.size() - 1;
        switch (vk) {
        case VK_DOWN: return step(deepest, 1);
        case VK_UP: return step(deepest, -1);
        case VK_HOME: levels[deepest].lit = -1; return step(deepest, 1);
        case VK_END: levels[deepest].lit = -1; return step(deepest, -1);
        case VK_RIGHT: {
            const int lit = levels[deepest].lit;
            if (lit >= 0 && opensSubmenu(levels[deepest].view.items[static_cast<size_t>(lit)]))
                openSubmenu(deepest, true);
            return;
        }
        case VK_LEFT:
            // Closes the deepest level; the item that led to it stays lit on its parent, and the
            // first level stays open.
            if (deepest > 0) closeAfter(deepest - 1);
            return;
        case VK_RETURN: return choose(deepest, levels[deepest].lit);
        case VK_ESCAPE:
            if (deepest > 0) return closeAfter(deepest - 1);
            return end->end(0);
        case VK_F10: return end->end(0);
        default: return;
        }
    }

    // A mnemonic: the one item it marks is chosen; several are lit in turn.
    void character(WPARAM typed) {
        // tolower is defined for the values of an unsigned char, so larger codes are dropped along
        // with space and control characters.
        if (typed <= ' ' || typed > 0xFF) return;
        const char letter = static_cast<char>(std::tolower(static_cast<int>(typed)));
        const size_t deepest = levels.size() - 1;
        const std::vector<user::MenuItem>& items = levels[deepest].view.items;
        std::vector<int> marked;
        for (size_t i = 0; i < items.size(); ++i)
            if (mnemonicOf(items[i]) == letter) marked.push_back(static_cast<int>(i));
        if (marked.empty()) return;
        if (marked.size() == 1) {
            light(deepest, marked.front());
            return choose(deepest, marked.front());
        }
        // marked is in ascending order. With {1, 4, 6} and 4 lit the next is 6; from 6 it wraps to
        // 1, and with nothing lit -1 gives 1.
        auto next = std::upper_bound(marked.begin(), marked.end(), levels[deepest].lit);
        light(deepest, next == marked.end() ? marked.front() : *next);
    }

    Level* levelOf(HWND hwnd) {
        for (Level& level : levels)
            if (level.window == hwnd) return &level;
        return nullptr;
    }
};

namespace {

LRESULT CALLBACK menuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* tracker = reinterpret_cast<Tracker*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // Covers messages sent while the window is being created and after PopupMenu's destructor has
    // cleared the pointer.
    if (!tracker) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (const Level* level = tracker->levelOf(hwnd)) paintMenu(dc, level->view, level->lit);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        if (tracker->over()) return 0;
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Points arrive relative to the window with the capture but are matched against the
        // windows of several levels, so they become screen coordinates.
        ClientToScreen(hwnd, &point);
        tracker->pointer(message, point);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!tracker->over()) tracker->key(wParam);
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        if (!tracker->over()) tracker->character(wParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Once another window has the capture, clicks outside the menu no longer arrive here, so
        // the tracking ends with 0.
        if (reinterpret_cast<HWND>(lParam) != hwnd) tracker->end->end(0);
        return 0;
    case WM_CANCELMODE: tracker->end->end(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

PopupMenu::PopupMenu(HMENU menu, UINT flags, POINT at, HWND owner, bool systemMenu, std::shared_ptr<MenuEnd> end)
    : m_tracker(std::make_unique<Tracker>(Tracker{owner, flags, systemMenu, std::move(end), {}})) {
    t_tracked = m_tracker.get();
    m_tracker->openFirst(menu, at);
}

PopupMenu::~PopupMenu() {
    t_tracked = nullptr;
    std::vector<HWND> windows;
    for (const Level& level : m_tracker->levels) windows.push_back(level.window);
    // Detaches the tracker first: releasing the capture sends WM_CAPTURECHANGED, which would
    // otherwise call back into the tracker during teardown.
    for (HWND window : windows) SetWindowLongPtr(window, GWLP_USERDATA, 0);
    if (!windows.empty() && GetCapture() == windows.front()) ReleaseCapture();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) DestroyWindow(*it);
}

HWND PopupMenu::window() const { return m_tracker->levels.empty() ? nullptr : m_tracker->levels.front().window; }

}  // namespace platform::menus

using namespace platform::menus;

BOOL WINAPI GetMenuItemRect(HWND, HMENU menu, UINT item, LPRECT rect) {
    if (!t_tracked || !rect) return FALSE;
    for (const Level& level : t_tracked->levels) {
        // item is a position, checked against the snapshot; a menu that is not among the open
        // levels gives FALSE.
        if (level.menu != menu || item >= level.view.rects.size()) continue;
        *rect = level.view.rects[item];
        // The count of 2 converts both corners of the rectangle from client to screen coordinates.
        MapWindowPoints(level.window, nullptr, reinterpret_cast<POINT*>(rect), 2);
        return TRUE;
    }
    return FALSE;
}
