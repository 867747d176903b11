// The skin chooser dialog and its preview animation.
#include "skin_chooser.h"

#include <vector>

#include <windows.h>

#include "dialog_helpers.h"
#include "resource_ids.h"
#include "skin_description.h"

namespace {

// Shows a modal list of skin directories and plays the selected one's preview. fillList records
// each directory and ties its index to a list entry; onSelection uses that index to read the
// description and load the frames. From then on a one-shot style timer advances m_current and
// invalidates the preview, and paint draws whatever m_current stands for. Bitmaps belong to the
// SkinChooser and are freed by dropFrames on a new selection and by releaseAll at the end. onOk
// leaves the result in m_chosen, which chooseSkin copies out after the dialog has closed.
constexpr UINT_PTR kPreviewTimer = 1;
constexpr int kPreviewX = 240;
constexpr int kPreviewY = 90;
constexpr int kPreviewSize = 48;

// What the preview shows besides a frame index.
constexpr int kNothingShown = -1;
// Both markers are negative so that m_current can hold either one of them or a frame index from 0
// up.
constexpr int kNoDescriptionShown = -2;

class SkinChooser {
public:
    // The root must end in a backslash, because the search pattern and the directory names are
    // appended to it directly.
    SkinChooser(HINSTANCE instance, std::string skinsRoot) : m_instance(instance), m_root(std::move(skinsRoot)) {}

    static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    const std::string& chosen() const { return m_chosen; }

private:
    // Frame has no destructor and copies share the handle. The one in m_frames counts as the
    // owner, and dropFrames deletes it.
    struct Frame {
        HBITMAP bitmap = nullptr;  // null: it failed to load, bitmap 164 stands in
        int milliseconds = 0;
    };

    void init();
    void fillList();
    void onSelection();
    void onTimer();
    void paint();
    void dropFrames();
    void releaseAll();
    void onOk();
    void invalidatePreview();

    HWND m_dialog = nullptr;
    HINSTANCE m_instance;
    std::string m_root;
    std::vector<std::string> m_directories;  // each list entry's item data is its index here
    std::vector<Frame> m_frames;
    int m_current = kNothingShown;
    HBITMAP m_noDescription = nullptr;  // 165
    HBITMAP m_failedFrame = nullptr;    // 164
    std::string m_chosen;
};

INT_PTR CALLBACK SkinChooser::proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = dialogObject<SkinChooser>(dialog, message, lParam);
    if (!self) return FALSE;
    if (message == WM_INITDIALOG) {
        // Set before init, which already needs the window to reach the list.
        self->m_dialog = dialog;
        self->init();
        return TRUE;
    }
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SKIN_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
            self->onSelection();
        } else if (LOWORD(wParam) == IDOK) {
            self->onOk();
        } else if (LOWORD(wParam) == IDCANCEL) {
            self->releaseAll();
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    case WM_TIMER:
        if (wParam != kPreviewTimer) return FALSE;
        self->onTimer();
        return TRUE;
    case WM_PAINT:
        self->paint();
        return TRUE;
    case WM_DESTROY:
        // OK and Cancel have released everything by now. Doing it again is harmless, since the
        // handles were nulled and the frames cleared; this call covers a window destroyed in
        // another way.
        self->releaseAll();
        return FALSE;
    default:
        return FALSE;
    }
}

void SkinChooser::init() {
    centreOnWorkArea(m_dialog);
    fillList();
    m_noDescription = LoadBitmap(m_instance, MAKEINTRESOURCE(IDB_SKIN_NO_DESCRIPTION));
    m_failedFrame = LoadBitmap(m_instance, MAKEINTRESOURCE(IDB_SKIN_FRAME_FAILED));
}

