// TrackPopupMenu: the menu is recorded and answered by the test script while
// a modal loop serves the owner thread's messages.
#include <strings.h>

#include "menu.h"
#include "internal/scripted_modal.h"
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

}  // namespace

}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
    if (!IsMenu(menu)) return FALSE;
    const bool notify = !(flags & TPM_NONOTIFY) && owner;
    if (notify) {
        send(owner, WM_ENTERMENULOOP, TRUE, 0);
        send(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    }
    testapi::PopupMenuRecord record{menu, owner, x, y, flags, describe(menu), 0};
    const std::optional<testapi::MenuChoice> choice = script().ask(
        record, [](const testapi::MenuChoice& c) { return c.kind == testapi::MenuChoice::Kind::KeepOpen; });
    record.chosen = choice ? resolve(record.items, *choice) : 0;
    script().remember(record);
    if (notify) send(owner, WM_EXITMENULOOP, TRUE, 0);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(record.chosen);
    if (record.chosen && owner) PostMessage(owner, WM_COMMAND, MAKEWPARAM(record.chosen, 0), 0);
    return record.chosen ? TRUE : FALSE;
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
