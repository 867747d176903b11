// The Connection Manager's page and the connection wizard's page.
#include "connection_pages.h"

#include <vector>

#include "dialog_placement.h"
#include "control_text.h"
#include "host_pages.h"
#include "resource_ids.h"
#include "shellapi.h"
#include "text_routines.h"
#include "winuser.h"

namespace oscar {

namespace {

// Passwords are at most 16 characters, as the login and the saved-password
// scramble take them; a longer text is read far enough to know it is.
constexpr size_t kPasswordLimit = 16;
// Combo box entries are copied into buffers of kNameRead + 1 bytes, so a 256-character name still
// has room for its terminator. CB_GETLBTEXT writes without a bound, so each such read first asks
// CB_GETLBTEXTLEN and skips entries longer than this.
constexpr int kNameRead = 256;
constexpr int kPasswordRead = 64;
constexpr int kProfileRead = 4096;

// The account remembered for the connection page: a new one, or a known
// one with a saved password taking the new password and profile name, or a
// known one without a password taking the password.
void rememberAccount(OscarCore& core, const std::string& name, const std::string& password,
                     const std::string& profileName) {
    OscarCore::Guard guard(core);
    medium::SavedAccountList& accounts = core.settings().accounts;
    medium::SavedAccount* account = accounts.findSavedAccount(name);
    // A search without a match is recognised through isFound, so the pointer must pass that test
    // before it is dereferenced.
    if (!medium::isFound(account)) {
        accounts.addSavedAccount(name, password.c_str(), profileName.c_str());
    } else if (account->password) {
        // Here the account has a stored password, an optional value that is present. Each field is
        // assigned only when it differs from what was given.
        if (*account->password != password) account->password = password;
        if (account->profileName != profileName) account->profileName = profileName;
    } else {
        account->password = password;
    }
}

// The name goes through stripBlanks before the session lookup, the form deleteSelected also uses
// for profiles, while saved accounts are looked up by the name as given. The lock is released on
// return, so the answer describes that moment only.
bool sessionExists(OscarCore& core, const std::string& name) {
    OscarCore::Guard guard(core);
    return core.findSessionByName(guard, medium::stripBlanks(name)) != nullptr;
}

// Reports only whether a session was made. The session pointer stays inside the guard, so no
// caller holds it once the lock is gone.
bool createSession(OscarCore& core, const std::string& name, const std::string& password,
                   const std::string& profileText) {
    OscarCore::Guard guard(core);
    return core.createSession(guard, name.c_str(), password.c_str(), profileText.c_str()) != nullptr;
}

}  // namespace

// ---- The Connection Manager's page -------------------------------------------

int32_t ConnectionPage::show(bool show, HWND parent) {
    return medium::showManagerPage(m_page, show, [&] {
        // The object travels to pageProcedure as the creation parameter, which Windows hands over
        // with WM_INITDIALOG. It must therefore outlive the window, which the destructor ensures
        // by calling destroy.
        return CreateDialogParam(m_gui.module, MAKEINTRESOURCE(IDD_CONNECTION_PAGE), parent,
                                 &medium::pageProcedure<ConnectionPage>, reinterpret_cast<LPARAM>(this));
    });
}

// Must cope with no page being open: result calls it when m_page is null, and the destructor calls
// it after result may already have done so.
void ConnectionPage::destroy() { medium::destroyPage(m_page); }

// m_page is set before fill runs, because fill and showAccount find their controls through it.
void ConnectionPage::attach(HWND page) {
    m_page = page;
    fill();
}

void ConnectionPage::command(int control, int code) {
    // When CBN_SELCHANGE arrives the combo box's edit field does not yet hold the new choice, so
    // the name is read from the list by index. With no selection or an overlong entry the name
    // stays empty, and showAccount is asked for an empty name.
    if (control == IDC_CONNECT_ACCOUNT && code == CBN_SELCHANGE) {
        HWND combo = GetDlgItem(m_page, IDC_CONNECT_ACCOUNT);
        LRESULT selected = SendMessage(combo, CB_GETCURSEL, 0, 0);
        char name[kNameRead + 1] = {};
        if (selected != CB_ERR && SendMessage(combo, CB_GETLBTEXTLEN, selected, 0) <= kNameRead)
            SendMessage(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(name));
        showAccount(name);
    } else if (control == IDC_CONNECT_ACCOUNT && code == CBN_EDITCHANGE) {
        // Typing a name drops the password and profile of the account shown before, so they are
        // not signed on under another name. No lookup is made here: a saved name typed out in full
        // does not bring its password back.
        SetDlgItemText(m_page, IDC_CONNECT_PASSWORD, "");
        SetDlgItemText(m_page, IDC_CONNECT_PROFILE, "");
    } else if (control == IDC_CONNECT_DELETE) {
        deleteSelected();
    } else if (control == IDC_SIGN_UP_AIM) {
        std::string address;
        {
            // The address is copied under the lock and the shell is started after it is released,
            // so other threads do not wait while a browser opens.
            OscarCore::Guard guard(m_gui.core);
            address = m_gui.core.settings().signUpPage;
        }
        ShellExecute(m_page, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } else if (control == IDC_SIGN_UP_ICQ) {
        showBox(GetParent(m_page), "Coming Soon!", "Coming Soon!");
    }
}

// The saved accounts from the list's head, the last one signed on chosen.
void ConnectionPage::fill() {
    // Names are copied out under the lock and the combo box is filled afterwards, so no window
    // message is sent while the medium is locked.
    std::vector<std::string> names;
    std::string last;
    {
        OscarCore::Guard guard(m_gui.core);
        for (const medium::SavedAccount& account : m_gui.core.settings().accounts) names.push_back(account.name);
        // The name is taken from the saved account and not from the preference, so the exact
        // comparison in the loop below finds its entry.
        medium::SavedAccount* lastAccount =
            m_gui.core.settings().accounts.findSavedAccount(m_gui.core.settings().prefs.getPrefString(LAST_AIM_SN));
        if (medium::isFound(lastAccount)) last = lastAccount->name;
    }
    HWND combo = GetDlgItem(m_page, IDC_CONNECT_ACCOUNT);
    for (size_t i = 0; i < names.size(); ++i) {
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].c_str()));
        // Index i is used as the list position, which relies on the box starting empty and keeping
        // the order in which strings are added.
        if (!last.empty() && names[i] == last) SendMessage(combo, CB_SETCURSEL, i, 0);
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so command does not run for this selection and the
    // fields are filled directly.
    if (!last.empty()) showAccount(last);
}

