// The Connection Manager: one chat medium chosen from a drop-down list, its
// connection page embedded below, Connect handing over to it.
#include "connection_manager.h"

#include <string>

#include <windows.h>

#include "dialog_helpers.h"
#include "resource_ids.h"

namespace {

// State of one modal run. onInit fills the list and shows one medium's page, onSelection swaps
// pages, and onConnect and onCancel both close through finish(). Mediums are known throughout by
// their position in m_mediums.
class ManagerDialog {
public:
    ManagerDialog(std::vector<ComponentRecord*>& mediums, HostServices& services, HostContext& context)
        : m_mediums(mediums), m_services(services), m_context(context) {}

    void run(HWND owner, HINSTANCE instance) { runModalDialog(instance, IDD_CONNECTION_MANAGER, owner, *this); }

    void onCommand(int id, int code) {
        if (id == IDC_MANAGER_MEDIUM && code == CBN_SELCHANGE) onSelection();
        if (id == IDOK) onConnect();
        if (id == IDCANCEL) onCancel();
    }

    void onInit(HWND dialog) {
        m_dialog = dialog;
        CheckDlgButton(m_dialog, IDC_MANAGER_SHOW_AT_STARTUP,
                       m_context.showConnectionDialogOnStartup ? BST_CHECKED : BST_UNCHECKED);
        int focus = m_services.readProfileInt(m_context.paths.settingsFile, "Connection", "Focus", 0);
        // A stored position can be out of range when the set of mediums has changed: with two
        // mediums, a Focus of 5 becomes 0.
        if (focus < 0 || focus >= count()) focus = 0;
        for (int i = 0; i < count(); ++i) {
            int item = static_cast<int>(
                SendMessage(combo(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_mediums[i]->mediumName().c_str())));
            // The entry carries its medium's position, so selected() does not depend on where the
            // list puts the entry.
            SendMessage(combo(), CB_SETITEMDATA, item, i);
            // Setting the selection from code sends no CBN_SELCHANGE, so the first page has to be
            // shown here.
            if (i == focus) showPage(i);
        }
        // Without mediums focus is 0 and count() is 0, so nothing is selected and onConnect() will
        // ask for a choice.
        if (focus < count()) SendMessage(combo(), CB_SETCURSEL, focus, 0);
        centreOnWorkArea(m_dialog);
    }

private:
    HWND combo() const { return GetDlgItem(m_dialog, IDC_MANAGER_MEDIUM); }
    int count() const { return static_cast<int>(m_mediums.size()); }

    // The medium of the selected entry, or -1 without a selection.
    int selected() const {
        LRESULT item = SendMessage(combo(), CB_GETCURSEL, 0, 0);
        if (item == CB_ERR) return -1;
        return static_cast<int>(SendMessage(combo(), CB_GETITEMDATA, item, 0));
    }

    void showPage(int medium) {
        m_mediums[medium]->showConnectionDialog(true, m_dialog);
        SetDlgItemText(m_dialog, IDC_MANAGER_INFORMATION, m_mediums[medium]->mediumDescription().c_str());
    }

    // Without a selection chosen is -1, which matches no position, so every page is hidden.
    void onSelection() {
        int chosen = selected();
        for (int i = 0; i < count(); ++i) {
            if (i == chosen)
                showPage(i);
            else
                m_mediums[i]->showConnectionDialog(false, m_dialog);
        }
    }

    // Asks the chosen medium first. Only when it does not hold the dialog open are the others told
    // that they were not chosen, so a refused attempt leaves them untouched.
    void onConnect() {
        int chosen = selected();
        if (chosen < 0 || chosen >= count()) {
            m_services.messageBox(m_dialog, "Please select a medium from the list.", "Error.  Unknown Medium",
                                  HostServices::BoxButtons::Ok);
            return;
        }
        // Written before the medium answers, so the choice is remembered even if the dialog stays
        // open.
        m_services.writeProfileString(m_context.paths.settingsFile, "Connection", "Focus", std::to_string(chosen));
        // The medium keeps the dialog open, to have its input corrected say.
        if (m_mediums[chosen]->connectResult(true) == 1) return;
        for (int i = 0; i < count(); ++i)
            if (i != chosen) m_mediums[i]->connectResult(false);
        finish();
    }

    // No medium was chosen, so each one gets false, and the answers are ignored.
    void onCancel() {
        for (ComponentRecord* medium : m_mediums) medium->connectResult(false);
        finish();
    }

    // Shared by Connect and Cancel, so the startup box takes effect even on Cancel. The dialog's
    // result is 0 either way and does not tell the two apart.
    void finish() {
        m_context.showConnectionDialogOnStartup = IsDlgButtonChecked(m_dialog, IDC_MANAGER_SHOW_AT_STARTUP) == BST_CHECKED;
        EndDialog(m_dialog, 0);
    }

    std::vector<ComponentRecord*>& m_mediums;
    HostServices& m_services;
    HostContext& m_context;
    HWND m_dialog = nullptr;
};

}  // namespace

void ConnectionManager::showManager(HWND owner, HINSTANCE instance, HostContext& context) {
    ManagerDialog(m_mediums, m_services, context).run(owner, instance);
}
