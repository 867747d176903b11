// What the file dialogs and the folder browser share: their scripted test
// answers with the records of what was shown, and dialog frames built from a
// few fixed controls.
#pragma once

#include <string>
#include <vector>

#include "internal/dialog_template.h"
#include "internal/scripted_modal.h"
#include "testapi/comdlg.h"

namespace platform::comdlg {

using FileScript = ScriptedModal<testapi::FileDialogRecord, testapi::DialogChoice>;
using FolderScript = ScriptedModal<testapi::FolderBrowserRecord, testapi::DialogChoice>;
FileScript& fileScript();
FolderScript& folderScript();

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

// Posted by a dialog to itself to take its next answer inside the modal loop.
constexpr UINT kTakeAnswer = WM_APP + 0x3A51;

}  // namespace platform::comdlg