// The saved account's password and profile name in their fields.
void ConnectionPage::showAccount(const std::string& name) {
    // Both texts start empty, so an unknown account clears the two fields, and a known one without
    // a saved password clears the password field.
    std::string password, profile;
    {
        OscarCore::Guard guard(m_gui.core);
        medium::SavedAccount* account = m_gui.core.settings().accounts.findSavedAccount(name);
        if (medium::isFound(account)) {
            password = account->password.value_or("");
            profile = account->profileName;
        }
    }
    SetDlgItemText(m_page, IDC_CONNECT_PASSWORD, password.c_str());
    SetDlgItemText(m_page, IDC_CONNECT_PROFILE, profile.c_str());
}

void ConnectionPage::deleteSelected() {
    HWND combo = GetDlgItem(m_page, IDC_CONNECT_ACCOUNT);
    LRESULT selected = SendMessage(combo, CB_GETCURSEL, 0, 0);
    // An entry that could not be read whole is left alone, since a shortened name might match
    // another account.
    if (selected == CB_ERR || SendMessage(combo, CB_GETLBTEXTLEN, selected, 0) > kNameRead) return;
    char name[kNameRead + 1] = {};
    SendMessage(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(name));
    {
        OscarCore::Guard guard(m_gui.core);
        OscarSettings& settings = m_gui.core.settings();
        medium::SavedAccount* account = settings.accounts.findSavedAccount(name);
        // Without a saved account of that name, the list entry and both fields stay as they are.
        if (!medium::isFound(account)) return;
        settings.accounts.removeSavedAccount(account);
        // The account's profile goes with it, unless a session signed on
        // with that name still uses it.
        AccountProfile* profile = settings.profiles.findProfile(medium::stripBlanks(name));
        // nextSession starts at the first session when given null and ends the loop by returning
        // null. Profiles are compared by address, so one session pointing at this profile is
        // enough to keep it.
        bool inUse = false;
        for (Session* session = nullptr; (session = m_gui.core.nextSession(guard, session));)
            if (session->profile == profile) inUse = true;
        if (medium::isFound(profile) && !inUse) settings.profiles.remove(profile);
    }
    // The controls are changed only after the saved account is gone and the lock released. The
    // index is still valid because nothing has altered the list since it was read.
    SendMessage(combo, CB_DELETESTRING, selected, 0);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    // The fields are cleared before the new first entry is looked up, so deleting the last
    // remaining account leaves them blank.
    SetDlgItemText(m_page, IDC_CONNECT_PASSWORD, "");
    SetDlgItemText(m_page, IDC_CONNECT_PROFILE, "");
    char first[kNameRead + 1] = {};
    if (SendMessage(combo, CB_GETCOUNT, 0, 0) > 0 && SendMessage(combo, CB_GETLBTEXTLEN, 0, 0) <= kNameRead) {
        SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        showAccount(first);
    }
}

