// TrackPopupMenu: the menu's windows (internal/popup_menu.h) shown at the
// point, with the owner told as Win32 tells it. A test script's answer acts
// on the open menu; without one a person chooses on the desktop with the
// pointer and the keys, and a headless run dismisses it. The command comes
// back, or goes to the owner as WM_COMMAND (WM_SYSCOMMAND from the system
// menu).
#include <strings.h>

#include "internal/display.h"
#include "internal/menu.h"
#include "internal/popup_menu.h"
#include "internal/scripted_modal.h"
#include "internal/session.h"
#include "testapi/user.h"
#include "user_state.h"

namespace platform::user {
namespace {

using MenuScript = platform::ScriptedModal<testapi::PopupMenuRecord, testapi::MenuChoice>;

MenuScript& script() {
    static auto* s = new MenuScript;  // never destroyed: menus may be tracked during exit
    return *s;
}

std::vector<testapi::PopupMenuItem> describe(HMENU handle, int depth = 0) {
    std::vector<testapi::PopupMenuItem> items;
    std::optional<Menu> menu = menuSnapshot(handle);
    if (!menu || depth > 16) return items;
    for (const MenuItem& item : menu->items) {
        testapi::PopupMenuItem described{item.id, item.text, item.type, item.state, {}};
        if (item.subMenu) described.subItems = describe(item.subMenu, depth + 1);
        items.push_back(std::move(described));
    }
    return items;
}

// "&Exit\tCtrl+X" is chosen as "exit" or "Exit\tCtrl+X".
std::string plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
        out.push_back(text[i]);
    }
    return out;
}

bool textMatches(const std::string& itemText, const std::string& wanted) {
    const std::string shown = plain(itemText);
    const std::string label = shown.substr(0, shown.find('\t'));
    return strcasecmp(shown.c_str(), plain(wanted).c_str()) == 0 ||
           strcasecmp(label.c_str(), plain(wanted).c_str()) == 0;
}

bool choosable(const testapi::PopupMenuItem& item) {
    return item.subItems.empty() && !(item.type & MFT_SEPARATOR) && !(item.state & (MF_GRAYED | MF_DISABLED));
}

// The command a choice names, 0 when it names nothing that can be chosen.
UINT resolve(const std::vector<testapi::PopupMenuItem>& items, const testapi::MenuChoice& choice) {
    for (const testapi::PopupMenuItem& item : items) {
        const bool named = (choice.kind == testapi::MenuChoice::Kind::ById && item.id == choice.id &&
                            item.subItems.empty()) ||
                           (choice.kind == testapi::MenuChoice::Kind::ByText && textMatches(item.text, choice.text));
        if (named) return choosable(item) ? item.id : 0;
        if (UINT inner = resolve(item.subItems, choice)) return inner;
    }
    return 0;
}

// One menu at a time on a thread, as Win32 has it.
thread_local bool t_tracking = false;

// The command chosen from the menu, 0 when it was dismissed.
UINT track(HMENU menu, UINT flags, POINT at, HWND owner, bool systemMenu) {
    t_tracking = true;
    const bool notify = !(flags & TPM_NONOTIFY) && owner;
    if (notify) {
        send(owner, WM_ENTERMENULOOP, TRUE, 0);
        if (systemMenu) send(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        send(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, systemMenu));
    }
    testapi::PopupMenuRecord record{menu, owner, at.x, at.y, flags, describe(menu), 0};
    auto end = std::make_shared<platform::menus::MenuEnd>(currentThreadId());
    {
        platform::menus::PopupMenu popup(menu, flags, at, owner, systemMenu, end);
        setMenuKeyTarget(popup.window());
        const std::optional<testapi::MenuChoice> choice = script().answerFor(record);
        if (!popup.window()) {
            end->end(0);
        } else if (choice && choice->kind != testapi::MenuChoice::Kind::KeepOpen) {
            end->end(resolve(record.items, *choice));
        } else if (!choice && !platform::display::isDesktop()) {
            end->end(0);
        } else {
            MenuScript::OpenGuard open = script().keepOpen(
                [end, items = record.items](const testapi::MenuChoice& c) { end->end(resolve(items, c)); });
            runModalLoop([&] { return end->command().has_value() || platform::session::ending(); });
        }
        setMenuKeyTarget(nullptr);
    }
    record.chosen = end->command().value_or(0);
    script().remember(record);
    if (notify) {
        send(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        send(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    t_tracking = false;
    return record.chosen;
}

}  // namespace

void trackSystemMenu(HWND hwnd, POINT at) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu || t_tracking) return;
    if (const UINT chosen = track(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at, hwnd, true))
        PostMessage(hwnd, WM_SYSCOMMAND, chosen, MAKELPARAM(at.x, at.y));
}

// The system menu's items as the window's state allows them, as
// DefWindowProc sets them before the menu shows.
void updateSystemMenu(HWND hwnd, HMENU menu) {
    const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const bool minimized = IsIconic(hwnd), maximized = IsZoomed(hwnd);
    auto allow = [&](UINT command, bool allowed) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | (allowed ? MF_ENABLED : MF_GRAYED));
    };
    allow(SC_RESTORE, minimized || maximized);
    allow(SC_MOVE, !maximized);
    allow(SC_SIZE, !minimized && !maximized && (style & WS_THICKFRAME));
    allow(SC_MINIMIZE, !minimized && (style & WS_MINIMIZEBOX));
    allow(SC_MAXIMIZE, !maximized && (style & WS_MAXIMIZEBOX));
}

}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
    if (!IsMenu(menu) || t_tracking) return FALSE;
    const UINT chosen = track(menu, flags, POINT{x, y}, owner, false);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && owner) PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen ? TRUE : FALSE;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

namespace testapi {

void queuePopupMenuChoice(MenuChoice choice) { script().queue(std::move(choice)); }

void setPopupMenuHandler(std::function<MenuChoice(const PopupMenuRecord&)> handler) {
    script().setHandler(std::move(handler));
}

bool closePopupMenu(MenuChoice choice) { return script().close(std::move(choice)); }
int openPopupMenuCount() { return script().openCount(); }
std::vector<PopupMenuRecord> shownPopupMenus() { return script().shown(); }

}  // namespace testapi

namespace platform::user {

void resetPopupMenus() { script().reset(testapi::MenuChoice::dismiss()); }

}  // namespace platform::user