void SkinChooser::fillList() {
    HWND list = GetDlgItem(m_dialog, IDC_SKIN_LIST);
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile((m_root + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        // Plain files are skipped, as are the "." and ".." entries that a directory search also
        // returns.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
        std::string directory = m_root + name;
        std::optional<SkinDescriptionFile> description = readSkinDescription(directory);
        // A skin whose desc.txt names nothing is listed by its directory.
        std::string shown = description && !description->name.empty() ? description->name : name;
        LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        // A failed insertion is a negative result. Skipping it before the push keeps m_directories
        // free of directories without an entry.
        if (index < 0) continue;
        // size() is the index the directory gets from the push on the next line: 0 for the first,
        // 1 for the second. Item data is used because a sorted list box may show entries in
        // another order than they were found.
        SendMessage(list, LB_SETITEMDATA, index, static_cast<LPARAM>(m_directories.size()));
        m_directories.push_back(std::move(directory));
    } while (FindNextFile(find, &found));
    FindClose(find);
}

void SkinChooser::dropFrames() {
    // The timer stops before the frames go, and m_current is reset so that paint cannot index the
    // emptied vector.
    KillTimer(m_dialog, kPreviewTimer);
    for (Frame& frame : m_frames)
        if (frame.bitmap) DeleteObject(frame.bitmap);
    m_frames.clear();
    m_current = kNothingShown;
}

void SkinChooser::releaseAll() {
    dropFrames();
    for (HBITMAP* bitmap : {&m_noDescription, &m_failedFrame}) {
        if (*bitmap) DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}

void SkinChooser::onSelection() {
    // The old preview goes first, so even a selection that leads nowhere leaves no timer or bitmap
    // of the previous skin.
    dropFrames();
    LRESULT selected = SendDlgItemMessage(m_dialog, IDC_SKIN_LIST, LB_GETCURSEL, 0, 0);
    // No selection gives -1, which the range check on the next line rejects together with a failed
    // item data query.
    LRESULT index = selected < 0 ? -1 : SendDlgItemMessage(m_dialog, IDC_SKIN_LIST, LB_GETITEMDATA, selected, 0);
    if (index < 0 || static_cast<size_t>(index) >= m_directories.size()) return;
    std::optional<SkinDescriptionFile> description = readSkinDescription(m_directories[index]);
    if (!description) {
        SetDlgItemText(m_dialog, IDC_SKIN_DESCRIPTION, "No description found.");
        m_current = kNoDescriptionShown;
        invalidatePreview();
        return;
    }
    SetDlgItemText(m_dialog, IDC_SKIN_DESCRIPTION, description->description.c_str());
    for (const SkinPreviewFrame& file : description->frames) {
        Frame frame;
        frame.milliseconds = file.milliseconds;
        // An empty path leaves the bitmap null, just like a failed load. The frame still keeps its
        // place and its time in the animation.
        if (!file.bitmapPath.empty())
            frame.bitmap = static_cast<HBITMAP>(
                LoadImage(nullptr, file.bitmapPath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        m_frames.push_back(frame);
    }
    if (!m_frames.empty()) {
        m_current = 0;
        // A single frame needs no timer and stays as a still picture.
        if (m_frames.size() > 1) SetTimer(m_dialog, kPreviewTimer, m_frames[0].milliseconds, nullptr);
    }
    invalidatePreview();
}

void SkinChooser::onTimer() {
    // The timer is stopped and set anew on each tick because every frame has its own display time.
    KillTimer(m_dialog, kPreviewTimer);
    if (m_frames.empty()) return;
    // Wraps after the last frame: with three frames the index runs 0, 1, 2, 0.
    m_current = m_current < 0 ? 0 : (m_current + 1) % static_cast<int>(m_frames.size());
    if (m_frames.size() > 1) SetTimer(m_dialog, kPreviewTimer, m_frames[m_current].milliseconds, nullptr);
    invalidatePreview();
}

void SkinChooser::invalidatePreview() {
    // Covers x 240 to 288 and y 90 to 138, the picture without its border. Erasing the background
    // clears what a larger previous frame left around a smaller one.
    RECT preview{kPreviewX, kPreviewY, kPreviewX + kPreviewSize, kPreviewY + kPreviewSize};
    InvalidateRect(m_dialog, &preview, TRUE);
}

void SkinChooser::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_dialog, &ps);
    // The border lies two pixels outside the picture, from 238 to 290 across. FrameRect draws a
    // line one pixel wide, so a gap of one pixel remains.
    RECT frame{kPreviewX - 2, kPreviewY - 2, kPreviewX + kPreviewSize + 2, kPreviewY + kPreviewSize + 2};
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    HBITMAP shown = nullptr;
    if (m_current == kNoDescriptionShown) shown = m_noDescription;
    else if (m_current >= 0 && m_current < static_cast<int>(m_frames.size()))
        shown = m_frames[m_current].bitmap ? m_frames[m_current].bitmap : m_failedFrame;
    if (shown) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, shown);
        BitBlt(dc, kPreviewX, kPreviewY, kPreviewSize, kPreviewSize, source, 0, 0, SRCCOPY);
        // The bitmap has to leave the memory DC before the DC is deleted, because dropFrames later
        // deletes the bitmap and DeleteObject needs it deselected.
        SelectObject(source, old);
        DeleteDC(source);
    }
    EndPaint(m_dialog, &ps);
}

void SkinChooser::onOk() {
    LRESULT selected = SendDlgItemMessage(m_dialog, IDC_SKIN_LIST, LB_GETCURSEL, 0, 0);
    LRESULT index = selected < 0 ? -1 : SendDlgItemMessage(m_dialog, IDC_SKIN_LIST, LB_GETITEMDATA, selected, 0);
    if (index < 0 || static_cast<size_t>(index) >= m_directories.size()) {
        MessageBox(m_dialog, "A skin must be selected in order to run Tessivar.", "Error: Please select a skin.",
                   MB_OK);
        // Without a selection the dialog stays open, so IDOK is returned only with m_chosen
        // filled.
        return;
    }
    m_chosen = m_directories[index] + "\\";
    releaseAll();
    EndDialog(m_dialog, IDOK);
}

}  // namespace

bool chooseSkin(HWND owner, HINSTANCE instance, const std::string& skinsRoot, std::string& path) {
    SkinChooser chooser(instance, skinsRoot);
    INT_PTR result = DialogBoxParam(instance, MAKEINTRESOURCE(IDD_SKIN_CHOOSER), owner, &SkinChooser::proc,
                                    reinterpret_cast<LPARAM>(&chooser));
    // Cancel and a dialog that could not be created both end here, leaving path untouched.
    if (result != IDOK) return false;
    path = chooser.chosen();
    return true;
}