void ConnectionPage::refuse(const char* text, const char* caption) { showBox(GetParent(m_page), text, caption); }

// Input is checked in the order name, password, password length, existing session, and each
// refusal returns 1 with the page and its text kept. From createSession on, every path destroys
// the page and returns 2.
int32_t ConnectionPage::result(int32_t ok) {
    if (ok != 1 || !m_page) {
        destroy();
        return 2;
    }
    const std::string name = medium::controlText(m_page, IDC_CONNECT_ACCOUNT, kNameRead);
    const std::string password = medium::controlText(m_page, IDC_CONNECT_PASSWORD, kPasswordRead);
    std::string profile = medium::controlText(m_page, IDC_CONNECT_PROFILE, kProfileRead);
    if (name.empty()) {
        refuse("Please choose a screen name/UIN!", "Error");
        return 1;
    }
    if (password.empty()) {
        refuse("Please enter a password.", "Error");
        return 1;
    }
    // Sixteen characters pass and seventeen are refused.
    if (password.size() > kPasswordLimit) {
        refuse("Passwords cannot be longer than 16 chars in length.", "Error");
        return 1;
    }
    // The substitute is set before the session is made, so the session and the saved account get
    // the same non-empty text.
    if (profile.empty()) profile = "Tessivar user.";
    if (sessionExists(m_gui.core, name)) {
        refuse("A connection using this name already exists.  If you wish to reconnect, please right-click the "
               "existing console window and do so.",
               "Connection Error");
        return 1;
    }
    // A failed sign-on leaves the last-used name and the saved accounts untouched, as both are
    // written further down.
    if (!createSession(m_gui.core, name, password, profile)) {
        destroy();
        return 2;
    }
    // fill reads this preference to choose the account when the page is next made.
    m_gui.core.settings().prefs.setPrefText(LAST_AIM_SN, name);
    rememberAccount(m_gui.core, name, password, profile);
    destroy();
    return 2;
}

// ---- The connection wizard's page ----------------------------------------------

int32_t WizardPage::show(bool show, HWND parent) {
    // The page has no procedure of its own: its controls are read only when check or signOn runs.
    // The second callback is the check made on leaving the page.
    return medium::showWizardPage(
        m_page, show,
        [&] { return CreateDialogParam(m_gui.module, MAKEINTRESOURCE(IDD_WIZARD_PAGE), parent, medium::emptyDialogProc, 0); },
        [&] { return check(); });
}

