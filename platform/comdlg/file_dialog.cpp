// The open and save file dialogs: a small dialog of a name box, a type list
// and the buttons, with the caller's child template and hook in the
// explorer style; answered by tests, and cancelled (said on standard error)
// when no answer is given.
#include <cstdio>
#include <cstring>
#include <memory>

#include "comdlg/common_dialog.h"
#include "commdlg.h"
#include "internal/dialog.h"
#include "internal/path.h"

namespace platform::comdlg {
namespace {

// Kept per thread, so a dialog on one thread does not disturb the error CommDlgExtendedError
// reports on another.
thread_local DWORD lastError = 0;

// The state of one dialog, held on the stack of runFileDialog. The dialog procedure reaches it
// through DWLP_USER, and the modal loop watches done.
struct FileDialog {
    OPENFILENAME* info = nullptr;
    bool save = false;
    HWND dialog = nullptr;
    HWND child = nullptr;
    bool done = false;
    bool accepted = false;
    DWORD error = 0;
    std::string current;  // the path last offered
    testapi::FileDialogRecord shown;
    // Ties this dialog to its entry in the script's records, so later updates reach the right one.
    FileScript::Ticket record;
};

// An empty path adds no attempt and changes only the accepted mark, which is how finish uses it.
void noteTried(FileDialog& d, const std::string& path, bool accepted) {
    fileScript().update(d.record, [&](testapi::FileDialogRecord& r) {
        if (!path.empty()) r.tried.push_back(path);
        r.accepted = accepted;
    });
}

// A filter of "Text", "*.txt", "All" and "*.*" gives four strings, descriptions at even places and
// patterns at odd ones. A null filter gives an empty list.
std::vector<std::string> filterList(LPCSTR filter) {
    std::vector<std::string> out;
    // Pairs of strings ended by an empty one; bounded so a missing end stops.
    for (const char* p = filter; p && *p && out.size() < 512; p += std::strlen(p) + 1) out.emplace_back(p);
    return out;
}

// The slash itself is dropped: "C:\docs\a.txt" gives "C:\docs". A bare name gives an empty string,
// which callers test before using the result.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && (path[0] == '\\' || path[0] == '/' || (path.size() > 1 && path[1] == ':'));
}

// The full path of a choice: relative names start in the initial directory
// (or the current one); the default extension joins a name without one.
std::string fullPath(const FileDialog& d, std::string path) {
    if (!isAbsolute(path)) {
        std::string base = d.info->lpstrInitialDir ? d.info->lpstrInitialDir : "";
        // An empty initial directory is treated like a null one.
        if (base.empty()) {
            char current[MAX_PATH] = {};
            GetCurrentDirectory(sizeof current, current);
            base = current;
        }
        // A base such as "C:\" already ends in a separator and must not get a second one.
        if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
        path = base + path;
    }
    // Only the file name is searched for a dot, so "C:\v1.2\notes" with the default extension
    // "txt" still becomes "C:\v1.2\notes.txt".
    const size_t name = path.find_last_of("\\/");
    const std::string file = name == std::string::npos ? path : path.substr(name + 1);
    if (d.info->lpstrDefExt && *d.info->lpstrDefExt && file.find('.') == std::string::npos)
        path += std::string(".") + d.info->lpstrDefExt;
    return path;
}

// True for a directory as well as for a file.
bool exists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Writes the choice into the caller's structure; false (and the needed size in
// the buffer's first word) when it does not fit.
bool store(FileDialog& d, const std::string& path) {
    OPENFILENAME& info = *d.info;
    // The extra byte is the closing NUL: a path of 10 characters needs a buffer of 11.
    if (path.size() + 1 > info.nMaxFile) {
        // The needed size takes two bytes, so a one-byte buffer is left untouched. Sizes beyond a
        // WORD are reported as 0xFFFF.
        if (info.nMaxFile >= 2) {
            const WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(info.lpstrFile, &needed, sizeof needed);
        }
        d.error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::memcpy(info.lpstrFile, path.c_str(), path.size() + 1);
    const size_t slash = path.find_last_of("\\/");
    // For "C:\docs\a.txt" the last slash is at 7, so the name starts at 8 and the extension at 10.
    info.nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
    // The search starts at the name, so a dot in a directory does not count. Without one in the
    // name, the extension offset points at the closing NUL.
    const size_t dot = path.find('.', info.nFileOffset);
    const size_t lastDot = path.rfind('.');
    info.nFileExtension = static_cast<WORD>(dot == std::string::npos ? path.size() : lastDot + 1);
    if (info.lpstrFileTitle && info.nMaxFileTitle > 0) {
        const std::string title = path.substr(info.nFileOffset);
        // A title that is too long is cut to fit, keeping one byte for the NUL; unlike the full
        // path, this is not an error.
        const size_t length = std::min<size_t>(title.size(), info.nMaxFileTitle - 1);
        std::memcpy(info.lpstrFileTitle, title.data(), length);
        info.lpstrFileTitle[length] = '\0';
    }
    return true;
}

// Asks the hook whether the choice may stand; a nonzero DWLP_MSGRESULT refuses.
bool hookAccepts(FileDialog& d) {
    // Without a child window or a hook there is nobody to object.
    if (!d.child || !(d.info->Flags & OFN_ENABLEHOOK)) return true;
    OFNOTIFY notice{};
    notice.hdr.hwndFrom = d.dialog;
    notice.hdr.idFrom = 0;
    notice.hdr.code = CDN_FILEOK;
    notice.lpOFN = d.info;
    // The hook reads the choice from the caller's buffer, so store must have run before this.
    notice.pszFile = d.info->lpstrFile;
    // Cleared first, so that a refusal left from an earlier attempt does not count against this
    // one.
    SetWindowLongPtr(d.child, DWLP_MSGRESULT, 0);
    const LRESULT answer = SendMessage(d.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    // The hook may have destroyed the child while handling the notice, so the window is checked
    // before it is read.
    const LONG_PTR refusal = IsWindow(d.child) ? GetWindowLongPtr(d.child, DWLP_MSGRESULT) : 0;
    return answer == 0 && refusal == 0;
}

// Setting done lets the modal loop end. The window is not destroyed here.
void finish(FileDialog& d, bool accepted) {
    d.accepted = accepted;
    d.done = true;
    noteTried(d, {}, accepted);
}

// The choice the user made: checked as the flags ask, confirmed by the hook.
void offer(FileDialog& d, const std::string& given) {
    const std::string path = fullPath(d, given);
    // Set before the checks and the hook, so that CDM_GETFILEPATH and its relatives answer with
    // the path being judged.
    d.current = path;
    // The attempt is recorded as not accepted; finish changes that once it has passed everything.
    noteTried(d, path, false);
    const DWORD flags = d.info->Flags;
    const char* caption = d.save ? "Save As" : "Open";
    // OFN_NOVALIDATE skips the path, file and overwrite checks together, but not the buffer size
    // or the hook.
    if (!(flags & OFN_NOVALIDATE)) {
        // A file that must exist needs its directory too, so either flag leads to this check.
        if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !directoryOf(path).empty() &&
            !exists(directoryOf(path))) {
            MessageBox(d.dialog, (path + "\nPath does not exist.\nCheck the path and try again.").c_str(), caption,
                       MB_OK | MB_ICONWARNING);
            // A refused choice leaves the dialog open. The next answer is posted, not taken by a
            // direct call, so refusals do not nest and the modal loop gets to see other messages.
            PostMessage(d.dialog, kTakeAnswer, 0, 0);
            return;
        }
        if ((flags & OFN_FILEMUSTEXIST) && !exists(path)) {
            MessageBox(d.dialog, (path + "\nFile not found.\nPlease verify the correct file name was given.").c_str(),
                       caption, MB_OK | MB_ICONWARNING);
            PostMessage(d.dialog, kTakeAnswer, 0, 0);
            return;
        }
        // The question is put only when saving over an existing file; the tests before it keep the
        // message box from appearing otherwise.
        if (d.save && (flags & OFN_OVERWRITEPROMPT) && exists(path) &&
            MessageBox(d.dialog, (path + " already exists.\nDo you want to replace it?").c_str(), caption,
                       MB_YESNO | MB_ICONWARNING) != IDYES) {
            PostMessage(d.dialog, kTakeAnswer, 0, 0);
            return;
        }
    }
    // A buffer that is too small ends the dialog, since a further question could not enlarge it.
    // The error set by store goes on to the caller.
    if (!store(d, path)) {
        finish(d, false);
        return;
    }
    if (!hookAccepts(d)) {
        PostMessage(d.dialog, kTakeAnswer, 0, 0);
        return;
    }
    // The current directory moves only after every check and the hook have agreed, so a refused
    // choice does not change it.
    if (!(flags & OFN_NOCHANGEDIR) && !directoryOf(path).empty()) SetCurrentDirectory(directoryOf(path).c_str());
    finish(d, true);
}

// Takes one answer for each kTakeAnswer message. A refused path leads to another message, and
// running out of answers cancels.
void takeAnswer(FileDialog& d) {
    std::optional<testapi::DialogChoice> next = fileScript().ask(d.shown);
    if (!next) {
        std::fprintf(stderr, "File dialog \"%s\": no answer given, cancelled\n",
                     d.info->lpstrTitle ? d.info->lpstrTitle : (d.save ? "Save As" : "Open"));
        finish(d, false);
        return;
    }
    const testapi::DialogChoice choice = resolve(std::move(*next), d.dialog, d.child);
    if (d.done) return;  // the driver ended the dialog itself
    // After resolve only Choose and Cancel are left, so anything else here is a cancel.
    if (choice.kind != testapi::DialogChoice::Kind::Choose) {
        finish(d, false);
        return;
    }
    // Filter indexes count from 1; a choice of 0 keeps the caller's own.
    if (choice.filterIndex > 0) d.info->nFilterIndex = static_cast<DWORD>(choice.filterIndex);
    // The name box shows the path as if it had been typed, so code that reads the control sees the
    // same choice.
    SetDlgItemText(d.dialog, edt1, choice.path.c_str());
    offer(d, choice.path);
}

INT_PTR CALLBACK fileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        d = reinterpret_cast<FileDialog*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        d->dialog = dialog;
        return TRUE;
    }
    // Messages that arrive before WM_INITDIALOG has stored the pointer have no state to work on.
    if (!d) return FALSE;
    // A dialog procedure returns only whether it handled a message; the value meant for the sender
    // travels in DWLP_MSGRESULT.
    auto answer = [dialog](LRESULT value) {
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, value);
        return TRUE;
    };
    // Copies what fits but answers with the full size needed, NUL included. Asked for "a.txt" with
    // a buffer of 4, it writes "a.t" and answers 6, so a caller can ask for the size first.
    auto copyOut = [&](const std::string& text) {
        auto* buffer = reinterpret_cast<char*>(lParam);
        const int size = static_cast<int>(wParam);
        if (buffer && size > 0) {
            const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
            std::memcpy(buffer, text.data(), length);
            buffer[length] = '\0';
        }
        return answer(static_cast<LRESULT>(text.size() + 1));
    };
    switch (message) {
    case kTakeAnswer: takeAnswer(*d); return TRUE;
    case WM_COMMAND:
        // A pressed button and a scripted answer both go through offer, so the same checks hold
        // for each.
        if (LOWORD(wParam) == IDOK) {
            char typed[MAX_PATH * 4] = {};
            GetDlgItemText(dialog, edt1, typed, sizeof typed);
            offer(*d, typed);
        } else if (LOWORD(wParam) == IDCANCEL) {
            finish(*d, false);
        }
        return TRUE;
    case CDM_GETFILEPATH: return copyOut(d->current);
    case CDM_GETFOLDERPATH: return copyOut(directoryOf(d->current));
    case CDM_GETSPEC: {
        const size_t slash = d->current.find_last_of("\\/");
        return copyOut(slash == std::string::npos ? d->current : d->current.substr(slash + 1));
    }
    case CDM_SETCONTROLTEXT: SetDlgItemText(dialog, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case CDM_HIDECONTROL: ShowWindow(GetDlgItem(dialog, static_cast<int>(wParam)), SW_HIDE); return TRUE;
    default: return FALSE;
    }
}

