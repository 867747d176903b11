// Test answers for the common dialogs and the folder browser: a path, a
// cancel, or a function that drives the open dialog (its child template's
// controls, say) and then gives the answer. A refused choice (CDN_FILEOK
// refused by the hook, a missing file) takes the next answer; with no answer
// left the dialog cancels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace testapi {

struct DialogChoice {
    enum class Kind { Choose, Cancel, Drive };
    Kind kind = Kind::Cancel;
    std::string path;
    int filterIndex = 0;  // 1-based; 0 keeps the caller's
    // Drive: gets the dialog and its child dialog (the hook's, or null) and answers.
    std::function<DialogChoice(HWND dialog, HWND child)> drive;

    static DialogChoice choose(std::string path, int filterIndex = 0) {
        return {Kind::Choose, std::move(path), filterIndex, {}};
    }
    static DialogChoice cancel() { return {}; }
    static DialogChoice driveWith(std::function<DialogChoice(HWND, HWND)> drive) {
        return {Kind::Drive, {}, 0, std::move(drive)};
    }
};

// File dialogs (GetOpenFileName, GetSaveFileName), answered in order.
void queueFileDialogAnswer(DialogChoice choice);
struct FileDialogRecord {
    bool save = false;
    HWND owner = nullptr;
    std::string title;
    DWORD flags = 0;
    std::vector<std::string> filters;  // name, pattern, name, pattern...
    std::string initialFile;
    std::vector<std::string> tried;  // the paths offered, in order
    bool accepted = false;
};
std::vector<FileDialogRecord> shownFileDialogs();

// Folder browsers (SHBrowseForFolder), answered in order.
void queueFolderAnswer(DialogChoice choice);
struct FolderBrowserRecord {
    HWND owner = nullptr;
    std::string title;
    UINT flags = 0;
    std::string selection;  // what the callback asked for with BFFM_SETSELECTION
    bool accepted = false;
};
std::vector<FolderBrowserRecord> shownFolderBrowsers();

// Drops queued answers and records.
void resetCommonDialogs();

}  // namespace testapi
