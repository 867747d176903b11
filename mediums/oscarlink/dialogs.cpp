// Filling the dialogs the replies answer.
#include "dialogs.h"

#include <stdio.h>
#include <stdlib.h>

#include "commctrl.h"
#include "winuser.h"

namespace oscar {

namespace fill {

// Puts reply data into dialog controls and builds the running count line of a member search. Every
// filler accepts a null handle and then does nothing, so callers can pass the handle of a closed
// dialog as it is. The two count functions touch no window: they take the line's present text,
// pull its number out through countIn and return the new text, so the displayed line itself
// carries the total from one reply to the next.
void text(HWND dialog, int control, const std::string& text) {
    if (dialog) SetDlgItemText(dialog, control, text.c_str());
}

std::string read(HWND dialog, int control) {
    if (!dialog) return {};
    // GetDlgItemText writes at most 4095 characters and a terminator, so longer text comes back
    // cut.
    char buffer[4096] = {};
    GetDlgItemText(dialog, control, buffer, sizeof buffer);
    return buffer;
}

void title(HWND dialog, const std::string& text) {
    if (dialog) SetWindowText(dialog, text.c_str());
}

void show(HWND dialog) {
    if (dialog) ShowWindow(dialog, SW_SHOW);
}

void row(HWND dialog, int list, const std::vector<std::string>& cells, bool selectionMark) {
    HWND view = dialog ? GetDlgItem(dialog, list) : nullptr;
    if (!view || cells.empty()) return;
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(view);
    item.pszText = const_cast<char*>(cells[0].c_str());
    // Inserting at the item count appends, but a sorting list may place the row elsewhere, so the
    // cells below use the index the control returns.
    int index = ListView_InsertItem(view, &item);
    if (index < 0) return;
    for (size_t column = 1; column < cells.size(); ++column) {
        LVITEM cell{};
        cell.mask = LVIF_TEXT;
        cell.iItem = index;
        cell.iSubItem = static_cast<int>(column);
        cell.pszText = const_cast<char*>(cells[column].c_str());
        SendMessage(view, LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
    }
    if (selectionMark) SendMessage(view, LVM_SETSELECTIONMARK, 0, index);
}

}  // namespace fill

namespace {

// The number after "least " in a count line, or -1 when it holds none.
int countIn(const std::string& line) {
    size_t at = line.find("least ");
    if (at == std::string::npos) return -1;
    // Skips the six characters of "least ": in "At least 12 members were found." this lands on the
    // 1, and atoi stops at the blank after 12.
    const char* digits = line.c_str() + at + 6;
    if (*digits < '0' || *digits > '9') return -1;
    return atoi(digits);
}

}  // namespace

std::string aimCountLine(const std::string& current, int found) {
    int before = countIn(current);
    char line[80];
    // With 12 in the line and 5 found this gives 17; a line without a number counts as 0.
    snprintf(line, sizeof line, "At least %d members were found.", found + (before < 0 ? 0 : before));
    return line;
}

std::string icqCountLine(const std::string& current) {
    int before = countIn(current);
    // The singular line still contains "least 1", so the next reply reads 1 from it and shows 2.
    if (before < 0) return "At least 1 member was found.";
    char line[80];
    snprintf(line, sizeof line, "At least %d members were found.", before + 1);
    return line;
}

}  // namespace oscar
