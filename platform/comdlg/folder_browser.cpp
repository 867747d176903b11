// The folder browser: a small dialog with the caller's title whose callback
// gets BFFM_INITIALIZED and may preselect with BFFM_SETSELECTION; answered by
// tests, cancelled (said on standard error) without an answer. The item list
// it returns holds the folder's path.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comdlg/common_dialog.h"
#include "internal/dialog.h"
#include "internal/path.h"
#include "shlobj.h"

// The item list here is just the path as text. SHBrowseForFolder creates it and
// SHGetPathFromIDList reads it back, so the two must agree on this layout.
struct _ITEMIDLIST {
    char path[1];  // NUL-terminated, allocated to its length
};

namespace platform::comdlg {
namespace {

constexpr int kTitleId = 0x3742;
constexpr int kPathId = 0x3744;

// Lives on the stack of SHBrowseForFolder for one call. An empty chosen means that nothing was
// picked, so there is no separate mark for acceptance.
struct FolderBrowser {
    BROWSEINFO* info = nullptr;
    HWND dialog = nullptr;
    bool done = false;
    std::string chosen;
    testapi::FolderBrowserRecord shown;
    FolderScript::Ticket record;
};

template <class Change>
void updateRecord(const FolderBrowser& b, Change change) {
    folderScript().update(b.record, change);
}

bool isDirectory(const std::string& path) {
    const DWORD attributes = GetFileAttributes(path.c_str());
    // The invalid value has every bit set, the directory bit among them, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void takeAnswer(FolderBrowser& b) {
    // Unlike the file dialog, a refused answer posts no new message: the loop asks again at once
    // until a folder is given, the choice is a cancel or the answers run out.
    while (!b.done) {
        std::optional<testapi::DialogChoice> next = folderScript().ask(b.shown);
        if (!next) {
            std::fprintf(stderr, "Folder browser \"%s\": no answer given, cancelled\n",
                         b.info->lpszTitle ? b.info->lpszTitle : "");
            b.done = true;
            return;
        }
        const testapi::DialogChoice choice = resolve(std::move(*next), b.dialog, nullptr);
        // The function behind a Drive answer may have pressed OK or Cancel itself, and its result
        // must not be overwritten.
        if (b.done) return;
        if (choice.kind != testapi::DialogChoice::Kind::Choose) {
            b.done = true;
            return;
        }
        // OK stays disabled on what is not a folder: the next answer is taken.
        if (isDirectory(choice.path)) {
            // The path goes to the host form and back, so what is kept is the Win32 form of the
            // folder.
            b.chosen = path::toWin32(path::toHost(choice.path));
            b.done = true;
        }
    }
}

INT_PTR CALLBACK folderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* b = reinterpret_cast<FolderBrowser*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        reinterpret_cast<FolderBrowser*>(lParam)->dialog = dialog;
        return TRUE;
    }
    if (!b) return FALSE;
    switch (message) {
    case kTakeAnswer: takeAnswer(*b); return TRUE;
    case BFFM_SETSELECTION:
        // A nonzero wParam says that lParam is a path string. The other form, an item list, is
        // ignored.
        if (wParam && lParam) {
            const std::string selection = reinterpret_cast<LPCSTR>(lParam);
            SetDlgItemText(dialog, kPathId, selection.c_str());
            updateRecord(*b, [&](testapi::FolderBrowserRecord& r) { r.selection = selection; });
        }
        return TRUE;
    // Accepted so that callbacks may send them, but they change nothing.
    case BFFM_SETSTATUSTEXT:
    case BFFM_ENABLEOK: return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) b->done = true;
        if (LOWORD(wParam) == IDOK) {
            char typed[MAX_PATH] = {};
            GetDlgItemText(dialog, kPathId, typed, sizeof typed);
            // OK on something that is not a folder leaves the dialog open.
            if (isDirectory(typed)) {
                b->chosen = typed;
                b->done = true;
            }
        }
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

}  // namespace platform::comdlg

PIDLIST_ABSOLUTE WINAPI SHBrowseForFolder(LPBROWSEINFO info) {
    using namespace platform::comdlg;
    if (!info) return nullptr;
    FolderBrowser b;
    b.info = info;
    b.shown.owner = info->hwndOwner;
    b.shown.title = info->lpszTitle ? info->lpszTitle : "";
    b.shown.flags = info->ulFlags;
    // As with the file dialog, the record is made before the window, so a failed creation still
    // shows.
    b.record = folderScript().remember(b.shown);
    const auto t = frame("Browse for Folder", 220, 70,
                         {{0x82, info->lpszTitle ? info->lpszTitle : "", kTitleId, 0, 7, 7, 206, 20},
                          {0x81, "", kPathId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 30, 206, 12},
                          {0x80, "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 106, 50, 50, 14},
                          {0x80, "Cancel", IDCANCEL, WS_TABSTOP, 163, 50, 50, 14}});
    HWND owner = info->hwndOwner ? GetAncestor(info->hwndOwner, GA_ROOT) : nullptr;
    HWND dialog = platform::dialog::create(nullptr, t, owner, folderProc, reinterpret_cast<LPARAM>(&b), true);
    if (!dialog) return nullptr;
    // The callback runs before the first answer is posted, so a selection it makes is already in
    // the record when that answer is taken.
    if (info->lpfn) info->lpfn(dialog, BFFM_INITIALIZED, 0, info->lParam);
    PostMessage(dialog, kTakeAnswer, 0, 0);
    platform::dialog::runModal(dialog, owner, [&] { return b.done; });
    // This must come after the modal loop, when chosen holds its final value.
    updateRecord(b, [&](testapi::FolderBrowserRecord& r) { r.accepted = !b.chosen.empty(); });
    if (b.chosen.empty()) return nullptr;
    if (info->pszDisplayName) {
        // The display name is the last part of the path, "work" for "C:\docs\work". The caller's
        // buffer is taken to hold MAX_PATH characters, so longer names are cut.
        const size_t slash = b.chosen.find_last_of('\\');
        const std::string name = slash == std::string::npos ? b.chosen : b.chosen.substr(slash + 1);
        const size_t length = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(info->pszDisplayName, name.data(), length);
        info->pszDisplayName[length] = '\0';
    }
    // The caller owns the list and releases it with ILFree or CoTaskMemFree. Both use free, so the
    // memory has to come from malloc.
    auto* list = static_cast<ITEMIDLIST*>(std::malloc(b.chosen.size() + 1));
    if (!list) return nullptr;
    std::memcpy(list->path, b.chosen.c_str(), b.chosen.size() + 1);
    return list;
}

BOOL WINAPI SHGetPathFromIDList(PCIDLIST_ABSOLUTE list, LPSTR path) {
    if (!list || !path) return FALSE;
    const size_t length = std::strlen(list->path);
    // A path that does not fit with its NUL is refused, not cut: 259 characters pass and 260 fail.
    // The caller's buffer must therefore hold MAX_PATH characters.
    if (length >= MAX_PATH) return FALSE;
    std::memcpy(path, list->path, length + 1);
    return TRUE;
}

// A null list is allowed, since free ignores null.
void WINAPI ILFree(PIDLIST_ABSOLUTE list) { std::free(list); }

void WINAPI CoTaskMemFree(LPVOID memory) { std::free(memory); }

