// The connection wizard: an introduction where the user chooses chat
// mediums, then one page per chosen medium in the manager's order. A medium
// page may refuse to be left (its showConnectionWizard(0) answers nonzero);
// Finish tells the chosen mediums to go ahead and the others to forget
// their pages.
#include <algorithm>

#include <windows.h>

#include "connection_manager.h"
#include "dialog_helpers.h"
#include "resource_ids.h"

namespace {

// The introduction's controls, hidden while a medium page shows.
constexpr int kIntroductionControls[] = {
    IDC_WIZARD_AVAILABLE,   IDC_WIZARD_CHOSEN,     IDC_WIZARD_AVAILABLE_TITLE, IDC_WIZARD_CHOSEN_TITLE,
    IDC_WIZARD_INTRO_TEXT,  IDC_WIZARD_INTRO_MORE, IDC_WIZARD_INTRO_GROUP,     IDC_WIZARD_MEDIUMS_GROUP,
    IDC_WIZARD_CHOOSE,      IDC_WIZARD_UNCHOOSE,
};

// Drives the wizard through m_state: page 0 is the introduction, and page k shows the medium at
// chosen[k - 1]. onNext fixes the chosen list when it leaves the introduction, and the later steps
// work from that list rather than from the list boxes. With chosen {0, 2}, page 1 shows medium 0
// and page 2 medium 2.
class WizardDialog {
public:
    WizardDialog(std::vector<ComponentRecord*>& mediums, HostServices& services, WizardState& state)
        : m_mediums(mediums), m_services(services), m_state(state) {}

    void run(HWND owner, HINSTANCE instance) {
        // The state belongs to the manager and outlives the dialog, so each run has to start again
        // from page 0 with nothing chosen.
        m_state = WizardState{};
        runModalDialog(instance, IDD_CONNECTION_WIZARD, owner, *this);
    }

    void onInit(HWND dialog) {
        m_dialog = dialog;
        // All mediums start out chosen; the user moves away those not wanted.
        HWND chosen = item(IDC_WIZARD_CHOSEN);
        for (size_t i = 0; i < m_mediums.size(); ++i) {
            LRESULT entry =
                SendMessage(chosen, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_mediums[i]->mediumName().c_str()));
            // The position in m_mediums travels with the entry, since its place in the list box
            // says nothing reliable once entries are moved.
            SendMessage(chosen, LB_SETITEMDATA, entry, static_cast<LPARAM>(i));
        }
        centreOnWorkArea(m_dialog);
    }

    void onCommand(int id, int) {
        switch (id) {
        case IDC_WIZARD_CHOOSE: move(IDC_WIZARD_AVAILABLE, IDC_WIZARD_CHOSEN); break;
        case IDC_WIZARD_UNCHOOSE: move(IDC_WIZARD_CHOSEN, IDC_WIZARD_AVAILABLE); break;
        case IDC_WIZARD_NEXT: onNext(); break;
        case IDC_WIZARD_BACK: onBack(); break;
        case IDOK: onFinish(); break;
        case IDCANCEL: onCancel(); break;
        default: break;
        }
    }

private:
    HWND item(int id) const { return GetDlgItem(m_dialog, id); }
    int lastPage() const { return static_cast<int>(m_state.chosen.size()); }
    // Needs a page of at least 1; on the introduction the index would be -1.
    ComponentRecord& current() const { return *m_mediums[m_state.chosen[m_state.page - 1]]; }