// TRUE for WM_INITDIALOG leaves the first focus to the dialog manager; everything else gets the
// default handling.
INT_PTR CALLBACK plainChildProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The caller's child template (from its module) or, for a hook alone, an empty child.
std::optional<dialog::DialogTemplate> childTemplate(const OPENFILENAME& info, DWORD& error) {
    if (info.Flags & OFN_ENABLETEMPLATE) {
        HRSRC found = FindResource(info.hInstance, info.lpTemplateName, RT_DIALOG);
        if (!found) {
            error = CDERR_FINDRESFAILURE;
            return std::nullopt;
        }
        const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(info.hInstance, found)));
        auto parsed = data ? dialog::parseTemplate({data, SizeofResource(info.hInstance, found)}) : std::nullopt;
        // A resource that cannot be loaded and one that cannot be parsed give the same error.
        if (!parsed) error = CDERR_LOADRESFAILURE;
        return parsed;
    }
    // The hook needs a window to receive its notices, even when the caller supplies no controls.
    dialog::DialogTemplate empty;
    empty.style = WS_CHILD | DS_CONTROL;
    return empty;
}

BOOL runFileDialog(OPENFILENAME* info, bool save) {
    // Cleared at the start, so that after a plain cancel CommDlgExtendedError gives 0 and not the
    // error of an earlier call.
    lastError = 0;
    if (!info || info->lStructSize < OPENFILENAME_SIZE_VERSION_400) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // lpstrFile carries the first name in and the choice out, so the dialog cannot work without
    // it.
    if (!info->lpstrFile || info->nMaxFile == 0) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialog d;
    d.info = info;
    d.save = save;
    d.shown.save = save;
    d.shown.owner = info->hwndOwner;
    d.shown.title = info->lpstrTitle ? info->lpstrTitle : (save ? "Save As" : "Open");
    d.shown.flags = info->Flags;
    d.shown.filters = filterList(info->lpstrFilter);
    // The length is bounded by the buffer's size, in case the caller's text has no NUL.
    d.shown.initialFile.assign(info->lpstrFile, strnlen(info->lpstrFile, info->nMaxFile));
    // Remembered before the window exists, so a dialog that fails to open is still on record.
    d.record = fileScript().remember(d.shown);
    const std::string caption = info->lpstrTitle ? info->lpstrTitle : (save ? "Save As" : "Open");
    const auto t = frame(caption, 260, 62,
                         {{0x82, "File &name:", stc3, 0, 7, 8, 50, 10},
                          {0x81, "", edt1, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 6, 130, 12},
                          {0x82, "Files of &type:", stc2, 0, 7, 26, 50, 10},
                          {0x85, "", cmb1, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 60, 24, 130, 80},
                          {0x80, save ? "&Save" : "&Open", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 200, 6, 50, 14},
                          {0x80, "Cancel", IDCANCEL, WS_TABSTOP, 200, 24, 50, 14}});
    // The owner is raised to its top-level window, as a child window cannot own a dialog.
    HWND owner = info->hwndOwner ? GetAncestor(info->hwndOwner, GA_ROOT) : nullptr;
    HWND dialog = dialog::create(nullptr, t, owner, fileDialogProc, reinterpret_cast<LPARAM>(&d), true);
    if (!dialog) {
        lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    SetDlgItemText(dialog, edt1, std::string(info->lpstrFile, strnlen(info->lpstrFile, info->nMaxFile)).c_str());
    const std::vector<std::string> filters = filterList(info->lpstrFilter);
    // Steps over pairs and shows only the descriptions: four strings add entries 0 and 2. A last
    // description without a pattern is left out.
    for (size_t i = 0; i + 1 < filters.size(); i += 2)
        SendDlgItemMessage(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filters[i].c_str()));
    // The caller's index counts from 1 and the combo box from 0; an index of 0 also selects the
    // first entry.
    SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, info->nFilterIndex ? info->nFilterIndex - 1 : 0, 0);

    if ((info->Flags & OFN_EXPLORER) && (info->Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE))) {
        DWORD error = 0;
        auto childT = childTemplate(*info, error);
        if (!childT) {
            DestroyWindow(dialog);
            lastError = error;
            return FALSE;
        }
        // WS_POPUP and WS_CHILD exclude each other, so a template written as a popup is turned
        // into a visible child without a caption.
        childT->style = (childT->style & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD | DS_CONTROL | WS_VISIBLE;
        // The hook serves as the child's own dialog procedure and gets the caller's structure with
        // WM_INITDIALOG.
        DLGPROC proc = (info->Flags & OFN_ENABLEHOOK) && info->lpfnHook
                           ? reinterpret_cast<DLGPROC>(info->lpfnHook)
                           : plainChildProc;
        d.child = dialog::create(info->hInstance, *childT, dialog, proc, reinterpret_cast<LPARAM>(info), true);
        if (!d.child) {
            DestroyWindow(dialog);
            lastError = CDERR_DIALOGFAILURE;
            return FALSE;
        }
        // The child sits below the dialog's own controls, which grows to hold it.
        RECT own{}, extra{}, outer{};
        // Measured before anything moves: the old client bottom is where the child goes.
        GetClientRect(dialog, &own);
        GetWindowRect(d.child, &extra);
        GetWindowRect(dialog, &outer);
        SetWindowPos(d.child, nullptr, 0, own.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The dialog takes the greater width and the sum of the heights: 300 by 120 with a child
        // of 350 by 80 becomes 350 by 200.
        SetWindowPos(dialog, nullptr, 0, 0, std::max(outer.right - outer.left, extra.right - extra.left),
                     outer.bottom - outer.top + (extra.bottom - extra.top), SWP_NOMOVE | SWP_NOZORDER);
        // Sent only after the child is placed and the dialog resized, so the hook finds the final
        // layout.
        if (info->Flags & OFN_ENABLEHOOK) {
            OFNOTIFY notice{};
            notice.hdr.hwndFrom = dialog;
            notice.hdr.code = CDN_INITDONE;
            notice.lpOFN = info;
            SendMessage(d.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
        }
    }
    // Posted so that the first answer is taken inside the modal loop started on the next line.
    PostMessage(dialog, kTakeAnswer, 0, 0);
    dialog::runModal(dialog, owner, [&] { return d.done; });
    // A cancel leaves this at 0, which is how the caller tells it from a buffer that was too
    // small.
    lastError = d.error;
    return d.accepted ? TRUE : FALSE;
}

}  // namespace

}  // namespace platform::comdlg

BOOL WINAPI GetOpenFileName(LPOPENFILENAME info) { return platform::comdlg::runFileDialog(info, false); }
BOOL WINAPI GetSaveFileName(LPOPENFILENAME info) { return platform::comdlg::runFileDialog(info, true); }
DWORD WINAPI CommDlgExtendedError(void) { return platform::comdlg::lastError; }

