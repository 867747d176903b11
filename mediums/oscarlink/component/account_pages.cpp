// The Privacy and Away preference pages, which edit the profile of the
// connected account chosen in their combo box, and the Privacy page's
// "Add screen name" dialogs.
#include <algorithm>
#include <string>
#include <vector>

#include "connect_events.h"
#include "dialog_opening.h"
#include "dialog_placement.h"
#include "dialog_procedures.h"
#include "control_text.h"
#include "handlers.h"
#include "resource_ids.h"
#include "winuser.h"

namespace oscar {

namespace {

using medium::controlText;

constexpr const char* kNoConnections = "No active connections";
constexpr int kMessageLength = 4096;

// What a page shows, kept on the GUI thread: the account whose values it
// holds, and the Privacy page with its add dialogs (one per list).
struct AccountPage {
    // The account stays empty until a profile has been shown successfully. Code that edits a
    // profile goes by this name, so an empty one means there is nothing to edit.
    HWND page = nullptr;
    std::string account;
};
AccountPage g_privacy, g_away;
HWND g_addAllow = nullptr, g_addBlock = nullptr;

// The connected sessions' logins in session order.
std::vector<std::string> connectedLogins(GuiContext& gui) {
    // The names are copied under the guard, so callers can fill controls from them after it is
    // released. A session in the list may have ended by then, and callers have to look it up
    // again.
    std::vector<std::string> logins;
    OscarCore::Guard guard(gui.core);
    // A null session starts the walk, and a null result ends it.
    for (Session* session = nullptr; (session = gui.core.nextSession(guard, session));)
        if (isConnected(*session)) logins.push_back(session->login);
    return logins;
}

// The profile of the account a page names, through its session (whose
// profile is the one the session uses); null without one.
AccountProfile* profileOf(GuiContext& gui, OscarCore::Locked locked, const std::string& login) {
    // The Locked parameter shows that the caller holds the guard. It must keep holding it for as
    // long as it uses the returned profile.
    Session* session = login.empty() ? nullptr : gui.core.findSessionByName(locked, login);
    return session ? session->profile : nullptr;
}

// With no logins the combo gets a placeholder entry, so its selected text is not always the name
// of an account.
void fillAccountCombo(HWND page, int combo, const std::vector<std::string>& logins) {
    for (const std::string& login : logins)
        SendDlgItemMessage(page, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(login.c_str()));
    if (logins.empty()) SendDlgItemMessage(page, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNoConnections));
    // CB_SETCURSEL sends no CBN_SELCHANGE, so selecting an entry here does not run the account
    // change handlers.
    SendDlgItemMessage(page, combo, CB_SETCURSEL, 0, 0);
}

void selectAccount(HWND page, int combo, const std::string& login) {
    // An index of -1 makes the search cover the whole list from the top. If the login is missing,
    // the current selection stays.
    LRESULT index = SendDlgItemMessage(page, combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(login.c_str()));
    if (index != CB_ERR) SendDlgItemMessage(page, combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// ---- Privacy ----------------------------------------------------------------

constexpr int kModeRadios[] = {IDC_PRIVACY_ALLOW_ALL, IDC_PRIVACY_ALLOW_BUDDIES, IDC_PRIVACY_ALLOW_LISTED,
                               IDC_PRIVACY_BLOCK_ALL, IDC_PRIVACY_BLOCK_LISTED};
// A bare comma list, so that it can stand inside the braces of an initializer list.
#define LIST_BUTTONS IDC_PRIVACY_ALLOW_ADD, IDC_PRIVACY_ALLOW_REMOVE, IDC_PRIVACY_BLOCK_ADD, IDC_PRIVACY_BLOCK_REMOVE

// Modes count from 1 while the radio array counts from 0, so a checked IDC_PRIVACY_ALLOW_LISTED at
// index 2 gives mode 3. The result is 0 when no radio is checked.
int checkedMode(HWND page) {
    for (int mode = 1; mode <= 5; ++mode)
        if (isChecked(page, kModeRadios[mode - 1])) return mode;
    return 0;
}

// The buttons of the list the mode uses enabled, the others disabled;
// `lists` also enables that list alone.
void enableForMode(HWND page, int mode, bool lists) {
    // Everything is disabled first and then at most one pair is enabled, so modes 1, 2 and 4, as
    // well as values out of range, leave all four buttons disabled.
    setEnabled(page, {LIST_BUTTONS}, false);
    if (lists) setEnabled(page, {IDC_PRIVACY_ALLOW_LIST, IDC_PRIVACY_BLOCK_LIST}, false);
    if (mode == 3) setEnabled(page, {IDC_PRIVACY_ALLOW_ADD, IDC_PRIVACY_ALLOW_REMOVE}, true);
    if (mode == 5) setEnabled(page, {IDC_PRIVACY_BLOCK_ADD, IDC_PRIVACY_BLOCK_REMOVE}, true);
    if (lists && mode == 3) setEnabled(page, {IDC_PRIVACY_ALLOW_LIST}, true);
    if (lists && mode == 5) setEnabled(page, {IDC_PRIVACY_BLOCK_LIST}, true);
}

// The old entries are cleared first, otherwise switching accounts would append one account's names
// to another's.
void fillList(HWND page, int list, const std::vector<std::string>& names) {
    SendDlgItemMessage(page, list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names)
        SendDlgItemMessage(page, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// Shows the account's mode and lists; false when it has no profile.
bool showPrivacyOf(GuiContext& gui, HWND page, const std::string& login) {
    int mode;
    std::vector<std::string> allow, block;
    {
        // Mode and names are copied under the guard, and the controls are filled from the copies
        // once it is released.
        OscarCore::Guard guard(gui.core);
        AccountProfile* profile = profileOf(gui, guard, login);
        if (!profile) return false;
        mode = profile->privacyMode;
        for (const medium::StringItem& item : profile->allowList) allow.push_back(item.text);
        for (const medium::StringItem& item : profile->blockList) block.push_back(item.text);
    }
    // Recorded only after the profile was found. On failure the page keeps its previous account
    // and contents, so the two still match.
    g_privacy.account = login;
    // Each radio is cleared explicitly, so a stored mode outside 1 to 5 shows none checked and not
    // the previous account's choice.
    for (int radio : kModeRadios) setChecked(page, radio, false);
    if (mode >= 1 && mode <= 5) setChecked(page, kModeRadios[mode - 1], true);
    enableForMode(page, mode, false);
    fillList(page, IDC_PRIVACY_ALLOW_LIST, allow);
    fillList(page, IDC_PRIVACY_BLOCK_LIST, block);
    return true;
}

void openPrivacyPage(GuiContext& gui, HWND page) {
    // Forgetting the old account first means that a failed showPrivacyOf leaves the page with no
    // account to edit.
    g_privacy = {page, std::string()};
    std::vector<std::string> logins = connectedLogins(gui);
    setEnabled(page, {LIST_BUTTONS}, false);
    // The first session can end between collecting the logins and showing its profile. The page
    // then falls back to the placeholder, even if other logins were collected.
    if (!logins.empty() && showPrivacyOf(gui, page, logins[0])) {
        fillAccountCombo(page, IDC_PRIVACY_ACCOUNT, logins);
        return;
    }
    fillAccountCombo(page, IDC_PRIVACY_ACCOUNT, {});
}

// The mode goes to the server on the account's session.
void sendModeOf(GuiContext& gui, const std::string& login) {
    // What is sent is the mode stored in the profile, not the radio on the page, so a new mode has
    // to be stored before this is called.
    OscarCore::Guard guard(gui.core);
    Session* session = login.empty() ? nullptr : gui.core.findSessionByName(guard, login);
    if (session && session->profile) sendPrivacyMode(gui.core, *session, session->profile->privacyMode);
}

void setMode(GuiContext& gui, HWND page, int mode) {
    {
        // A click changes the profile at once, but nothing is sent yet. The server hears of it
        // when another account is chosen or the page is applied.
        OscarCore::Guard guard(gui.core);
        if (AccountProfile* profile = profileOf(gui, guard, g_privacy.account)) profile->privacyMode = mode;
    }
    enableForMode(page, mode, true);
}

void privacyAccountChosen(GuiContext& gui, HWND page) {
    // This must come before showPrivacyOf, which replaces g_privacy.account. In the reverse order
    // the account being left would never get its changed mode sent.
    sendModeOf(gui, g_privacy.account);
    showPrivacyOf(gui, page, medium::selectedComboText(page, IDC_PRIVACY_ACCOUNT));
}

void openAddDialog(GuiContext& gui, HWND page, int list) {
    // A reference, so the new handle lands in the variable of the right list. Each list can have
    // one add dialog, and both may be open together.
    HWND& open = list == IDC_PRIVACY_ALLOW_LIST ? g_addAllow : g_addBlock;
    if (open && IsWindow(open)) return (void)ShowWindow(open, SW_SHOW);
    open = CreateDialogParam(gui.module, MAKEINTRESOURCE(IDD_ADD_SCREEN_NAME), page, dialogs::addScreenName, list);
    if (!open) return;
    // The dialog procedure ignores the creation parameter, so the list is stored in the window
    // itself, where addScreenNameOk reads it back.
    SetWindowLongPtr(open, GWLP_USERDATA, list);
    medium::centerOverOwner(GetAncestor(page, GA_ROOT), open);
    ShowWindow(open, SW_SHOW);
}

// Whatever is not the allow list counts as the block list.
medium::StringList& listOf(AccountProfile& profile, int list) {
    return list == IDC_PRIVACY_ALLOW_LIST ? profile.allowList : profile.blockList;
}

void addScreenNameOk(GuiContext& gui, HWND dialog) {
    const int list = static_cast<int>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    HWND page = g_privacy.page;
    // The dialog adds to the account the page shows now, which may differ from the one shown when
    // the dialog was opened.
    if (!page || !IsWindow(page) || g_privacy.account.empty())
        return showError(dialog, "No profile selected!");
    const std::string name = controlText(dialog, IDC_ADD_SCREEN_NAME);
    // The outcome is carried out of the locked block, so message boxes and control updates run
    // after the guard is released.
    enum class Then { Nothing, NoName, Exists, Added } then;
    {
        OscarCore::Guard guard(gui.core);
        AccountProfile* profile = profileOf(gui, guard, g_privacy.account);
        if (!profile) {
            // The session ended while the dialog was open. Nothing is stored, and the dialog stays
            // open without a message.
            then = Then::Nothing;
        } else if (name.empty()) {
            then = Then::NoName;
        } else if (std::any_of(listOf(*profile, list).begin(), listOf(*profile, list).end(),
                               [&](const medium::StringItem& item) { return item.text == name; })) {
            then = Then::Exists;
        } else {
            listOf(*profile, list).addStringItem(name);
            then = Then::Added;
        }
    }
    if (then == Then::Nothing) return;
    if (then == Then::NoName) return showError(dialog, "You must enter a screen name!");
    // A duplicate is reported and then closes the dialog just like a success, while an empty name
    // returns earlier and leaves it open for another try.
    if (then == Then::Exists) showError(dialog, "Screen name already exists!");
    if (then == Then::Added) SendDlgItemMessage(page, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    DestroyWindow(dialog);
}

void removeScreenName(GuiContext& gui, HWND page, int list) {
    if (g_privacy.account.empty()) return showError(page, "No profile selected!");
    LRESULT index = SendDlgItemMessage(page, list, LB_GETCURSEL, 0, 0);
    // The text must be read before the entry is deleted, because it is the key for finding the
    // name in the profile's list. An index of LB_ERR means nothing is selected.
    const std::string name = medium::selectedListText(page, list);
    if (index == LB_ERR) return;
    SendDlgItemMessage(page, list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    OscarCore::Guard guard(gui.core);
    AccountProfile* profile = profileOf(gui, guard, g_privacy.account);
    if (!profile) return;
    medium::StringList& names = listOf(*profile, list);
    // Returning right after the removal matters: the loop must not step on from an item that has
    // just been taken out of the list. At most one match is removed.
    for (const medium::StringItem& item : names)
        if (item.text == name) return names.removeStringItem(&item);
}

// The combo is handled first because its notification codes have their own meaning. From the
// buttons only clicks count, and a click on a radio ends in setMode before the switch is reached.
void privacyCommand(GuiContext& gui, HWND page, int control, int code) {
    if (control == IDC_PRIVACY_ACCOUNT) {
        if (code == CBN_SELCHANGE) privacyAccountChosen(gui, page);
        return;
    }
    if (code != BN_CLICKED) return;
    for (int mode = 1; mode <= 5; ++mode)
        if (control == kModeRadios[mode - 1]) return setMode(gui, page, mode);
    switch (control) {
    case IDC_PRIVACY_ALLOW_ADD: openAddDialog(gui, page, IDC_PRIVACY_ALLOW_LIST); break;
    case IDC_PRIVACY_BLOCK_ADD: openAddDialog(gui, page, IDC_PRIVACY_BLOCK_LIST); break;
    case IDC_PRIVACY_ALLOW_REMOVE: removeScreenName(gui, page, IDC_PRIVACY_ALLOW_LIST); break;
    case IDC_PRIVACY_BLOCK_REMOVE: removeScreenName(gui, page, IDC_PRIVACY_BLOCK_LIST); break;
    default: break;
    }
}

// ---- Away -------------------------------------------------------------------

void showAwayOf(GuiContext& gui, HWND page, const std::string& login) {
    // Serves as a carrier for the four values copied under the guard, so the controls can be set
    // after its release.
    AccountProfile shown;
    bool away;
    {
        OscarCore::Guard guard(gui.core);
        Session* session = login.empty() ? nullptr : gui.core.findSessionByName(guard, login);
        if (!session || !session->profile) return;
        const AccountProfile& profile = *session->profile;
        shown.idleFlag = profile.idleFlag, shown.awayFlag = profile.awayFlag;
        shown.idleMessage = profile.idleMessage, shown.awayMessage = profile.awayMessage;
        // Being away belongs to the session, while the messages and flags belong to the profile.
        away = session->away != 0;
    }
    // Reached only when a profile was found; otherwise the page keeps the previous account and its
    // values.
    g_away.account = login;
    setChecked(page, IDC_AWAY_IDLE_REPLY, shown.idleFlag == 1);
    SetDlgItemText(page, IDC_AWAY_IDLE_MESSAGE, shown.idleMessage.c_str());
    // Any nonzero flag selects the first choice and zero the second, so exactly one of the two is
    // set.
    setChecked(page, IDC_AWAY_REPLY_AND_PROFILE, shown.awayFlag != 0);
    setChecked(page, IDC_AWAY_PROFILE_ONLY, shown.awayFlag == 0);
    SetDlgItemText(page, IDC_AWAY_MESSAGE, shown.awayMessage.c_str());
    SetDlgItemText(page, IDC_AWAY_BUTTON, away ? "I'm back!" : "I'm away!");
}

void openAwayPage(GuiContext& gui, HWND page) {
    g_away = {page, std::string()};
    std::vector<std::string> logins = connectedLogins(gui);
    // The combo is filled even without logins, and then holds just the placeholder while
    // g_away.account stays empty.
    fillAccountCombo(page, IDC_AWAY_ACCOUNT, logins);
    if (!logins.empty()) showAwayOf(gui, page, logins[0]);
}

// The page's values into the profile of the account it shows; false (after
// saying why) when a message it needs is empty, whose old text then stays.
// Leaving the account stops at the first refusal; Apply stores the rest.
bool storeAway(GuiContext& gui, HWND page, bool leaving) {
    // The controls are read before the guard is taken, so no window messages are sent while it is
    // held.
    const bool idleReply = isChecked(page, IDC_AWAY_IDLE_REPLY);
    const std::string idleText = controlText(page, IDC_AWAY_IDLE_MESSAGE, kMessageLength);
    const std::string awayText = controlText(page, IDC_AWAY_MESSAGE, kMessageLength);
    std::vector<const char*> refusals;
    {
        OscarCore::Guard guard(gui.core);
        AccountProfile* profile = profileOf(gui, guard, g_away.account);
        // With no profile there is nothing to lose, so the result is true and the user can still
        // move to another account.
        if (!profile) return true;
        // The flag is stored even if the text is then refused. With the reply checked and an empty
        // text, idleFlag becomes 1 and idleMessage keeps its old value. With the reply unchecked,
        // an empty text is accepted and stored.
        profile->idleFlag = idleReply ? 1 : 0;
        if (idleReply && idleText.empty())
            refusals.push_back("You must enter an idle response!");
        else
            profile->idleMessage = idleText;
        // If both texts are empty and the idle reply is checked, leaving gives one refusal and
        // leaves the away values alone, while Apply gives two and still stores the away flag.
        if (refusals.empty() || !leaving) {
            if (isChecked(page, IDC_AWAY_PROFILE_ONLY)) profile->awayFlag = 0;
            if (isChecked(page, IDC_AWAY_REPLY_AND_PROFILE)) profile->awayFlag = 1;
            if (awayText.empty())
                refusals.push_back("You must enter an away reason!");
            else
                profile->awayMessage = awayText;
        }
    }
    for (const char* refusal : refusals) showError(page, refusal);
    return refusals.empty();
}

void awayAccountChosen(GuiContext& gui, HWND page) {
    const std::string chosen = medium::selectedComboText(page, IDC_AWAY_ACCOUNT);
    // Storing comes first, because showAwayOf overwrites both the controls and g_away.account,
    // which storeAway reads.
    if (!storeAway(gui, page, true)) {
        // The combo already shows the new choice by now, so it is set back to the account whose
        // values are still on the page.
        selectAccount(page, IDC_AWAY_ACCOUNT, g_away.account);
        return;
    }
    showAwayOf(gui, page, chosen);
}

// Acts on the account selected in the combo and toggles it by the session's own away state, not by
// the button's label. The label changes only after one of the two calls was made.
void awayButton(GuiContext& gui, HWND page) {
    const std::string login = medium::selectedComboText(page, IDC_AWAY_ACCOUNT);
    const char* text;
    {
        OscarCore::Guard guard(gui.core);
        Session* session = login.empty() ? nullptr : gui.core.findSessionByName(guard, login);
        Connection* bos = session ? gui.core.findConnection(*session, KIND_BOS) : nullptr;
        // A connection is only looked up for an existing session, so a non-null bos also means
        // session can be dereferenced.
        if (!bos || !session->profile) return;
        if (session->away) {
            markBack(gui.core, *session, *bos, "You have returned.");
            text = "I'm away!";
        } else {
            markAway(gui.core, *session, *bos, "You have been marked as being away.", kAwayIndicator);
            text = "I'm back!";
        }
    }
    SetDlgItemText(page, IDC_AWAY_BUTTON, text);
}

// The two handlers are template arguments, so each page gets its own procedure without a table.
// Without a GUI context every message is left unhandled, and the page then opens unfilled.
template <void (*Open)(GuiContext&, HWND), void (*Command)(GuiContext&, HWND, int, int)>
INT_PTR accountPageProc(HWND page, UINT message, WPARAM wParam) {
    GuiContext* gui = dialogGui();
    if (!gui) return FALSE;
    if (message == WM_INITDIALOG) {
        Open(*gui, page);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        Command(*gui, page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The code is tested together with the control, so other notifications, such as edits in the
// message fields, are ignored.
void awayCommand(GuiContext& gui, HWND page, int control, int code) {
    if (control == IDC_AWAY_ACCOUNT && code == CBN_SELCHANGE) awayAccountChosen(gui, page);
    if (control == IDC_AWAY_BUTTON && code == BN_CLICKED) awayButton(gui, page);
}

}  // namespace

namespace dialogs {

INT_PTR CALLBACK privacyPage(HWND page, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_DESTROY) {
        // The add dialogs write into the page's list and account, so they go when the page goes.
        for (HWND* add : {&g_addAllow, &g_addBlock}) {
            // DestroyWindow runs addScreenName's WM_DESTROY before it returns, which already
            // clears the same variable. The assignment below also covers a handle whose window no
            // longer exists.
            if (*add && IsWindow(*add)) DestroyWindow(*add);
            *add = nullptr;
        }
        g_privacy = {};
    }
    return accountPageProc<openPrivacyPage, privacyCommand>(page, message, wParam);
}

INT_PTR CALLBACK addScreenName(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_DESTROY) {
        // Clearing the matching handle lets openAddDialog create a new dialog next time. At most
        // one of the two matches.
        if (g_addAllow == dialog) g_addAllow = nullptr;
        if (g_addBlock == dialog) g_addBlock = nullptr;
        return FALSE;
    }
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK && dialogGui()) addScreenNameOk(*dialogGui(), dialog);
    if (LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
    return TRUE;
}

INT_PTR CALLBACK awayPage(HWND page, UINT message, WPARAM wParam, LPARAM) {
    // Later calls then find an empty account, and storeAway has no profile to write to.
    if (message == WM_DESTROY) g_away = {};
    return accountPageProc<openAwayPage, awayCommand>(page, message, wParam);
}

void applyPrivacyPage(HWND page) {
    GuiContext* gui = dialogGui();
    if (!gui) return;
    const std::string login = medium::selectedComboText(page, IDC_PRIVACY_ACCOUNT);
    const int mode = checkedMode(page);
    {
        OscarCore::Guard guard(gui->core);
        AccountProfile* profile = profileOf(*gui, guard, login);
        if (!profile) return;
        // With no radio checked the mode is 0, and the stored mode stays as it is and is the one
        // sent below.
        if (mode) profile->privacyMode = mode;
    }
    // sendModeOf takes the guard itself, so the block above ends first and the stored mode is read
    // back from the profile.
    sendModeOf(*gui, login);
}

void applyAwayPage(HWND page) {
    GuiContext* gui = dialogGui();
    // The result is not needed: storeAway has already shown its refusals and stored every value it
    // accepted.
    if (gui) storeAway(*gui, page, false);
}

}  // namespace dialogs
}  // namespace oscar