int32_t WizardPage::check() {
    struct Account {
        int name, password, always;
        const char* withoutName;
        const char* withoutPassword;
    };
    // Both accounts go through the same tests, AIM first, and the first refusal ends the check, so
    // at most one box is shown per attempt.
    const Account accounts[] = {
        {IDC_WIZARD_AIM_NAME, IDC_WIZARD_AIM_PASSWORD, IDC_WIZARD_AIM_ALWAYS,
         "Please supply a screen name and password to auto-connect to!",
         "Please supply a password for your AIM account!"},
        {IDC_WIZARD_ICQ_UIN, IDC_WIZARD_ICQ_PASSWORD, IDC_WIZARD_ICQ_ALWAYS,
         "Please supply a UIN and password to auto-connect to!", "Please supply a password for your ICQ account!"},
    };
    HWND owner = GetParent(m_page);
    for (const Account& account : accounts) {
        std::string name = medium::controlText(m_page, account.name, kNameRead);
        std::string password = medium::controlText(m_page, account.password, kPasswordRead);
        const char* refusal = nullptr;
        // A checked box demands a name, and a name demands a password of 1 to 16 characters. A
        // password alone with the box clear is let through, and signOn later skips that account
        // because its name is empty.
        if (IsDlgButtonChecked(m_page, account.always) == BST_CHECKED && name.empty())
            refusal = account.withoutName;
        else if (!name.empty() && password.empty())
            refusal = account.withoutPassword;
        else if (!name.empty() && password.size() > kPasswordLimit)
            refusal = "Passwords cannot exceed 16 characters in length.";
        if (refusal) {
            showBox(owner, refusal, "Error");
            return 1;
        }
    }
    return 0;
}

// One account of the page: signed on and remembered, and signed on
// automatically from now on when its box is checked. False when its session
// could not be made.
bool WizardPage::signOn(int nameControl, int passwordControl, int alwaysControl, OscarPref enabled, OscarPref account) {
    const std::string name = medium::controlText(m_page, nameControl, kNameRead);
    // An account left blank counts as success, so ok goes on to the next one.
    if (name.empty()) return true;
    const std::string password = medium::controlText(m_page, passwordControl, kPasswordRead);
    const char* profileName = "Tessivar User";
    // An account already signed on is not signed on twice: the server would
    // sign the first session off.
    if (!sessionExists(m_gui.core, name) && !createSession(m_gui.core, name, password, profileName)) return false;
    medium::PrefTable& prefs = m_gui.core.settings().prefs;
    // A clear box changes no preference, so an automatic sign-on set earlier stays as it was.
    if (IsDlgButtonChecked(m_page, alwaysControl) == BST_CHECKED) {
        prefs.setPrefInt(SAVE_PASSWORDS, 1);
        prefs.setPrefText(account, name);
        prefs.setPrefInt(enabled, 1);
    }
    // Reached also when the session already existed, so the password typed is remembered in that
    // case too.
    rememberAccount(m_gui.core, name, password, profileName);
    return true;
}

// The result is 0 on every path, so a failure shows only in the page staying open. If AIM signs on
// and ICQ fails, the AIM session remains, and a second call passes over it because sessionExists
// finds it.
int32_t WizardPage::ok() {
    if (!m_page) return 0;
    if (!signOn(IDC_WIZARD_AIM_NAME, IDC_WIZARD_AIM_PASSWORD, IDC_WIZARD_AIM_ALWAYS, AUTO_CONNECT_AIM,
                AUTO_CONNECT_AIM_SN))
        return 0;
    if (!signOn(IDC_WIZARD_ICQ_UIN, IDC_WIZARD_ICQ_PASSWORD, IDC_WIZARD_ICQ_ALWAYS, AUTO_CONNECT_ICQ,
                AUTO_CONNECT_ICQ_UIN))
        return 0;
    destroy();
    return 0;
}

void WizardPage::destroy() { medium::destroyPage(m_page); }

}  // namespace oscar
