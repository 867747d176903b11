// The Connect, Misc and Proxy pages: settings rows shown in controls and
// stored back from them when the page is applied.
#include <stdlib.h>

#include <string>

#include "prefs_pages.h"
#include "resource_ids.h"
#include "winuser.h"

namespace msn::pages {

namespace {

// Shows settings rows in the controls of three preference pages and writes the controls back when
// a page is applied. At WM_INITDIALOG a procedure first keeps the context pointer in the page and
// then fills the controls, since the fill finds the settings through guiOf. Later commands only
// change controls; the rows wait for the apply functions. checkFrom and storeBox are the two
// directions of one mapping, a row's 1 for a checked box.
medium::PrefTable& prefsOf(HWND page) { return guiOf(page)->core.settings().prefs; }

bool isChecked(HWND page, int box) { return IsDlgButtonChecked(page, box) == BST_CHECKED; }
void checkFrom(HWND page, int box, const medium::PrefTable& prefs, size_t row) {
    // Only 1 counts as set: a row holding 2 shows an empty box, and applying the page then stores
    // 0.
    CheckDlgButton(page, box, prefs.getPrefInt(row) == 1 ? BST_CHECKED : BST_UNCHECKED);
}
void storeBox(HWND page, int box, medium::PrefTable& prefs, size_t row) {
    prefs.setPrefInt(row, isChecked(page, box) ? 1 : 0);
}
void enable(HWND page, std::initializer_list<int> controls, bool enabled) {
    // An id the page has no control for is skipped.
    for (int control : controls)
        if (HWND item = GetDlgItem(page, control)) EnableWindow(item, enabled);
}

// Page procedures keep the medium at WM_INITDIALOG; the others ask for it.
bool initialising(HWND page, UINT message, LPARAM lParam) {
    if (message != WM_INITDIALOG) return false;
    SetWindowLongPtr(page, DWLP_USER, lParam);
    return true;
}

// ---- Connect -----------------------------------------------------------------

void fillConnectPage(HWND page) {
    GuiContext& gui = *guiOf(page);
    medium::PrefTable& prefs = gui.core.settings().prefs;
    SetDlgItemText(page, IDC_CONNECT_HOST, prefs.getPrefString(SERVER).c_str());
    SetDlgItemText(page, IDC_CONNECT_PORT, prefs.getPrefString(PORT).c_str());
    std::vector<std::string> names;
    {
        // The names are copied under the lock and put in the combo after its release, because
        // SendMessage runs window code that should not wait inside the lock.
        MsnCore::Guard guard(gui.core);
        for (const medium::SavedAccount& account : gui.core.settings().accounts) names.push_back(account.name);
    }
    HWND combo = GetDlgItem(page, IDC_CONNECT_ACCOUNT);
    for (const std::string& name : names) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SetWindowText(combo, prefs.getPrefString(AUTO_CONNECT_MSN_UNAME).c_str());
    checkFrom(page, IDC_CONNECT_AUTO, prefs, AUTO_CONNECT_MSN);
    checkFrom(page, IDC_CONNECT_SAVE_PASSWORDS, prefs, SAVE_PASSWORDS);
    checkFrom(page, IDC_CONNECT_RECONNECT, prefs, AUTO_RECONNECT);
    // Signing on by itself needs the password saved.
    enable(page, {IDC_CONNECT_AUTO, IDC_CONNECT_ACCOUNT}, prefs.getPrefInt(SAVE_PASSWORDS) == 1);
}

// ---- Proxy -------------------------------------------------------------------

constexpr std::initializer_list<int> kProxyControls = {
    IDC_PROXY_SOCKS4,     IDC_PROXY_SOCKS5,      IDC_PROXY_HTTP,      IDC_PROXY_HOST, IDC_PROXY_PORT,
    IDC_PROXY_KIND_GROUP, IDC_PROXY_SERVER_GROUP, IDC_PROXY_HOST_LABEL, IDC_PROXY_PORT_LABEL, IDC_PROXY_NOTE,
};

void fillProxyPage(HWND page) {
    medium::PrefTable& prefs = prefsOf(page);
    bool used = prefs.getPrefInt(SOCKS_USE) == 1;
    CheckDlgButton(page, IDC_PROXY_USE, used ? BST_CHECKED : BST_UNCHECKED);
    enable(page, kProxyControls, used);
    // The kind is spread over three rows and the first one holding 1 wins: with SOCKS4_USE 0,
    // SOCKS5_USE 1 and HTTP_USE 1 the SOCKS5 button is chosen. With none at 1, kind is 0 and the
    // buttons stay as they are.
    int kind = prefs.getPrefInt(SOCKS4_USE) == 1   ? IDC_PROXY_SOCKS4
               : prefs.getPrefInt(SOCKS5_USE) == 1 ? IDC_PROXY_SOCKS5
               : prefs.getPrefInt(HTTP_USE) == 1   ? IDC_PROXY_HTTP
                                                   : 0;
    // This clears the buttons whose ids run from IDC_PROXY_SOCKS4 to IDC_PROXY_HTTP before it sets
    // one, so the SOCKS5 id has to lie between those two.
    if (kind) CheckRadioButton(page, IDC_PROXY_SOCKS4, IDC_PROXY_HTTP, kind);
    SetDlgItemText(page, IDC_PROXY_HOST, prefs.getPrefString(SOCKS_SERVER).c_str());
    SetDlgItemText(page, IDC_PROXY_PORT, prefs.getPrefString(SOCKSPORT).c_str());
}

// A TCP port: digits only, 1 to 65535.
bool isPort(const std::string& text) {
    // Five digits at most keep strtol far from overflow, and the digit check refuses the signs and
    // blanks strtol would take. "65536" passes this line and fails the range below; "00080" passes
    // both as 80.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    long port = strtol(text.c_str(), nullptr, 10);
    return port >= 1 && port <= 65535;
}

}  // namespace

INT_PTR CALLBACK connectPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (initialising(page, message, lParam)) {
        fillConnectPage(page);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_CONNECT_RESET:
        // Reset changes the two fields only; the rows keep their values until the page is applied.
        SetDlgItemText(page, IDC_CONNECT_HOST, kDefaultDispatchServer);
        SetDlgItemText(page, IDC_CONNECT_PORT, kDefaultDispatchPort);
        return TRUE;
    case IDC_CONNECT_SAVE_PASSWORDS:
        // Disabling the auto-connect box does not uncheck it, which is why applyConnectPage looks
        // at the password row once more.
        enable(page, {IDC_CONNECT_AUTO, IDC_CONNECT_ACCOUNT}, isChecked(page, IDC_CONNECT_SAVE_PASSWORDS));
        return TRUE;
    default: return FALSE;
    }
}

