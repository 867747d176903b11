// What the file dialogs and the folder browser share: the test answers,
// dialog frames built from a few fixed controls, and the modal run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "internal/dialog_template.h"
#include "testapi/comdlg.h"

namespace platform::comdlg {

enum class DialogKind { File, Folder };

// The next queued answer for this kind of dialog, or none.
std::optional<testapi::DialogChoice> nextAnswer(DialogKind kind);

// Resolves a Drive answer (running its function on the open dialog) to a
// Choose or Cancel; a Drive that answers Drive again cancels.
testapi::DialogChoice resolve(testapi::DialogChoice choice, HWND dialog, HWND child);

// A control of a built dialog, in dialog units.
struct FrameItem {
    uint16_t classOrdinal;  // 0x80 button, 0x81 edit, 0x82 static, 0x85 combo box
    std::string text;
    int id;
    DWORD style;
    int x, y, cx, cy;
};
dialog::DialogTemplate frame(const std::string& caption, int cx, int cy, const std::vector<FrameItem>& items);

// Shows the dialog over a disabled owner and serves its thread's messages
// until done holds or the dialog is gone; then destroys it.
void runModal(HWND dialog, HWND owner, const bool& done);

// Clears the file dialog and folder browser records.
void resetRecords();
void resetFileRecords();
void resetFolderRecords();

// Posted by a dialog to itself to take its next answer inside the modal loop.
constexpr UINT kTakeAnswer = WM_APP + 0x3A51;

}  // namespace platform::comdlg
