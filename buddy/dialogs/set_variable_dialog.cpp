// The Set Variable dialog and its record.
#include "dialogs/set_variable_dialog.h"

#include <cstring>

#include "buddy_resource_ids.h"

namespace buddy {
namespace {

// The dialog's parameter: every text NUL-terminated within its field.
struct SetVariableRecord {
    // Each field holds at most 254 bytes of text and the terminating NUL.
    char title[255];
    char label[255];
    char text[255];
    unsigned char ok;
};

// Taking the array by reference keeps its size known. A text of 300 bytes is cut to 254, with the
// NUL at index 254; an empty text leaves just the NUL.
void copyInto(char (&field)[255], std::string_view text)
{
    const std::size_t length = std::min(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

INT_PTR CALLBACK setVariableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Still null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the
    // check under WM_COMMAND.
    auto* record = reinterpret_cast<SetVariableRecord*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        record = reinterpret_cast<SetVariableRecord*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        SetWindowText(dialog, record->title);
        SetDlgItemText(dialog, IDC_SET_VARIABLE_LABEL, record->label);
        record->ok = 0;
        if (record->text[0])
            SetDlgItemText(dialog, IDC_SET_VARIABLE_TEXT, record->text);
        SetFocus(GetDlgItem(dialog, IDC_SET_VARIABLE_TEXT));
        // FALSE because the focus was just set by hand; TRUE would let the dialog manager move it
        // to its own choice.
        return FALSE;
    case WM_COMMAND:
        if (!record)
            return FALSE;
        if (LOWORD(wParam) == IDOK) {
            // Reads into the field that held the starting text, cut to its size. An empty answer
            // keeps the dialog open, with ok still 0.
            GetDlgItemText(dialog, IDC_SET_VARIABLE_TEXT, record->text, sizeof record->text);
            if (!record->text[0]) {
                MessageBox(dialog, "Please enter some text or hit cancel.", "No Text Entered.", MB_OK);
                return TRUE;
            }
            record->ok = 1;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            record->ok = 0;
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

// The dialog is modal, so the record on this stack frame outlives it. The answer is judged by ok
// rather than by the dialog's return value; since the record starts zeroed, a dialog that could
// not be opened counts as Cancel.
std::optional<std::string> askForText(HINSTANCE module, HWND owner, std::string_view title, std::string_view label,
                                      std::string_view current)
{
    SetVariableRecord record{};
    copyInto(record.title, title);
    copyInto(record.label, label);
    copyInto(record.text, current);
    DialogBoxParam(module, MAKEINTRESOURCE(IDD_SET_VARIABLE), owner, setVariableProc,
                   reinterpret_cast<LPARAM>(&record));
    if (!record.ok)
        return std::nullopt;
    return std::string(record.text);
}

}  // namespace buddy