void applyConnectPage(HWND page) {
    medium::PrefTable& prefs = prefsOf(page);
    prefs.setPrefText(SERVER, itemText(page, IDC_CONNECT_HOST));
    prefs.setPrefText(PORT, itemText(page, IDC_CONNECT_PORT));
    prefs.setPrefText(AUTO_CONNECT_MSN_UNAME, itemText(page, IDC_CONNECT_ACCOUNT));
    storeBox(page, IDC_CONNECT_SAVE_PASSWORDS, prefs, SAVE_PASSWORDS);
    storeBox(page, IDC_CONNECT_AUTO, prefs, AUTO_CONNECT_MSN);
    storeBox(page, IDC_CONNECT_RECONNECT, prefs, AUTO_RECONNECT);
    // Has to follow the storeBox calls, since it reads the new SAVE_PASSWORDS row. A disabled box
    // that is still checked has just stored 1 for AUTO_CONNECT_MSN, and this sets it back to 0.
    if (prefs.getPrefInt(SAVE_PASSWORDS) != 1) prefs.setPrefInt(AUTO_CONNECT_MSN, 0);
}

INT_PTR CALLBACK miscPage(HWND page, UINT message, WPARAM, LPARAM lParam) {
    if (!initialising(page, message, lParam)) return FALSE;
    medium::PrefTable& prefs = prefsOf(page);
    checkFrom(page, IDC_MISC_DETACHED, prefs, IM_DETACHED);
    checkFrom(page, IDC_MISC_BUDDY_STATUS, prefs, IM_BUDDY_STATUS);
    SetDlgItemText(page, IDC_MISC_IDLE_MINUTES, std::to_string(prefs.getPrefInt(IDLE_TIME)).c_str());
    return TRUE;
}

void applyMiscPage(HWND page) {
    medium::PrefTable& prefs = prefsOf(page);
    storeBox(page, IDC_MISC_DETACHED, prefs, IM_DETACHED);
    storeBox(page, IDC_MISC_BUDDY_STATUS, prefs, IM_BUDDY_STATUS);
    // The row takes only a number above 0; anything else leaves it.
    prefs.setPrefFromText(IDLE_TIME, itemText(page, IDC_MISC_IDLE_MINUTES).c_str());
}

INT_PTR CALLBACK proxyPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (initialising(page, message, lParam)) {
        fillProxyPage(page);
        return TRUE;
    }
    if (message != WM_COMMAND || LOWORD(wParam) != IDC_PROXY_USE) return FALSE;
    // Enables or greys the controls at once, as fillProxyPage does from the stored row; SOCKS_USE
    // itself changes only on apply.
    enable(page, kProxyControls, isChecked(page, IDC_PROXY_USE));
    return TRUE;
}

void applyProxyPage(HWND page) {
    medium::PrefTable& prefs = prefsOf(page);
    // The boxes go into their rows first because the host check below reads SOCKS5_USE back from
    // its row.
    storeBox(page, IDC_PROXY_USE, prefs, SOCKS_USE);
    storeBox(page, IDC_PROXY_SOCKS4, prefs, SOCKS4_USE);
    storeBox(page, IDC_PROXY_HTTP, prefs, HTTP_USE);
    storeBox(page, IDC_PROXY_SOCKS5, prefs, SOCKS5_USE);
    const std::string host = itemText(page, IDC_PROXY_HOST), port = itemText(page, IDC_PROXY_PORT);
    const char* refusal = nullptr;
    // The first matching case gives the message: a host without a port asks for one, a host with
    // port "70000" gets the range, and an empty host is refused only when SOCKS5 is chosen.
    if (!host.empty() && port.empty())
        refusal = "You must enter a port!";
    else if (!host.empty() && !isPort(port))
        // A port the connection could not use would fail every sign-on.
        refusal = "The port must be a number from 1 to 65535!";
    else if (host.empty() && prefs.getPrefInt(SOCKS5_USE) == 1)
        refusal = "You must enter a host name!";
    // A refusal leaves the stored host and port as they were.
    if (refusal) {
        showBox(GetParent(page), refusal, "Error");
        return;
    }
    // Host and port are stored as a pair; with an empty host both rows keep their values, even if
    // a port was typed.
    if (!host.empty()) {
        prefs.setPrefText(SOCKS_SERVER, host);
        prefs.setPrefText(SOCKSPORT, port);
    }
}

}  // namespace msn::pages
