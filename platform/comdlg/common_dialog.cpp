// The common dialogs' shared machinery: scripted answers and built frames.
#include "comdlg/common_dialog.h"

namespace platform::comdlg {

FileScript& fileScript() {
    static auto* script = new FileScript;  // never destroyed: dialogs may run during exit
    return *script;
}

// Never destroyed either, for the same reason as the file script.
FolderScript& folderScript() {
    static auto* script = new FolderScript;
    return *script;
}

testapi::DialogChoice resolve(testapi::DialogChoice choice, HWND dialog, HWND child) {
    if (choice.kind != testapi::DialogChoice::Kind::Drive) return choice;
    // A Drive choice without a function counts as a cancel.
    testapi::DialogChoice answer = choice.drive ? choice.drive(dialog, child) : testapi::DialogChoice::cancel();
    // The function runs once only, so an answer that keeps asking to drive cannot loop.
    return answer.kind == testapi::DialogChoice::Kind::Drive ? testapi::DialogChoice::cancel() : answer;
}

// Builds the template in memory, with sizes in dialog units. The controls keep the order of the
// list, which also sets the tab order.
dialog::DialogTemplate frame(const std::string& caption, int cx, int cy, const std::vector<FrameItem>& items) {
    dialog::DialogTemplate t;
    // DS_SETFONT says that the template carries a font, so it belongs with hasFont, the point size
    // and the face name below.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    t.caption = caption;
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "MS Shell Dlg";
    for (const FrameItem& item : items) {
        dialog::ItemTemplate control;
        // Every control is a visible child; the item's own style only adds to that.
        control.style = WS_CHILD | WS_VISIBLE | item.style;
        control.x = item.x;
        control.y = item.y;
        control.cx = item.cx;
        control.cy = item.cy;
        control.id = static_cast<DWORD>(item.id);
        control.className = item.classOrdinal;
        control.text = item.text;
        t.items.push_back(control);
    }
    return t;
}

}  // namespace platform::comdlg

namespace testapi {

void queueFileDialogAnswer(DialogChoice choice) { platform::comdlg::fileScript().queue(std::move(choice)); }
void queueFolderAnswer(DialogChoice choice) { platform::comdlg::folderScript().queue(std::move(choice)); }
std::vector<FileDialogRecord> shownFileDialogs() { return platform::comdlg::fileScript().shown(); }
std::vector<FolderBrowserRecord> shownFolderBrowsers() { return platform::comdlg::folderScript().shown(); }

// Resets both scripts together, handing each a cancel, so neither dialog kind keeps state that the
// other has dropped.
void resetCommonDialogs() {
    platform::comdlg::fileScript().reset(DialogChoice::cancel());
    platform::comdlg::folderScript().reset(DialogChoice::cancel());
}

}  // namespace testapi
