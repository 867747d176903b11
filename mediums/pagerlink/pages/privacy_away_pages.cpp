// The Privacy page with its "Add username" dialog, and the Away page: both
// edit the profile of an online session chosen in "Apply settings to:".
#include <optional>

#include "dialog_placement.h"
#include "preference_pages.h"
#include "pagerlink_resource_ids.h"
#include "winuser.h"

namespace yahoo {

namespace {

// Edits the stored profile of a session picked from the online ones. Both pages fill their box
// through fillSessionBox and keep in m_shownName the name whose data the controls show. Blocked
// IDs change at once, in the profile and on the server, whereas away settings stay in the controls
// until another session is picked or apply() runs. The network thread shares the profiles and
// sessions, so they are looked up afresh by name under PagerCore::Guard, and list updates and
// error boxes wait until it is released.
constexpr const char* kNoConnections = "No active connections";
// Yahoo! IDs and away texts are short; a longer text is cut here.
constexpr int kIdRead = 256;
constexpr int kReplyRead = 1024;

// Fills an "Apply settings to:" box with the online sessions' names (or the
// one entry saying there are none) and selects the first in its order.
std::string fillSessionBox(PagerCore& core, HWND page, int control) {
    // With no session online, the placeholder is selected and returned like a real name. It is not
    // empty, so the name.empty() tests further down let it through, and the profile lookup has to
    // turn it away.
    std::vector<std::string> names = onlineScreenNames(core);
    if (names.empty()) names.push_back(kNoConnections);
    for (const std::string& name : names)
        SendDlgItemMessage(page, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendDlgItemMessage(page, control, CB_SETCURSEL, 0, 0);
    return selectedComboText(page, control);
}

}  // namespace

// ---- Privacy ----------------------------------------------------------------

PrivacyPage::PrivacyPage(PageContext& context) : PreferencePage(context, IDD_PREFS_PRIVACY), m_addDialog(context, *this) {}

// The dialog keeps a reference to this page and reads its session box on OK, so it is closed while
// the page's members still exist.
PrivacyPage::~PrivacyPage() { m_addDialog.destroy(); }

bool PrivacyPage::onInit() {
    m_shownName = fillSessionBox(m_context.core, m_window, IDC_PRIVACY_SESSION);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the first list has to be shown from here.
    showBlockList(m_shownName);
    return true;
}

void PrivacyPage::showBlockList(const std::string& name) {
    SendDlgItemMessage(m_window, IDC_PRIVACY_BLOCKED, LB_RESETCONTENT, 0, 0);
    std::vector<std::string> blocked;
    {
        PagerCore::Guard guard(m_context.core);
        AccountProfile* profile = m_context.core.settings().profiles.findProfile(name);
        if (medium::isFound(profile))
            for (const medium::StringItem& item : profile->blockList) blocked.push_back(item.text);
    }
    for (const std::string& id : blocked)
        SendDlgItemMessage(m_window, IDC_PRIVACY_BLOCKED, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(id.c_str()));
}

void PrivacyPage::onCommand(int control, int code) {
    if (control == IDC_PRIVACY_SESSION && code == CBN_SELCHANGE) {
        std::string name = selectedComboText(m_window, IDC_PRIVACY_SESSION);
        if (name == m_shownName) return;
        m_shownName = name;
        showBlockList(name);
    } else if (control == IDC_PRIVACY_ADD && code == BN_CLICKED) {
        // Creating the dialog does not block the page, so the button can be clicked again while it
        // is open; exists() keeps it to one dialog.
        if (m_addDialog.exists() || !m_addDialog.create(m_window)) return;
        medium::centerOverOwner(m_window, m_addDialog.window());
        ShowWindow(m_addDialog.window(), SW_SHOW);
    } else if (control == IDC_PRIVACY_REMOVE && code == BN_CLICKED) {
        removeSelected();
    }
}

// The blocked ID selected leaves the profile's list and the server's
// ignore list at once.
void PrivacyPage::removeSelected() {
    std::string name = selectedComboText(m_window, IDC_PRIVACY_SESSION);
    if (name.empty()) {
        error("No profile selected!");
        return;
    }
    // The row is noted first and deleted by index at the end, once the profile has given up the
    // ID; every early return leaves it in place.
    LRESULT selected = SendDlgItemMessage(m_window, IDC_PRIVACY_BLOCKED, LB_GETCURSEL, 0, 0);
    std::string id = selectedListText(m_window, IDC_PRIVACY_BLOCKED);
    if (id.empty()) return;
    {
        PagerCore::Guard guard(m_context.core);
        PagerCore& core = m_context.core;
        AccountProfile* profile = core.settings().profiles.findProfile(name);
        PagerSession* session = core.findSessionByName(guard, name);
        if (!medium::isFound(profile) || !session) return;
        medium::StringItem* item = profile->blockList.findStringItem(id);
        if (!medium::isFound(item)) return;
        profile->blockList.removeStringItem(item);
        core.removeFromServerIgnoreList(*session, id);
    }
    SendDlgItemMessage(m_window, IDC_PRIVACY_BLOCKED, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
}

// ---- Add username -----------------------------------------------------------

AddUsernameDialog::AddUsernameDialog(PageContext& context, PrivacyPage& page)
    : PageWindow(context, IDD_ADD_USERNAME), m_page(page) {}

void AddUsernameDialog::onCommand(int control, int code) {
    if (code != BN_CLICKED) return;
    if (control == IDOK) ok();
    else if (control == IDCANCEL) destroy();
}

void AddUsernameDialog::ok() {
    // Read on OK, not when the dialog opened: if the box went from "ann" to "bob" meanwhile, the
    // ID is added for "bob". Without a page window the name is empty and nothing is added.
    std::string name = m_page.window() ? selectedComboText(m_page.window(), IDC_PRIVACY_SESSION) : "";
    if (name.empty()) {
        error("No profile selected!");
        return;
    }
    std::string id = controlText(m_window, IDC_ADD_USERNAME_NAME, kIdRead);
    bool known;
    {
        PagerCore::Guard guard(m_context.core);
        PagerCore& core = m_context.core;
        AccountProfile* profile = core.settings().profiles.findProfile(name);
        PagerSession* session = core.findSessionByName(guard, name);
        if (!medium::isFound(profile) || !session) return;
        // An empty ID counts as known so that nothing is added under the guard; the tests after it
        // choose the message.
        known = id.empty() || medium::isFound(profile->blockList.findStringItem(id));
        if (!known) {
            // The server's ignore list is asked at once, not when the page is applied.
            profile->blockList.addStringItem(id);
            core.addToServerIgnoreList(*session, id);
        }
    }
    // An empty ID leaves the dialog open for another try, whereas a duplicate is reported and then
    // closes it.
    if (id.empty()) {
        error("You must enter a username!");
        return;
    }
    if (known) {
        error("Username already exists!");
    } else if (m_page.window()) {
        SendDlgItemMessage(m_page.window(), IDC_PRIVACY_BLOCKED, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(id.c_str()));
    }
    destroy();
}

// ---- Away -------------------------------------------------------------------

AwayPage::AwayPage(PageContext& context) : PreferencePage(context, IDD_PREFS_AWAY) {}

bool AwayPage::onInit() {
    m_shownName = fillSessionBox(m_context.core, m_window, IDC_AWAY_SESSION);
    showProfile(m_shownName);
    return true;
}

void AwayPage::showProfile(const std::string& name) {
    struct Shown {
        bool idleReply, awayReply;
        std::string idleMessage, awayMessage;
    };
    std::optional<Shown> shown;
    {
        PagerCore::Guard guard(m_context.core);
        AccountProfile* profile = m_context.core.settings().profiles.findProfile(name);
        // Only the value 1 shows as checked: an idle flag of 2 from the settings file appears
        // unchecked, and the next store turns it into 0.
        if (medium::isFound(profile))
            shown = Shown{profile->idleReply == 1, profile->awayReply == 1, profile->idleMessage, profile->awayMessage};
    }
    if (!shown) return;
    CheckDlgButton(m_window, IDC_AWAY_IDLE_REPLY, shown->idleReply ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_window, IDC_AWAY_AWAY_REPLY, shown->awayReply ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(m_window, IDC_AWAY_IDLE_MESSAGE, shown->idleMessage.c_str());
    SetDlgItemText(m_window, IDC_AWAY_AWAY_MESSAGE, shown->awayMessage.c_str());
}

// With stopAtRefusal, used when switching sessions, storing ends at the first refused text: idle
// reply checked with an empty idle message stores only idleReply and returns false. Without it, as
// in apply(), everything is stored, empty texts included, and both errors can appear. An empty
// away message is reported even with awayReply off, an empty idle message only with idleReply on.
bool AwayPage::storeProfile(const std::string& name, bool stopAtRefusal) {
    bool idleReply = IsDlgButtonChecked(m_window, IDC_AWAY_IDLE_REPLY) == BST_CHECKED;
    bool awayReply = IsDlgButtonChecked(m_window, IDC_AWAY_AWAY_REPLY) == BST_CHECKED;
    std::string idleMessage = controlText(m_window, IDC_AWAY_IDLE_MESSAGE, kReplyRead);
    std::string awayMessage = controlText(m_window, IDC_AWAY_AWAY_MESSAGE, kReplyRead);
    bool noIdleResponse = idleReply && idleMessage.empty();
    bool noAwayReason = awayMessage.empty();
    {
        PagerCore::Guard guard(m_context.core);
        AccountProfile* profile = m_context.core.settings().profiles.findProfile(name);
        if (!medium::isFound(profile)) return true;
        profile->idleReply = idleReply;
        if (!(noIdleResponse && stopAtRefusal)) {
            profile->idleMessage = idleMessage;
            profile->awayReply = awayReply;
            if (!(noAwayReason && stopAtRefusal)) profile->awayMessage = awayMessage;
        }
    }
    if (noIdleResponse) error("You must enter an idle response!");
    if (noIdleResponse && stopAtRefusal) return false;
    if (noAwayReason) error("You must enter an away reason!");
    return !noIdleResponse && !noAwayReason;
}

void AwayPage::onCommand(int control, int code) {
    if (control != IDC_AWAY_SESSION || code != CBN_SELCHANGE) return;
    std::string name = selectedComboText(m_window, IDC_AWAY_SESSION);
    if (name == m_shownName) return;
    // The box already shows the new choice while the controls still hold the old session's texts,
    // so they are stored under m_shownName before it changes.
    if (!storeProfile(m_shownName, true)) {
        // The controls still hold the profile shown; so does the box.
        LRESULT shown = SendDlgItemMessage(m_window, IDC_AWAY_SESSION, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(m_shownName.c_str()));
        SendDlgItemMessage(m_window, IDC_AWAY_SESSION, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
        return;
    }
    m_shownName = name;
    showProfile(name);
}

void AwayPage::apply() {
    std::string name = selectedComboText(m_window, IDC_AWAY_SESSION);
    // The selected name matches the controls, because onCommand either loads a new selection or
    // puts the old one back.
    if (!name.empty()) storeProfile(name, false);
}

}  // namespace yahoo
