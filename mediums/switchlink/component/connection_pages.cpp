// The Connection Manager's page and the connection wizard's page.
#include "connection_pages.h"

#include <vector>

#include "dialog_placement.h"
#include "control_text.h"
#include "host_pages.h"
#include "resource_ids.h"
#include "shellapi.h"
#include "winuser.h"

namespace msn {

namespace {

// The saved account of the login: a new one; a known one with a password
// takes the password and the display name given; a known one without a
// password takes the password and keeps its display name.
void rememberAccount(MsnCore& core, const std::string& name, const std::string& password,
                     const std::string& displayName) {
    MsnCore::Guard guard(core);
    MsnSavedAccounts& accounts = core.settings().accounts;
    medium::SavedAccount* account = accounts.findExact(name);
    if (!medium::isFound(account)) {
        accounts.addSavedAccount(name, password.c_str(), displayName.c_str());
    } else if (account->password) {
        // The test above asks whether a password is stored at all, so a stored empty one takes
        // this branch and the display name is replaced too.
        account->password = password;
        account->profileName = displayName;
    } else {
        account->password = password;
    }
}

// Only a yes or no leaves the lock, so no caller holds a session pointer without it. The answer
// can be out of date by the time createSession takes the lock again.
bool sessionExists(MsnCore& core, const std::string& login) {
    MsnCore::Guard guard(core);
    return core.findSessionByName(guard, login) != nullptr;
}

bool createSession(MsnCore& core, const std::string& login, const std::string& password,
                   const std::string& displayName) {
    MsnCore::Guard guard(core);
    return core.createSession(guard, login, password, displayName) != nullptr;
}

}  // namespace

// ---- The Connection Manager's page -------------------------------------------

int32_t ConnectionPage::show(bool show, HWND parent) {
    // The page receives `this` as its creation parameter, which is how its procedure reaches
    // attach and command.
    return medium::showManagerPage(m_page, show, [&] {
        return CreateDialogParam(m_gui.module, MAKEINTRESOURCE(IDD_CONNECTION_PAGE), parent,
                                 &medium::pageProcedure<ConnectionPage>, reinterpret_cast<LPARAM>(this));
    });
}

void ConnectionPage::destroy() { medium::destroyPage(m_page); }

void ConnectionPage::attach(HWND page) {
    // The handle is stored first because fill and showAccount find their controls through m_page.
    m_page = page;
    fill();
}

void ConnectionPage::command(int control, int code) {
    HWND combo = GetDlgItem(m_page, IDC_ACCOUNT_NAME);
    if (control == IDC_ACCOUNT_NAME && code == CBN_SELCHANGE) {
        // At CBN_SELCHANGE the edit field still holds the former text, so the name is taken from
        // the selection and not read with itemText.
        if (SendMessage(combo, CB_GETCURSEL, 0, 0) != CB_ERR)
            showAccount(medium::selectedComboText(m_page, IDC_ACCOUNT_NAME));
    } else if (control == IDC_ACCOUNT_NAME && code == CBN_EDITCHANGE) {
        // A name being typed is a different account, so the password and display name of the one
        // chosen before must not stay beside it and be signed on with it.
        SetDlgItemText(m_page, IDC_ACCOUNT_PASSWORD, "");
        SetDlgItemText(m_page, IDC_ACCOUNT_DISPLAY_NAME, "");
    } else if (control == IDC_ACCOUNT_DELETE) {
        deleteSelected();
    } else if (control == IDC_ACCOUNT_SIGN_UP) {
        std::string address = m_gui.core.settings().prefs.getPrefString(SIGN_UP_PAGE);
        ShellExecute(m_page, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

// The saved accounts, the one last signed on chosen.
void ConnectionPage::fill() {
    std::vector<std::string> names;
    std::string last;
    {
        // Names are copied under the lock and the combo box is filled after it, which keeps window
        // messages out of the locked part.
        MsnCore::Guard guard(m_gui.core);
        for (const medium::SavedAccount& account : m_gui.core.settings().accounts) names.push_back(account.name);
        last = m_gui.core.settings().prefs.getPrefString(LAST_MSN_UNAME);
    }
    HWND combo = GetDlgItem(m_page, IDC_ACCOUNT_NAME);
    for (const std::string& name : names) {
        // CB_ADDSTRING returns the index the name was given, which in a sorted combo box need not
        // be the last one.
        LRESULT item = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (name == last) {
            SendMessage(combo, CB_SETCURSEL, item, 0);
            // CB_SETCURSEL sends no CBN_SELCHANGE, so the other two fields have to be filled by
            // hand.
            showAccount(name);
        }
    }
}

// For a name that is not saved both strings stay empty, and so the fields are cleared.
void ConnectionPage::showAccount(const std::string& name) {
    std::string password, displayName;
    {
        MsnCore::Guard guard(m_gui.core);
        medium::SavedAccount* account = m_gui.core.settings().accounts.findExact(name);
        if (medium::isFound(account)) {
            // An account may be saved without a password; it then shows as an empty field.
            password = account->password.value_or("");
            displayName = account->profileName;
        }
    }
    SetDlgItemText(m_page, IDC_ACCOUNT_PASSWORD, password.c_str());
    SetDlgItemText(m_page, IDC_ACCOUNT_DISPLAY_NAME, displayName.c_str());
}

void ConnectionPage::deleteSelected() {
    HWND combo = GetDlgItem(m_page, IDC_ACCOUNT_NAME);
    LRESULT selected = SendMessage(combo, CB_GETCURSEL, 0, 0);
    // Without a selected list item there is nothing to delete, even if the edit field holds text.
    if (selected == CB_ERR) return;
    // The name has to be read before CB_DELETESTRING removes the item it comes from.
    std::string name = medium::selectedComboText(m_page, IDC_ACCOUNT_NAME);
    {
        MsnCore::Guard guard(m_gui.core);
        MsnSavedAccounts& accounts = m_gui.core.settings().accounts;
        medium::SavedAccount* account = accounts.findExact(name);
        // Found and removed under one lock, so the pointer cannot go stale in between.
        if (medium::isFound(account)) accounts.removeSavedAccount(account);
    }
    SendMessage(combo, CB_DELETESTRING, selected, 0);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetDlgItemText(m_page, IDC_ACCOUNT_PASSWORD, "");
    SetDlgItemText(m_page, IDC_ACCOUNT_DISPLAY_NAME, "");
    // The first remaining account takes the deleted one's place. With "ann" and "bob" listed and
    // "bob" deleted, index 0 is selected and "ann" is shown; with only one account the count is
    // now 0 and the fields stay empty.
    if (SendMessage(combo, CB_GETCOUNT, 0, 0) > 0) showAccount(medium::selectedComboText(m_page, IDC_ACCOUNT_NAME));
}

// The box is owned by the page's parent, the window the user is working in, and not by the child
// page.
void ConnectionPage::refuse(const char* text) { showBox(GetParent(m_page), text, "Error"); }

int32_t ConnectionPage::result(int32_t chosen) {
    // Any choice but 1, or a page that was never made, drops the page and lets the manager close.
    if (chosen != 1 || !m_page) {
        destroy();
        return 2;
    }
    const std::string login = itemText(m_page, IDC_ACCOUNT_NAME);
    const std::string password = itemText(m_page, IDC_ACCOUNT_PASSWORD);
    std::string displayName = itemText(m_page, IDC_ACCOUNT_DISPLAY_NAME);
    // A login with a blank would split the commands it goes into.
    if (!isUsableLogin(login)) {
        refuse("You must enter a username!");
        return 1;
    }
    if (password.empty()) {
        refuse("You must enter a password!");
        return 1;
    }
    // A display name left empty becomes the login, for the session and for the saved account
    // alike.
    if (displayName.empty()) displayName = login;
    // Checked before anything is stored, so a refused duplicate leaves the saved account and the
    // last name used as they were.
    if (sessionExists(m_gui.core, login)) {
        refuse("A connection using this name already exists.  If you wish to reconnect, please right-click the "
               "existing console window and do so.");
        return 1;
    }
    // The account and the last name are stored before the session is made, so they are kept
    // whatever createSession returns. fill selects that name the next time the page is made.
    rememberAccount(m_gui.core, login, password, displayName);
    m_gui.core.settings().prefs.setPrefText(LAST_MSN_UNAME, login);
    createSession(m_gui.core, login, password, displayName);
    destroy();
    return 2;
}

// ---- The connection wizard's page ----------------------------------------------

int32_t WizardPage::show(bool show, HWND parent) {
    // This page needs no procedure of its own: check and ok read its controls directly, so no
    // pointer is passed to it.
    return medium::showWizardPage(
        m_page, show,
        [&] { return CreateDialogParam(m_gui.module, MAKEINTRESOURCE(IDD_WIZARD_PAGE), parent, medium::emptyDialogProc, 0); },
        [&] { return check(); });
}

// An empty login with the box unticked returns 0, so the wizard can go on without an account. An
// empty login with the box ticked, a login such as "a b", or "ann" without a password returns 1.
int32_t WizardPage::check() {
    const std::string login = itemText(m_page, IDC_WIZARD_NAME);
    const std::string password = itemText(m_page, IDC_WIZARD_PASSWORD);
    const char* refusal = nullptr;
    if (login.empty() && IsDlgButtonChecked(m_page, IDC_WIZARD_ALWAYS) == BST_CHECKED)
        refusal = "Please supply a screen name and password to auto-connect to!";
    else if (!login.empty() && !isUsableLogin(login))
        refusal = "Please supply a screen name and password to auto-connect to!";
    else if (!login.empty() && password.empty())
        refusal = "Please supply a password for your MSN account!";
    if (!refusal) return 0;
    showBox(GetParent(m_page), refusal, "Error");
    return 1;
}

// The tests of check are not repeated here, so the wizard has to have passed check first.
int32_t WizardPage::ok() {
    if (!m_page) return 0;
    const std::string login = itemText(m_page, IDC_WIZARD_NAME);
    if (!login.empty()) {
        const std::string password = itemText(m_page, IDC_WIZARD_PASSWORD);
        std::string displayName = itemText(m_page, IDC_WIZARD_DISPLAY_NAME);
        if (displayName.empty()) displayName = login;
        // An account already signed on is not signed on twice: the server
        // would sign the first session off.
        if (!sessionExists(m_gui.core, login) && !createSession(m_gui.core, login, password, displayName)) return 0;
        // Reached when the session existed already or has just been made. A failed creation has
        // returned above, with preferences and accounts unchanged and the page still there.
        medium::PrefTable& prefs = m_gui.core.settings().prefs;
        if (IsDlgButtonChecked(m_page, IDC_WIZARD_ALWAYS) == BST_CHECKED) {
            // Written only when the box is ticked; an unticked one leaves an earlier choice of
            // automatic sign-on as it is.
            prefs.setPrefInt(SAVE_PASSWORDS, 1);
            prefs.setPrefText(AUTO_CONNECT_MSN_UNAME, login);
            prefs.setPrefInt(AUTO_CONNECT_MSN, 1);
        }
        rememberAccount(m_gui.core, login, password, displayName);
    }
    destroy();
    return 0;
}

// The destructor calls this again after ok has done so, so m_page may already be null here.
void WizardPage::destroy() { medium::destroyPage(m_page); }

}  // namespace msn