    // Moves the selected entry of one list to the other, selecting it there
    // and the last entry left behind.
    void move(int fromId, int toId) {
        HWND from = item(fromId), to = item(toId);
        LRESULT selected = SendMessage(from, LB_GETCURSEL, 0, 0);
        if (selected == LB_ERR) return;
        char text[256] = {};
        // LB_GETTEXT writes the text and a closing null, so at most 255 characters fit; a longer
        // entry stays where it is.
        if (SendMessage(from, LB_GETTEXTLEN, selected, 0) >= static_cast<LRESULT>(sizeof text)) return;
        SendMessage(from, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(text));
        // The text and the medium's position must both be read before the entry is deleted.
        LRESULT medium = SendMessage(from, LB_GETITEMDATA, selected, 0);
        SendMessage(from, LB_DELETESTRING, selected, 0);
        LRESULT entry = SendMessage(to, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessage(to, LB_SETITEMDATA, entry, medium);
        SendMessage(to, LB_SETCURSEL, entry, 0);
        LRESULT left = SendMessage(from, LB_GETCOUNT, 0, 0);
        if (left > 0) SendMessage(from, LB_SETCURSEL, left - 1, 0);
    }

    // The mediums of the "Chosen" list, in the manager's order.
    std::vector<int> chosenMediums() const {
        HWND chosen = item(IDC_WIZARD_CHOSEN);
        std::vector<int> mediums;
        for (LRESULT i = 0, n = SendMessage(chosen, LB_GETCOUNT, 0, 0); i < n; ++i)
            mediums.push_back(static_cast<int>(SendMessage(chosen, LB_GETITEMDATA, i, 0)));
        // Moving entries back and forth changes their order in the list box. Sorting positions
        // such as 2, 0 into 0, 2 restores the manager's order.
        std::sort(mediums.begin(), mediums.end());
        return mediums;
    }

    void showIntroduction(bool show) {
        for (int id : kIntroductionControls) ShowWindow(item(id), show ? SW_SHOW : SW_HIDE);
        // There is nothing to go back to from the introduction.
        EnableWindow(item(IDC_WIZARD_BACK), show ? FALSE : TRUE);
    }

    // Next >> or Finish, whichever the page has.
    void showLastPageButtons() {
        // With two mediums chosen, page 1 offers Next and page 2 Finish. After going back to page
        // 0 the earlier choice is still in m_state.chosen, so Next is offered there too.
        bool last = m_state.page == lastPage();
        ShowWindow(item(IDC_WIZARD_NEXT), last ? SW_HIDE : SW_SHOW);
        ShowWindow(item(IDOK), last ? SW_SHOW : SW_HIDE);
    }

    // A medium page that refuses to be left keeps the wizard where it is.
    bool currentRefusesToLeave() const { return m_state.page > 0 && current().showConnectionWizard(false, m_dialog) != 0; }

    // From the introduction it takes over the choice; from a medium page it first asks that page
    // to let go. Both ways then join to advance the page and show the new current medium.
    void onNext() {
        if (m_state.page == 0) {
            std::vector<int> chosen = chosenMediums();
            // An empty choice never leaves page 0: the wizard either closes, if the user agrees,
            // or stays open.
            if (chosen.empty()) {
                if (m_services.messageBox(m_dialog, "Close Connection Wizard without doing anything?",
                                          "No Mediums Selected", HostServices::BoxButtons::OkCancel))
                    EndDialog(m_dialog, 0);
                return;
            }
            // Called for all mediums before the first page is shown, with the answers ignored, so
            // nothing can refuse at this point.
            for (ComponentRecord* medium : m_mediums) medium->showConnectionWizard(false, m_dialog);
            m_state.chosen = chosen;
            showIntroduction(false);
        } else if (m_state.page >= lastPage() || currentRefusesToLeave()) {
            return;
        }
        // Must precede current(), which reads the medium from the page number.
        ++m_state.page;
        current().showConnectionWizard(true, m_dialog);
        showLastPageButtons();
    }

    void onBack() {
        // On page 0 the test stops before current() is reached, which has no medium there.
        if (m_state.page == 0 || currentRefusesToLeave()) return;
        // The chosen list is kept when this reaches the introduction; the next onNext() reads the
        // list box again and replaces it.
        --m_state.page;
        if (m_state.page == 0)
            showIntroduction(true);
        else
            current().showConnectionWizard(true, m_dialog);
        showLastPageButtons();
    }

    void onFinish() {
        // Page 0 is excluded separately: before the first Next nothing is chosen, so lastPage() is
        // 0 as well and the first test alone would let Finish through.
        if (m_state.page != lastPage() || m_state.page == 0 || currentRefusesToLeave()) return;
        for (size_t i = 0; i < m_mediums.size(); ++i) {
            // m_state.chosen holds positions in m_mediums, so the loop index itself is looked up.
            // With three mediums and chosen {0, 2}, 0 and 2 get connectionWizardOk and 1 gets
            // connectionWizardCancel.
            bool chosen = std::find(m_state.chosen.begin(), m_state.chosen.end(), static_cast<int>(i)) !=
                          m_state.chosen.end();
            if (chosen)
                m_mediums[i]->connectionWizardOk();
            else
                m_mediums[i]->connectionWizardCancel();
        }
        EndDialog(m_dialog, 0);
    }

    // Tells every medium, chosen or not, and asks none for leave, so a page cannot hold the wizard
    // open against Cancel.
    void onCancel() {
        for (ComponentRecord* medium : m_mediums) medium->connectionWizardCancel();
        EndDialog(m_dialog, 0);
    }

    std::vector<ComponentRecord*>& m_mediums;
    HostServices& m_services;
    WizardState& m_state;
    HWND m_dialog = nullptr;
};

}  // namespace

// The dialog object is a temporary that lasts until run() returns; m_wizard keeps the last page
// and choice until the next run resets them.
void ConnectionManager::showWizard(HWND owner, HINSTANCE instance) {
    WizardDialog(m_mediums, m_services, m_wizard).run(owner, instance);
}
