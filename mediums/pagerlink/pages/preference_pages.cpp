// The preference pages as the host shows them, and the Connect and Misc
// pages, which edit the settings table.
#include "preference_pages.h"

#include <string.h>

#include "pagerlink_resource_ids.h"
#include "winuser.h"

namespace yahoo {

namespace {

// In the order showPrefs knows them.
constexpr const char* kPageNames[] = {"Yahoo! Messenger", "Connect", "Privacy", "Away", "Misc"};
// The root page has no entry, so these run one behind the page numbers: entry 0 is page CONNECT,
// which is 1.
constexpr const char* kEntryNames[PreferencePages::kEntries] = {"Connect", "Privacy", "Away", "Misc"};

// A page without controls of its own.
class RootPage : public PreferencePage {
public:
    explicit RootPage(PageContext& context) : PreferencePage(context, IDD_PREFS_ROOT) {}
};

UINT checked(bool on) { return on ? BST_CHECKED : BST_UNCHECKED; }
bool isChecked(HWND page, int control) { return IsDlgButtonChecked(page, control) == BST_CHECKED; }

}  // namespace

// ---- The pages together -----------------------------------------------------

PreferencePages::PreferencePages(PageContext& context) {
    // Only the objects are made here, in the slots of the page enum. Their windows wait until
    // show() first asks for them.
    m_pages[ROOT] = std::make_unique<RootPage>(context);
    m_pages[CONNECT] = std::make_unique<ConnectPage>(context);
    m_pages[PRIVACY] = std::make_unique<PrivacyPage>(context);
    m_pages[AWAY] = std::make_unique<AwayPage>(context);
    m_pages[MISC] = std::make_unique<MiscPage>(context);
}

// Closes the windows while the pages are still complete objects; ~PageWindow would do so only
// after their derived parts are gone.
PreferencePages::~PreferencePages() { cancel(); }

int32_t PreferencePages::show(HWND parent, const char* name) {
    // Read before any window is shown or hidden, since the result reports the state before this
    // call.
    bool miscWasVisible = m_pages[MISC]->visible();
    if (!name) {
        for (auto& page : m_pages)
            if (page->exists()) ShowWindow(page->window(), SW_HIDE);
        return miscWasVisible ? 1 : 0;
    }
    int chosen = -1;
    // The index found in kPageNames is used as the page number, so that table must keep the order
    // of the page enum.
    for (int i = 0; i < PAGES; ++i)
        if (strcmp(name, kPageNames[i]) == 0) chosen = i;
    // Returns before anything is hidden, so an unknown name leaves the current page on screen.
    if (chosen < 0) return 1;
    PreferencePage& page = *m_pages[chosen];
    // The position is set only when the window has just been made. SWP_NOSIZE makes the two zero
    // sizes ignored, so the page keeps its template's size.
    if (!page.exists() && page.create(parent))
        SetWindowPos(page.window(), nullptr, 145, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    for (int i = 0; i < PAGES; ++i)
        if (i != chosen && m_pages[i]->exists()) ShowWindow(m_pages[i]->window(), SW_HIDE);
    if (page.exists()) ShowWindow(page.window(), SW_SHOW);
    return chosen == MISC ? (miscWasVisible ? 1 : 0) : 1;
}

void PreferencePages::ok() {
    // apply() reads the controls and so has to run before destroy(). It returns nothing, so a page
    // is closed even when its check refused the input. The root and Privacy pages inherit the
    // empty apply() and are merely closed.
    for (int i : {CONNECT, PRIVACY, AWAY, ROOT, MISC}) {
        PreferencePage& page = *m_pages[i];
        if (!page.exists()) continue;
        page.apply();
        page.destroy();
    }
}

void PreferencePages::apply() {
    // The root and Privacy pages are left out because they have nothing to apply. The pages stay
    // open.
    for (int i : {CONNECT, AWAY, MISC})
        if (m_pages[i]->exists()) m_pages[i]->apply();
}

void PreferencePages::cancel() {
    for (auto& page : m_pages) page->destroy();
}

PrefEntry* PreferencePages::entries() {
    // The host receives bare pointers into this array. A std::list does not move its elements when
    // it grows, so lists handed out earlier stay valid; a vector could relocate them.
    std::array<PrefEntry, kEntries>& nodes = m_entryLists.emplace_back();
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].name = kEntryNames[i];
        // The ends of the chain are null: "Connect" has no previous entry, and for "Misc", at
        // index 3, 3 + 1 is not below 4, so it has no next one.
        nodes[i].prev = i ? &nodes[i - 1] : nullptr;
        nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    return nodes.data();
}

// ---- Connect ----------------------------------------------------------------

ConnectPage::ConnectPage(PageContext& context) : PreferencePage(context, IDD_PREFS_CONNECT) {}

bool ConnectPage::onInit() {
    medium::PrefTable& prefs = m_context.core.settings().prefs;
    SetDlgItemText(m_window, IDC_PREFS_HOST, prefs.getPrefString(SERVER).c_str());
    SetDlgItemText(m_window, IDC_PREFS_PORT, prefs.getPrefString(PORT).c_str());
    {
        PagerCore::Guard guard(m_context.core);
        for (const medium::SavedAccount& account : m_context.core.settings().accounts)
            SendDlgItemMessage(m_window, IDC_PREFS_ACCOUNT, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(account.name.c_str()));
    }
    // Set as text, not as a selection, so the name appears even when no saved account bears it.
    SetDlgItemText(m_window, IDC_PREFS_ACCOUNT, prefs.getPrefString(AUTO_CONNECT_SN).c_str());
    CheckDlgButton(m_window, IDC_PREFS_AUTO_CONNECT, checked(prefs.getPrefInt(AUTO_CONNECT)));
    bool savePasswords = prefs.getPrefInt(SAVE_PASSWORDS) != 0;
    CheckDlgButton(m_window, IDC_PREFS_SAVE_PASSWORDS, checked(savePasswords));
    CheckDlgButton(m_window, IDC_PREFS_RECONNECT, checked(prefs.getPrefInt(AUTO_RECONNECT)));
    // An account is connected automatically only with its password saved.
    EnableWindow(GetDlgItem(m_window, IDC_PREFS_AUTO_CONNECT), savePasswords);
    EnableWindow(GetDlgItem(m_window, IDC_PREFS_ACCOUNT), savePasswords);
    return true;
}

void ConnectPage::onCommand(int control, int code) {
    if (code != BN_CLICKED) return;
    if (control == IDC_PREFS_RESET) {
        // The settings change only when the page is applied.
        SetDlgItemText(m_window, IDC_PREFS_HOST, kDefaultPagerServer);
        SetDlgItemText(m_window, IDC_PREFS_PORT, kDefaultPagerPort);
    } else if (control == IDC_PREFS_SAVE_PASSWORDS) {
        // Inverts the current state of the controls without reading the tick. This stays in step
        // with the box because onInit enabled them to match it, and each click changes both.
        BOOL enable = !IsWindowEnabled(GetDlgItem(m_window, IDC_PREFS_AUTO_CONNECT));
        EnableWindow(GetDlgItem(m_window, IDC_PREFS_AUTO_CONNECT), enable);
        EnableWindow(GetDlgItem(m_window, IDC_PREFS_ACCOUNT), enable);
    }
}

void ConnectPage::apply() {
    medium::PrefTable& prefs = m_context.core.settings().prefs;
    prefs.setPrefText(SERVER, controlText(m_window, IDC_PREFS_HOST));
    prefs.setPrefText(PORT, controlText(m_window, IDC_PREFS_PORT));
    // The name is kept even when automatic connection is off, so the page shows it again the next
    // time it is made.
    prefs.setPrefText(AUTO_CONNECT_SN, controlText(m_window, IDC_PREFS_ACCOUNT));
    bool savePasswords = isChecked(m_window, IDC_PREFS_SAVE_PASSWORDS);
    prefs.setPrefInt(SAVE_PASSWORDS, savePasswords);
    // Disabling the automatic connection box does not remove its tick, so the tick alone is not
    // enough. With passwords unsaved and the box still ticked, 0 is stored.
    prefs.setPrefInt(AUTO_CONNECT, savePasswords && isChecked(m_window, IDC_PREFS_AUTO_CONNECT));
    prefs.setPrefInt(AUTO_RECONNECT, isChecked(m_window, IDC_PREFS_RECONNECT));
}

// ---- Misc -------------------------------------------------------------------

MiscPage::MiscPage(PageContext& context) : PreferencePage(context, IDD_PREFS_MISC) {}

bool MiscPage::onInit() {
    medium::PrefTable& prefs = m_context.core.settings().prefs;
    CheckDlgButton(m_window, IDC_MISC_DETACHED, checked(prefs.getPrefInt(IM_DETACHED)));
    CheckDlgButton(m_window, IDC_MISC_BUDDY_STATUS, checked(prefs.getPrefInt(IM_BUDDY_STATUS)));
    SetDlgItemInt(m_window, IDC_MISC_IDLE_TIME, static_cast<UINT>(prefs.getPrefInt(IDLE_TIME)), FALSE);
    return true;
}

// An emptied idle time field is handed on as "15". The loop is woken last, once the new idle time
// is stored, so that it reckons its next wait with that value.
void MiscPage::apply() {
    medium::PrefTable& prefs = m_context.core.settings().prefs;
    std::string idleTime = controlText(m_window, IDC_MISC_IDLE_TIME, 32);
    // Only a positive number of minutes changes the setting.
    prefs.setPrefFromText(IDLE_TIME, idleTime.empty() ? "15" : idleTime.c_str());
    prefs.setPrefInt(IM_DETACHED, isChecked(m_window, IDC_MISC_DETACHED));
    prefs.setPrefInt(IM_BUDDY_STATUS, isChecked(m_window, IDC_MISC_BUDDY_STATUS));
    // The loop's wait reckoned with the old idle time.
    m_context.core.wakeLoop();
}

}  // namespace yahoo
