// The Connect, Misc and Proxy preference pages, which edit the settings
// table (it guards itself; the saved accounts need the medium's lock).
#include <string>
#include <vector>

#include "dialog_opening.h"
#include "dialog_procedures.h"
#include "control_text.h"
#include "resource_ids.h"
#include "settings.h"
#include "winuser.h"

namespace oscar {

namespace {

using medium::controlText;

// The Connect page's auto-connect boxes and account combos, enabled while
// passwords are saved.
#define AUTO_CONNECT_CONTROLS \
    IDC_CONNECT_AUTO_AIM, IDC_CONNECT_AUTO_ICQ, IDC_CONNECT_AIM_ACCOUNT, IDC_CONNECT_ICQ_ACCOUNT

// The Proxy page's controls, enabled while a proxy is used.
#define PROXY_CONTROLS                                                                                       \
    IDC_PROXY_SOCKS4, IDC_PROXY_SOCKS5, IDC_PROXY_HTTP, IDC_PROXY_HOST_LABEL, IDC_PROXY_PORT_LABEL,          \
        IDC_PROXY_HOST, IDC_PROXY_PORT, IDC_PROXY_NOTE, IDC_PROXY_USER_LABEL, IDC_PROXY_PASSWORD_LABEL

// Null when the thread has no GUI context; each caller checks for it and then leaves the page or
// the settings untouched.
medium::PrefTable* prefs() {
    GuiContext* gui = dialogGui();
    return gui ? &gui->core.settings().prefs : nullptr;
}

// The table's setter takes text, so a box is stored as "1" or "0"; the opening functions compare
// against 1 when they read it back.
const char* flag(HWND page, int control) { return isChecked(page, control) ? "1" : "0"; }

// Fetches the GUI context itself instead of calling prefs(), because it needs the core for the
// accounts as well as the table.
void openConnectPage(HWND page) {
    GuiContext* gui = dialogGui();
    if (!gui) return;
    medium::PrefTable& table = gui->core.settings().prefs;
    SetDlgItemText(page, IDC_CONNECT_HOST, table.getPrefString(SERVER).c_str());
    SetDlgItemText(page, IDC_CONNECT_PORT, table.getPrefString(PORT).c_str());
    std::vector<std::string> accounts;
    {
        // The names are copied out under the lock, and the combos are filled from the copies after
        // it is released, so no window messages are sent while it is held.
        OscarCore::Guard guard(gui->core);
        for (const medium::SavedAccount& account : gui->core.settings().accounts) accounts.push_back(account.name);
    }
    // Both combos offer the same full list; the accounts are not separated into AIM and ICQ.
    for (int combo : {IDC_CONNECT_AIM_ACCOUNT, IDC_CONNECT_ICQ_ACCOUNT})
        for (const std::string& name : accounts)
            SendDlgItemMessage(page, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // Set after the lists are filled, so each combo ends up showing the stored account and not
    // just its choices.
    SetDlgItemText(page, IDC_CONNECT_AIM_ACCOUNT, table.getPrefString(AUTO_CONNECT_AIM_SN).c_str());
    SetDlgItemText(page, IDC_CONNECT_ICQ_ACCOUNT, table.getPrefString(AUTO_CONNECT_ICQ_UIN).c_str());
    setChecked(page, IDC_CONNECT_AUTO_AIM, table.getPrefInt(AUTO_CONNECT_AIM) == 1);
    setChecked(page, IDC_CONNECT_AUTO_ICQ, table.getPrefInt(AUTO_CONNECT_ICQ) == 1);
    setChecked(page, IDC_CONNECT_SAVE_PASSWORDS, table.getPrefInt(SAVE_PASSWORDS) == 1);
    setChecked(page, IDC_CONNECT_RECONNECT, table.getPrefInt(AUTO_RECONNECT) == 1);
    // Only the off case needs action; otherwise the controls keep the state they were created
    // with. This starting state matters, as connectClick only flips it from here on.
    if (table.getPrefInt(SAVE_PASSWORDS) == 0) setEnabled(page, {AUTO_CONNECT_CONTROLS}, false);
}

// A flag other than 1 shows as an unchecked box. The idle time is a number in the table and is
// turned into text for its edit control.
void openMiscPage(HWND page) {
    medium::PrefTable* table = prefs();
    if (!table) return;
    setChecked(page, IDC_MISC_DETACHED, table->getPrefInt(IM_DETACHED) == 1);
    setChecked(page, IDC_MISC_BUDDY_STATUS, table->getPrefInt(IM_BUDDY_STATUS) == 1);
    SetDlgItemText(page, IDC_MISC_IDLE_TIME, std::to_string(table->getPrefInt(IDLE_TIME)).c_str());
}

void openProxyPage(HWND page) {
    medium::PrefTable* table = prefs();
    if (!table) return;
    // The reverse of the Connect page: here the on case is the one that acts, enabling the
    // controls and checking the box together so that later flips in proxyClick stay in step.
    if (table->getPrefInt(SOCKS_USE)) {
        setChecked(page, IDC_PROXY_USE, true);
        setEnabled(page, {PROXY_CONTROLS}, true);
    }
    // The three types are separate settings, so more than one could be set. The first match wins:
    // with both SOCKS4_USE and HTTP_USE set, the SOCKS4 button is checked. With none set, radio is
    // 0 and no button is touched.
    int radio = table->getPrefInt(SOCKS4_USE)   ? IDC_PROXY_SOCKS4
                : table->getPrefInt(SOCKS5_USE) ? IDC_PROXY_SOCKS5
                : table->getPrefInt(HTTP_USE)   ? IDC_PROXY_HTTP
                                                : 0;
    if (radio) setChecked(page, radio, true);
    SetDlgItemText(page, IDC_PROXY_HOST, table->getPrefString(SOCKS_SERVER).c_str());
    SetDlgItemText(page, IDC_PROXY_PORT, table->getPrefString(SOCKSPORT).c_str());
}

// A page's opening and the clicks it answers.
INT_PTR pageProc(HWND page, UINT message, WPARAM wParam, void (*open)(HWND), void (*click)(HWND, int)) {
    if (message == WM_INITDIALOG) {
        open(page);
        return TRUE;
    }
    // A page without clicks of its own passes a null click, and its button messages then go to the
    // default handling. A page that has one reports each click as handled, even for controls it
    // ignores.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && click) {
        click(page, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void connectClick(HWND page, int control) {
    // Only the two boxes change. The settings keep their old values until applyConnectPage reads
    // the boxes.
    if (control == IDC_CONNECT_RESET) {
        SetDlgItemText(page, IDC_CONNECT_HOST, kDefaultLoginServer);
        SetDlgItemText(page, IDC_CONNECT_PORT, kDefaultLoginPort);
    } else if (control == IDC_CONNECT_SAVE_PASSWORDS) {
        // Flips the current state without looking at the check box, so it is right only because
        // openConnectPage sets the starting state to match the box.
        flipEnabled(page, {AUTO_CONNECT_CONTROLS});
    }
}

void proxyClick(HWND page, int control) {
    // Relies on openProxyPage in the same way: the controls must start out enabled exactly when
    // the box is checked.
    if (control == IDC_PROXY_USE) flipEnabled(page, {PROXY_CONTROLS});
}

}  // namespace

namespace dialogs {

INT_PTR CALLBACK connectPage(HWND page, UINT message, WPARAM wParam, LPARAM) {
    return pageProc(page, message, wParam, openConnectPage, connectClick);
}
// The null stands for no click handling: the Misc boxes depend on nothing else and are simply read
// by applyMiscPage.
INT_PTR CALLBACK miscPage(HWND page, UINT message, WPARAM wParam, LPARAM) {
    return pageProc(page, message, wParam, openMiscPage, nullptr);
}
INT_PTR CALLBACK proxyPage(HWND page, UINT message, WPARAM wParam, LPARAM) {
    return pageProc(page, message, wParam, openProxyPage, proxyClick);
}

void applyConnectPage(HWND page) {
    medium::PrefTable* table = prefs();
    if (!table) return;
    table->setPrefFromText(SERVER, controlText(page, IDC_CONNECT_HOST).c_str());
    table->setPrefFromText(PORT, controlText(page, IDC_CONNECT_PORT).c_str());
    table->setPrefFromText(AUTO_CONNECT_AIM_SN, controlText(page, IDC_CONNECT_AIM_ACCOUNT).c_str());
    table->setPrefFromText(AUTO_CONNECT_ICQ_UIN, controlText(page, IDC_CONNECT_ICQ_ACCOUNT).c_str());
    // Stored before the test further down, which reads it back from the table and so sees the new
    // choice. Boxes that were checked and then disabled still read as checked: with saving turned
    // off, an auto-connect box is stored as "1" here and set to "0" by that test.
    table->setPrefFromText(SAVE_PASSWORDS, flag(page, IDC_CONNECT_SAVE_PASSWORDS));
    table->setPrefFromText(AUTO_CONNECT_AIM, flag(page, IDC_CONNECT_AUTO_AIM));
    table->setPrefFromText(AUTO_CONNECT_ICQ, flag(page, IDC_CONNECT_AUTO_ICQ));
    table->setPrefFromText(AUTO_RECONNECT, flag(page, IDC_CONNECT_RECONNECT));
    // Without saved passwords nothing can sign on by itself.
    if (table->getPrefInt(SAVE_PASSWORDS) == 0) {
        table->setPrefFromText(AUTO_CONNECT_AIM, "0");
        table->setPrefFromText(AUTO_CONNECT_ICQ, "0");
    }
}

void applyMiscPage(HWND page) {
    medium::PrefTable* table = prefs();
    if (!table) return;
    std::string idle = controlText(page, IDC_MISC_IDLE_TIME);
    // An empty box stores 15 as the idle time; any other text is handed to the table as typed.
    table->setPrefFromText(IDLE_TIME, idle.empty() ? "15" : idle.c_str());
    table->setPrefFromText(IM_DETACHED, flag(page, IDC_MISC_DETACHED));
    table->setPrefFromText(IM_BUDDY_STATUS, flag(page, IDC_MISC_BUDDY_STATUS));
}

void applyProxyPage(HWND page) {
    medium::PrefTable* table = prefs();
    if (!table) return;
    // The proxy switch and the type are stored before the host and port are looked at, so they are
    // kept even when an error is shown below.
    table->setPrefFromText(SOCKS_USE, flag(page, IDC_PROXY_USE));
    table->setPrefFromText(SOCKS4_USE, flag(page, IDC_PROXY_SOCKS4));
    table->setPrefFromText(HTTP_USE, flag(page, IDC_PROXY_HTTP));
    table->setPrefFromText(SOCKS5_USE, flag(page, IDC_PROXY_SOCKS5));
    const std::string host = controlText(page, IDC_PROXY_HOST), port = controlText(page, IDC_PROXY_PORT);
    // Host and port are stored as a pair or not at all, so a new host never ends up with an old
    // port. A host without a port shows the first error and leaves the stored pair alone.
    if (!host.empty() && !port.empty()) {
        table->setPrefFromText(SOCKS_SERVER, host.c_str());
        table->setPrefFromText(SOCKSPORT, port.c_str());
    } else if (!host.empty()) {
        showError(page, "You must enter a port!");
    } else if (table->getPrefInt(SOCKS5_USE)) {
        showError(page, "You must enter a host name!");
    }
}

}  // namespace dialogs
}  // namespace oscar
