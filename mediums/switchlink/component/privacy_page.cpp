// The Privacy page: one connected session's allow and block lists, users
// moved between them on the server, whether to be asked about users who
// add the user, and the reverse list (dialog 105) of who has.
#include <string>
#include <vector>

#include "commands.h"
#include "control_text.h"
#include "prefs_pages.h"
#include "resource_ids.h"
#include "winuser.h"

namespace msn::pages {

namespace {

// Stands in the list box of the privacy mode for users on neither list.
constexpr const char* kAllOthers = "All other users";
constexpr const char* kNoSession = "No active connections";

void addItem(HWND list, const std::string& text) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// What the page shows of the session: copied under the lock, shown without.
struct PrivacyView {
    bool found = false;
    bool askOnAdd = false;
    bool allowOthers = false;
    std::vector<std::string> allowed, blocked;
};

PrivacyView viewOf(GuiContext& gui, const std::string& login) {
    PrivacyView view;
    MsnCore::Guard guard(gui.core);
    MsnSession* session = gui.core.findSessionByName(guard, login);
    if (!session || !isConnected(*session)) return view;
    view.found = true;
    view.askOnAdd = session->askOnAdd == 1;
    view.allowOthers = session->allowOthers == 1;
    for (const ListEntry& entry : session->allowList) view.allowed.push_back(entry.friendlyName);
    for (const ListEntry& entry : session->blockList) view.blocked.push_back(entry.friendlyName);
    return view;
}

std::string chosenLogin(HWND page) { return itemText(page, IDC_PRIVACY_SESSION); }

void showLists(HWND page) {
    HWND allowBox = GetDlgItem(page, IDC_PRIVACY_ALLOW_LIST), blockBox = GetDlgItem(page, IDC_PRIVACY_BLOCK_LIST);
    SendMessage(allowBox, LB_RESETCONTENT, 0, 0);
    SendMessage(blockBox, LB_RESETCONTENT, 0, 0);
    PrivacyView view = viewOf(*guiOf(page), chosenLogin(page));
    if (!view.found) return;
    CheckDlgButton(page, IDC_PRIVACY_ASK, view.askOnAdd ? BST_CHECKED : BST_UNCHECKED);
    addItem(view.allowOthers ? allowBox : blockBox, kAllOthers);
    for (const std::string& name : view.allowed) addItem(allowBox, name);
    for (const std::string& name : view.blocked) addItem(blockBox, name);
}

void fillPrivacyPage(HWND page) {
    GuiContext& gui = *guiOf(page);
    std::vector<std::string> logins;
    {
        MsnCore::Guard guard(gui.core);
        for (auto& session : gui.core.sessions(guard))
            if (isConnected(*session)) logins.push_back(session->login);
    }
    HWND combo = GetDlgItem(page, IDC_PRIVACY_SESSION);
    if (logins.empty()) logins.push_back(kNoSession);
    for (const std::string& login : logins) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(login.c_str()));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    showLists(page);
}

// The selected item of one box moves to the other: "All other users"
// changes the privacy mode (the session's own mode follows the server's
// answer), a user moves from one server list to the other. An item whose
// entry is gone from the session's list only leaves the box.
void moveSelected(HWND page, bool allow) {
    HWND from = GetDlgItem(page, allow ? IDC_PRIVACY_BLOCK_LIST : IDC_PRIVACY_ALLOW_LIST);
    HWND to = GetDlgItem(page, allow ? IDC_PRIVACY_ALLOW_LIST : IDC_PRIVACY_BLOCK_LIST);
    LRESULT selected = SendMessage(from, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) return;
    const std::string item = medium::selectedListText(page, allow ? IDC_PRIVACY_BLOCK_LIST : IDC_PRIVACY_ALLOW_LIST);
    GuiContext& gui = *guiOf(page);
    bool moved = false;
    {
        MsnCore::Guard guard(gui.core);
        MsnSession* session = gui.core.findSessionByName(guard, chosenLogin(page));
        if (!session || !isConnected(*session)) return;
        if (item == kAllOthers) {
            gui.core.sendCommand(*session, session->link, "BLP", allow ? "AL" : "BL");
            moved = true;
        } else {
            EntryList& source = allow ? session->blockList : session->allowList;
            EntryList& target = allow ? session->allowList : session->blockList;
            if (ListEntry* entry = source.findByFriendlyName(item)) {
                const std::string login = entry->name, friendlyName = entry->friendlyName;
                sendListChange(gui.core, *session, false, allow ? "BL" : "AL", login);
                sendListChange(gui.core, *session, true, allow ? "AL" : "BL", login, friendlyName);
                source.remove(entry);
                target.add(login, friendlyName);
                moved = true;
            }
        }
    }
    SendMessage(from, LB_DELETESTRING, selected, 0);
    if (moved) addItem(to, item);
}

INT_PTR CALLBACK reverseListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    trackDialog(dialog, message, lParam);
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        DestroyWindow(dialog);
        return TRUE;
    }
    return FALSE;
}

void viewReverseList(HWND page) {
    GuiContext& gui = *guiOf(page);
    if (gui.dialogs.reverseList && IsWindow(gui.dialogs.reverseList)) {
        ShowWindow(gui.dialogs.reverseList, SW_SHOW);
        return;
    }
    std::string shownName;
    std::vector<std::string> users;
    {
        MsnCore::Guard guard(gui.core);
        MsnSession* session = gui.core.findSessionByName(guard, chosenLogin(page));
        if (!session) return;
        shownName = session->shownName();
        for (const ListEntry& entry : session->reverseList) users.push_back(entry.friendlyName);
    }
    HWND dialog = CreateDialogParam(gui.module, MAKEINTRESOURCE(IDD_REVERSE_LIST), page, reverseListProc,
                                    reinterpret_cast<LPARAM>(&gui));
    if (!dialog) return;
    gui.dialogs.reverseList = dialog;
    setFormattedText(dialog, "Reverse List for %s", shownName);
    HWND list = GetDlgItem(dialog, IDC_REVERSE_USERS);
    for (const std::string& user : users) addItem(list, user);
    ShowWindow(dialog, SW_SHOW);
}

}  // namespace

INT_PTR CALLBACK privacyPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(page, DWLP_USER, lParam);
        fillPrivacyPage(page);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_PRIVACY_SESSION:
        if (HIWORD(wParam) == CBN_SELCHANGE) showLists(page);
        return TRUE;
    case IDC_PRIVACY_ALLOW: moveSelected(page, true); return TRUE;
    case IDC_PRIVACY_BLOCK: moveSelected(page, false); return TRUE;
    case IDC_PRIVACY_VIEW: viewReverseList(page); return TRUE;
    default: return FALSE;
    }
}

// The server is told at every apply whether to ask about users who add the
// user; it keeps the choice with the account.
void applyPrivacyPage(HWND page) {
    GuiContext& gui = *guiOf(page);
    const bool ask = IsDlgButtonChecked(page, IDC_PRIVACY_ASK) == BST_CHECKED;
    MsnCore::Guard guard(gui.core);
    MsnSession* session = gui.core.findSessionByName(guard, chosenLogin(page));
    if (!session || !isConnected(*session)) return;
    session->askOnAdd = ask ? 1 : 0;
    gui.core.sendCommand(*session, session->link, "GTC", ask ? "A" : "N");
}

}  // namespace msn::pages
