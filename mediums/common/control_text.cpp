// Control texts read into strings of their own length.
#include "control_text.h"

#include "winuser.h"

namespace medium {

// Reads control texts into buffers sized for text and terminator, then trims them to the length
// reported. controlText has room for limit + 1 bytes because GetDlgItemText counts the terminator.
std::string controlText(HWND dialog, int control, int limit) {
    std::string text(static_cast<size_t>(limit) + 1, '\0');
    int length = GetDlgItemText(dialog, control, text.data(), limit + 1);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

namespace {

// Combo and list boxes differ only in their message numbers and the value for no selection, passed
// as none.
std::string selectedText(HWND dialog, int control, UINT getSelection, UINT getLength, UINT getText, LRESULT none) {
    HWND box = GetDlgItem(dialog, control);
    LRESULT selected = SendMessage(box, getSelection, 0, 0);
    if (selected == none) return std::string();
    LRESULT length = SendMessage(box, getLength, static_cast<WPARAM>(selected), 0);
    // This covers an error as well as an empty entry.
    if (length <= 0) return std::string();
    // An entry "abc" needs 4 bytes here and is trimmed to 3 below.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(box, getText, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

std::string selectedComboText(HWND dialog, int control) {
    return selectedText(dialog, control, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_ERR);
}

std::string selectedListText(HWND dialog, int control) {
    return selectedText(dialog, control, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT, LB_ERR);
}

}  // namespace medium
