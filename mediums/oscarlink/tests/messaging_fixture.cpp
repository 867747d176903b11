// The messaging fixture.
#include "messaging_fixture.h"

#include "commctrl.h"
#include "winuser.h"

namespace oscar::testing {

// Builds a popup that is created without WS_VISIBLE and stacks the controls 22 pixels apart. Each
// child's id travels in the menu argument, which is how GetDlgItem finds it later.
FakeDialog::FakeDialog(const std::vector<int>& controls) {
    m_window = CreateWindowEx(0, "STATIC", "dialog", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    int y = 0;
    for (int id : controls) {
        const char* type = id == CTL_RESULTS_LIST ? WC_LISTVIEW : "EDIT";
        HWND control = CreateWindowEx(0, type, "", WS_CHILD | WS_VISIBLE | (id == CTL_RESULTS_LIST ? LVS_REPORT : 0),
                                      0, y, 380, 20, m_window, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                      nullptr, nullptr);
        // The columns must exist before cells can be filled, and their number must match the six
        // that rows() reads.
        if (id == CTL_RESULTS_LIST)
            for (int column = 0; column < 6; ++column) {
                LVCOLUMN header{};
                header.mask = LVCF_TEXT | LVCF_WIDTH;
                header.cx = 60;
                // LVCOLUMN takes a non-const pointer, but inserting a column only reads the text.
                header.pszText = const_cast<char*>("column");
                ListView_InsertColumn(control, column, &header);
            }
        y += 22;
    }
}

// Destroys the child controls as well. Windows lets only the creating thread do this, so a
// FakeDialog must end on the thread that made it.
FakeDialog::~FakeDialog() { DestroyWindow(m_window); }

std::string FakeDialog::text(int control) const {
    char buffer[4096] = {};
    GetDlgItemText(m_window, control, buffer, sizeof buffer);
    return buffer;
}

// Empty cells keep their separators, so a row with four filled cells reads
// "annlee|Ann|Lee|Oslo||".
std::vector<std::string> FakeDialog::rows() const {
    HWND list = GetDlgItem(m_window, CTL_RESULTS_LIST);
    std::vector<std::string> out;
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
        std::string cells;
        for (int column = 0; column < 6; ++column) {
            char buffer[256] = {};
            LVITEM item{};
            item.iSubItem = column;
            item.pszText = buffer;
            item.cchTextMax = sizeof buffer;
            // The row goes in the message's first parameter and the column in iSubItem. Text past
            // 255 characters is cut.
            SendMessage(list, LVM_GETITEMTEXT, row, reinterpret_cast<LPARAM>(&item));
            cells += (column ? "|" : "") + std::string(buffer);
        }
        out.push_back(cells);
    }
    return out;
}

// The list view answers -1 when no row has the mark.
int FakeDialog::selectionMark() const {
    return static_cast<int>(SendMessage(GetDlgItem(m_window, CTL_RESULTS_LIST), LVM_GETSELECTIONMARK, 0, 0));
}

// The base set-up must come first, since the buddies are added to m_core. One buddy is known for
// each medium.
void MessagingFixture::SetUp() {
    CoreFixture::SetUp();
    m_core->addKnownBuddy(OscarCore::Guard(*m_core), "pal", "Pal", "1:pal:Pal", MEDIUM_AIM);
    m_core->addKnownBuddy(OscarCore::Guard(*m_core), "1001", "Friend", "1:1001:Friend", MEDIUM_ICQ);
}

// No login exchange takes place: the BOS connection is added and marked ready by hand. A second
// call replaces m_session, m_bos and m_bosPeer, so they refer to the latest session.
Session& MessagingFixture::signOn(const char* login) {
    Session& session = makeSession(login);
    Connection& bos = addConnection(session, KIND_BOS, m_bosPeer);
    bos.ready = 1;
    m_session = &session;
    m_bos = &bos;
    return session;
}

}  // namespace oscar::testing
