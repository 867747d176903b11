// Adding MSN buddies from the buddy wizard.
#include "buddy_wizard_page.h"

#include "commands.h"
#include "host_pages.h"
#include "resource_ids.h"
#include "winuser.h"

namespace msn {

int32_t BuddyWizardPage::show(int32_t mode, HWND parent, const char* group, const char* buddy) {
    if (mode == 0 && !parent) {
        destroy();
        return 0;
    }
    if (mode != 1) {
        if (m_page) ShowWindow(m_page, SW_HIDE);
        return 0;
    }
    if (!m_page) {
        m_page = CreateDialogParam(m_gui.module, MAKEINTRESOURCE(IDD_BUDDY_WIZARD_PAGE), parent, &BuddyWizardPage::proc,
                                   reinterpret_cast<LPARAM>(this));
        if (!m_page) return 0;
    }
    SetDlgItemText(m_page, IDC_BUDDY_GROUP_GIVEN, group ? group : "");
    SetDlgItemText(m_page, IDC_BUDDY_BUDDY_GIVEN, buddy ? buddy : "");
    ShowWindow(m_page, SW_SHOW);
    SetFocus(GetDlgItem(m_page, IDC_BUDDY_NAME));
    return 0;
}

void BuddyWizardPage::destroy() { medium::destroyPage(m_page); }

INT_PTR CALLBACK BuddyWizardPage::proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(page, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<BuddyWizardPage*>(GetWindowLongPtr(page, DWLP_USER));
    if (!self || message != WM_COMMAND || LOWORD(wParam) != IDC_BUDDY_ADD) return FALSE;
    self->addBuddy();
    return TRUE;
}

// False when the login is a known buddy already. The entry goes to the
// buddy list, and to the forward list of every
// connected session that lacks it; a session already watching the login
// tells the buddy list it is on line. A session that is not connected gets
// the buddy at its next sign-on, when it adds every known buddy missing
// from its forward list.
bool BuddyWizardPage::add(const std::string& login) {
    MsnCore& core = m_gui.core;
    MsnCore::Guard guard(core);
    if (core.knownBuddies(guard).find(login)) return false;
    const std::string key = "1:" + login + ":" + login;
    core.outbox().newBuddyEntry(itemText(m_page, IDC_BUDDY_GROUP_GIVEN), itemText(m_page, IDC_BUDDY_BUDDY_GIVEN), key,
                                login);
    KnownBuddy* buddy = core.knownBuddies(guard).add(login, login, key);
    core.outbox().buddyItemMenu(key, core.menus().buddyRow);
    for (auto& session : core.sessions(guard)) {
        if (!isConnected(*session)) continue;
        ListEntry* entry = session->forwardList.find(login);
        if (!entry) {
            sendListChange(core, *session, true, "FL", login, login);
            session->forwardList.add(login, login);
        } else if (entry->state >= LIST_ONLINE && entry->state <= LIST_IDLE) {
            buddy->online = 1;
            core.outbox().buddyEvent(*session, *buddy, BUDDY_SIGNED_ON);
        }
    }
    return true;
}

void BuddyWizardPage::addBuddy() {
    const std::string login = itemText(m_page, IDC_BUDDY_NAME);
    // A login with a blank would split the command it goes into.
    if (!isUsableLogin(login)) {
        showBox(GetParent(m_page), "Please enter a username!", "Error");
        return;
    }
    if (!add(login)) {
        showBox(GetParent(m_page), "Buddy name already exists.", "Error");
        return;
    }
    SetDlgItemText(m_page, IDC_BUDDY_NAME, "");
}

}  // namespace msn
