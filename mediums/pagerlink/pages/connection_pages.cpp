// The Connection Manager's page, the connection wizard's page and the
// buddy wizard's page.
#include "connection_pages.h"

#include "connect_events.h"
#include "host_pages.h"
#include "pagerlink_resource_ids.h"
#include "winuser.h"

namespace yahoo {

namespace {

// Passwords are at most 16 characters, as the saved-password scramble takes
// them; a longer text is read far enough to know it is.
constexpr size_t kPasswordLimit = 16;
constexpr int kPasswordRead = 64;
constexpr int kIdRead = 256;

// The guard lasts only for the lookup, so a caller can open a message box on the answer without
// holding the lock.
bool sessionExists(PagerCore& core, const std::string& id) {
    PagerCore::Guard guard(core);
    return core.findSessionByName(guard, id) != nullptr;
}

void createSession(PagerCore& core, const std::string& id, const std::string& password) {
    PagerCore::Guard guard(core);
    core.createSession(guard, id, password);
}

}  // namespace

// Takes the guard itself, and both pages call it after their own guarded steps have ended. The
// lookup and the change share one guard because `account` points into the shared list. A saved
// account without a password compares unequal to any string, even "", so it gets the given one. An
// equal password is left alone.
void rememberAccount(PagerCore& core, const std::string& id, const std::string& password) {
    PagerCore::Guard guard(core);
    medium::SavedAccountList& accounts = core.settings().accounts;
    medium::SavedAccount* account = accounts.findSavedAccount(id);
    if (!medium::isFound(account))
        accounts.addSavedAccount(id, password.c_str(), nullptr);
    else if (account->password != password)
        account->password = password;
}

// ---- The Connection Manager's page --------------------------------------------

ConnectionPage::ConnectionPage(PageContext& context) : PageWindow(context, IDD_CONNECTION_PAGE) {}

// The lambda creates the page on demand. It hands back m_window because proc fills that in while
// create() runs; it is still null when the dialog could not be made.
int32_t ConnectionPage::show(bool show, HWND parent) {
    return medium::showManagerPage(m_window, show, [&] {
        create(parent);
        return m_window;
    });
}

// The saved accounts, the one last signed on chosen (its name as it was
// typed, letter case counting).
bool ConnectionPage::onInit() {
    // The names are copied out under the guard so that the combo box messages below are sent after
    // it is released.
    std::vector<std::string> names;
    {
        PagerCore::Guard guard(m_context.core);
        for (const medium::SavedAccount& account : m_context.core.settings().accounts) names.push_back(account.name);
    }
    std::string last = m_context.core.settings().prefs.getPrefString(LAST_YAHOO_SN);
    HWND box = GetDlgItem(m_window, IDC_CONNECT_ID);
    for (const std::string& name : names) {
        // The box answers with the position it gave the string. That position is used for the
        // selection, since a sorting box need not append at the end.
        LRESULT index = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (name == last) {
            // CB_SETCURSEL raises no CBN_SELCHANGE, so onCommand does not hear of this choice and
            // the password has to be filled in here.
            SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            showPassword(name);
        }
    }
    return true;
}

// Fills the password field for `id`. An unknown ID, or an account saved without a password,
// empties the field, so nothing is left over from the account shown before. The text is copied
// under the guard and put into the control after its release.
void ConnectionPage::showPassword(const std::string& id) {
    std::string password;
    {
        PagerCore::Guard guard(m_context.core);
        medium::SavedAccount* account = m_context.core.settings().accounts.findSavedAccount(id);
        if (medium::isFound(account)) password = account->password.value_or("");
    }
    SetDlgItemText(m_window, IDC_CONNECT_PASSWORD, password.c_str());
}

// Picking a saved ID brings its password along, while typing in the ID field clears the password.
// Without the clearing, the password of the account picked earlier would stay beside the new name,
// and result() would sign on with it and save it under that name.
void ConnectionPage::onCommand(int control, int code) {
    if (control == IDC_CONNECT_ID && code == CBN_SELCHANGE)
        showPassword(selectedComboText(m_window, IDC_CONNECT_ID));
    else if (control == IDC_CONNECT_ID && code == CBN_EDITCHANGE)
        SetDlgItemText(m_window, IDC_CONNECT_PASSWORD, "");
    else if (control == IDC_CONNECT_DELETE && code == BN_CLICKED)
        deleteSelected();
    else if (control == IDC_CONNECT_SIGN_UP && code == BN_CLICKED)
        MessageBox(m_window, "Coming Soon!", "Coming Soon!", MB_OK);
}

// Removes the chosen account from the saved list first and from the box second. With no ID chosen,
// or one that is not saved, it returns early and both stay as they were. The row index is taken at
// the start, while the selection still exists.
void ConnectionPage::deleteSelected() {
    HWND box = GetDlgItem(m_window, IDC_CONNECT_ID);
    LRESULT selected = SendMessage(box, CB_GETCURSEL, 0, 0);
    std::string id = selectedComboText(m_window, IDC_CONNECT_ID);
    if (id.empty()) return;
    {
        PagerCore::Guard guard(m_context.core);
        medium::SavedAccountList& accounts = m_context.core.settings().accounts;
        medium::SavedAccount* account = accounts.findSavedAccount(id);
        if (!medium::isFound(account)) return;
        // `account` comes from the lookup just above and is used under the same guard, so the list
        // cannot change between finding the entry and removing it.
        accounts.removeSavedAccount(account);
    }
    SendMessage(box, CB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    // Deleting the chosen row leaves the box without a selection. The first remaining row is
    // chosen instead, and its password is shown by hand because CB_SETCURSEL sends no
    // notification.
    SendMessage(box, CB_SETCURSEL, 0, 0);
    showPassword(selectedComboText(m_window, IDC_CONNECT_ID));
}

// The first failing check decides the message, and the session lookup, which needs the lock, comes
// last. A password of 16 characters passes and one of 17 is refused. The texts are literals, so
// the caller may keep the pointer, and the guard is gone by the time error() waits for the user.
const char* ConnectionPage::refusal(const std::string& id, const std::string& password) {
    if (id.empty()) return "Please choose an ID!";
    if (password.empty()) return "Please enter a password.";
    if (password.size() > kPasswordLimit) return "Passwords cannot be longer than 16 chars in length.";
    if (sessionExists(m_context.core, id))
        return "A connection using this name already exists.  If you wish to reconnect, please right-click the "
               "existing console window and do so.";
    return nullptr;
}

// Any choice other than 1 just closes the page. A refused input returns 1 with the window and its
// text left in place, so the user can correct it. Otherwise the account is signed on and
// remembered before the page goes.
int32_t ConnectionPage::result(int32_t chosen) {
    if (chosen != 1 || !exists()) {
        destroy();
        return 2;
    }
    std::string id = controlText(m_window, IDC_CONNECT_ID, kIdRead);
    std::string password = controlText(m_window, IDC_CONNECT_PASSWORD, kPasswordRead);
    if (const char* why = refusal(id, password)) {
        error(why);
        return 1;
    }
    createSession(m_context.core, id, password);
    // onInit compares the saved names with this one to preselect the account when the page is next
    // made.
    m_context.core.settings().prefs.setPrefText(LAST_YAHOO_SN, id);
    rememberAccount(m_context.core, id, password);
    destroy();
    return 2;
}

// ---- The connection wizard's page ------------------------------------------------

WizardPage::WizardPage(PageContext& context) : PageWindow(context, IDD_WIZARD_PAGE) {}

// The first lambda makes the page when it is to be shown; the second is the check made when the
// wizard wants to leave it.
int32_t WizardPage::show(bool show, HWND parent) {
    return medium::showWizardPage(
        m_window, show,
        [&] {
            create(parent);
            return m_window;
        },
        [&] { return validate(); });
}

// Also called by BuddyWizardPage::show, so it must cope with a page that was not made. An empty ID
// means no account is wanted and passes whatever the password field holds, unless automatic
// connection is ticked. With an ID given, the password must have 1 to 16 characters.
int32_t WizardPage::validate() {
    if (!exists()) return 0;
    std::string id = controlText(m_window, IDC_WIZARD_NAME, kIdRead);
    std::string password = controlText(m_window, IDC_WIZARD_PASSWORD, kPasswordRead);
    bool always = IsDlgButtonChecked(m_window, IDC_WIZARD_ALWAYS) == BST_CHECKED;
    const char* why = nullptr;
    if (id.empty())
        why = always ? "Please supply an ID and password to auto-connect to!" : nullptr;
    else if (password.empty())
        why = "Please supply a password for your Yahoo account!";
    else if (password.size() > kPasswordLimit)
        why = "Passwords cannot exceed 16 characters in length.";
    if (!why) return 0;
    error(why);
    return 1;
}

// The three controls are copied before destroy(), which takes them away with the window. An empty
// ID then ends the call with no session, setting or saved account touched.
void WizardPage::ok() {
    if (!exists()) return;
    std::string id = controlText(m_window, IDC_WIZARD_NAME, kIdRead);
    std::string password = controlText(m_window, IDC_WIZARD_PASSWORD, kPasswordRead);
    bool always = IsDlgButtonChecked(m_window, IDC_WIZARD_ALWAYS) == BST_CHECKED;
    destroy();
    if (id.empty()) return;
    // An account signed on already (automatically, say) is not signed on
    // twice: the server would sign the first session off.
    if (!sessionExists(m_context.core, id)) createSession(m_context.core, id, password);
    // Automatic connection needs all three settings: autoConnect signs on with the saved password,
    // and the Connect page stores AUTO_CONNECT as off when SAVE_PASSWORDS is off. An unticked box
    // leaves an earlier automatic account as it was.
    if (always) {
        medium::PrefTable& prefs = m_context.core.settings().prefs;
        prefs.setPrefInt(SAVE_PASSWORDS, 1);
        prefs.setPrefText(AUTO_CONNECT_SN, id);
        prefs.setPrefInt(AUTO_CONNECT, 1);
    }
    rememberAccount(m_context.core, id, password);
}

// ---- The buddy wizard's page -------------------------------------------------------

BuddyWizardPage::BuddyWizardPage(PageContext& context, WizardPage& wizardPage)
    : PageWindow(context, IDD_BUDDY_WIZARD_PAGE), m_wizardPage(wizardPage) {}

// The group and buddy texts must be stored before create(), because onInit copies them into the
// controls while create() runs. Later calls with mode 1 only show the page again and ignore both
// arguments, so what the user typed survives moving back and forth in the wizard.
int32_t BuddyWizardPage::show(int32_t mode, HWND parent, const char* group, const char* buddy) {
    if (mode == 1) {
        bool made = exists();
        if (!made) {
            m_group = group ? group : "";
            m_buddy = buddy ? buddy : "";
            if (!create(parent)) return 0;
        }
        ShowWindow(m_window, SW_SHOW);
        // Only a page just made gets the focus here, now that it is visible; returning to an
        // existing page leaves the focus alone.
        if (!made) SetFocus(GetDlgItem(m_window, IDC_BUDDY_NAME));
        return 0;
    }
    if (mode == 0 && !parent) {
        destroy();
        return 0;
    }
    if (!exists()) return 0;
    // validate() has already told the user why it refused, so the code is passed on and this page
    // stays visible.
    if (int32_t refused = m_wizardPage.validate()) return refused;
    ShowWindow(m_window, SW_HIDE);
    return 0;
}

bool BuddyWizardPage::onInit() {
    SetDlgItemText(m_window, IDC_BUDDY_GROUP, m_group.c_str());
    SetDlgItemText(m_window, IDC_BUDDY_BUDDY, m_buddy.c_str());
    SetFocus(GetDlgItem(m_window, IDC_BUDDY_NAME));
    return false;
}

void BuddyWizardPage::onCommand(int control, int code) {
    if (control == IDC_BUDDY_ADD && code == BN_CLICKED) addBuddy();
}

// A known buddy from now on, in the server's group on every session online
// and among every session's buddies, and an entry of the buddy list.
void BuddyWizardPage::addBuddy() {
    std::string group = controlText(m_window, IDC_BUDDY_GROUP, kIdRead);
    std::string buddy = controlText(m_window, IDC_BUDDY_BUDDY, kIdRead);
    std::string id = controlText(m_window, IDC_BUDDY_NAME, kIdRead);
    if (id.empty()) {
        error("Please enter an ID!");
        return;
    }
    // The outcome is carried out of the guarded block in `known`, so that the message box for a
    // duplicate opens after the lock is released.
    bool known;
    {
        PagerCore::Guard guard(m_context.core);
        PagerCore& core = m_context.core;
        known = core.knownBuddies(guard).find(id) != nullptr;
        if (!known) {
            // One key ties together the known buddy, the sessions' entries and the buddy list's
            // row. The ID "bob" gives "1:bob:bob".
            std::string key = "1:" + id + ":" + id;
            core.knownBuddies(guard).add({id, id, key});
            for (auto& session : core.sessions(guard)) {
                // Only online sessions send the addition to the server, under their own screen
                // name. The others still get the buddy in their local list below.
                if (session->state == STATE_ONLINE)
                    core.addBuddyToServerGroup(*session, id, session->screenName, group, " ");
                session->buddies.add({id, id, group, key});
            }
            core.outbox().newBuddyEntry(group, buddy, key, id);
            // The entry's row gets the medium's menu once the buddy list filed it.
            attachRowMenu(core, guard, id, key);
        }
    }
    if (known) {
        error("Buddy name already exists.");
        return;
    }
    // Only the ID is cleared after a success, so another buddy can be added to the same group. A
    // refused ID stays for correction.
    SetDlgItemText(m_window, IDC_BUDDY_NAME, "");
}

}  // namespace yahoo
