// MessageBox: a captioned dialog with the text and the buttons its type
// names, run modally over its owner (disabled meanwhile, sent messages
// served). A test script answers it once it is shown; without a script a
// person does on the desktop (Enter, Esc, Tab, mnemonics or a click), and a
// headless run writes it to standard error and takes its default button.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "internal/dialog.h"
#include "internal/display.h"
#include "internal/scripted_modal.h"
#include "internal/session.h"
#include "resource/dialog_state.h"
#include "testapi/user.h"

namespace platform::user {
void resetMessageBoxes();
}

namespace platform::dialog {
namespace {

using BoxScript = platform::ScriptedModal<testapi::MessageBoxRecord, int>;

BoxScript& script() {
    static auto* s = new BoxScript;  // never destroyed: boxes may be shown during exit
    return *s;
}

struct Button {
    int id;
    const char* text;
};

std::vector<Button> buttonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

bool has(const std::vector<Button>& buttons, int id) {
    return std::any_of(buttons.begin(), buttons.end(), [id](const Button& b) { return b.id == id; });
}

int defaultButton(UINT type) {
    const std::vector<Button> buttons = buttonsOf(type);
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index].id : buttons.front().id;
}

// What Esc and the close box answer: Cancel, or OK when OK is all there
// is; 0 when the box must be answered by one of its buttons.
int escapeAnswer(const std::vector<Button>& buttons) {
    if (has(buttons, IDCANCEL)) return IDCANCEL;
    return buttons.size() == 1 ? buttons.front().id : 0;
}

// The answer of a box the session's end (or its owner's destruction) takes
// away: the most cautious one it offers.
int dismissAnswer(const std::vector<Button>& buttons) {
    if (int escape = escapeAnswer(buttons)) return escape;
    return has(buttons, IDNO) ? IDNO : IDABORT;
}

// Private to the box's procedure: end with wParam (a test closing the box
// from another thread).
constexpr UINT kEndWith = WM_USER + 0x100;
constexpr int kTextId = 0xFFFF;

// Layout in dialog units, as message boxes have it.
constexpr int kMargin = 7, kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 4;

struct Box {
    std::string text;
    std::vector<Button> buttons;
    int defaultId;
    int escape;
};

SIZE dialogUnits(HWND box, int x, int y) {
    RECT r{0, 0, x, y};
    MapDialogRect(box, &r);
    return SIZE{r.right, r.bottom};
}

SIZE textExtent(HWND box, HFONT font, const std::string& text, int maxWidth, UINT format) {
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, maxWidth, 0};
    DrawText(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    return SIZE{r.right, r.bottom};
}

// The text (wrapped at five eighths of the work area) above a centred row
// of buttons, the box wide enough for its caption, centred on a shown owner
// or else on the work area.
void layOut(HWND box, const Box& data) {
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const auto font = reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0));
    const SIZE margin = dialogUnits(box, kMargin, kMargin);
    const SIZE button = dialogUnits(box, kButtonWidth, kButtonHeight);
    const int gap = dialogUnits(box, kButtonGap, 0).cx;
    const SIZE text = textExtent(box, font, data.text, (work.right - work.left) * 5 / 8,
                                 DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    char caption[256] = {};
    GetWindowText(box, caption, sizeof caption);
    const SIZE title = textExtent(box, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), caption, 0,
                                  DT_SINGLELINE | DT_NOPREFIX);
    const int count = static_cast<int>(data.buttons.size());
    const int row = count * button.cx + (count - 1) * gap;
    const int width = std::max({text.cx + 2, row, title.cx + GetSystemMetrics(SM_CYCAPTION) + margin.cx}) +
                      2 * margin.cx;
    const int height = margin.cy + text.cy + margin.cy + button.cy + margin.cy;

    SetWindowPos(GetDlgItem(box, kTextId), nullptr, margin.cx, margin.cy, text.cx + 2, text.cy, SWP_NOZORDER);
    int x = (width - row) / 2;
    for (const Button& b : data.buttons) {
        SetWindowPos(GetDlgItem(box, b.id), nullptr, x, height - margin.cy - button.cy, button.cx, button.cy,
                     SWP_NOZORDER);
        x += button.cx + gap;
    }
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLong(box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLong(box, GWL_EXSTYLE)));
    const SIZE size{outer.right - outer.left, outer.bottom - outer.top};
    RECT around = work;
    HWND owner = GetWindow(box, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
    const int left = std::clamp<LONG>((around.left + around.right - size.cx) / 2, work.left,
                                      std::max<LONG>(work.left, work.right - size.cx));
    const int top = std::clamp<LONG>((around.top + around.bottom - size.cy) / 2, work.top,
                                     std::max<LONG>(work.top, work.bottom - size.cy));
    SetWindowPos(box, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK boxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* data = reinterpret_cast<const Box*>(GetWindowLongPtr(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(box, DWLP_USER, lParam);
        data = reinterpret_cast<const Box*>(lParam);
        layOut(box, *data);
        SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(data->defaultId), 0);
        SetFocus(GetDlgItem(box, data->defaultId));
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDCANCEL && !has(data->buttons, IDCANCEL)) {
            if (data->escape) EndDialog(box, data->escape);
        } else if (has(data->buttons, id)) {
            EndDialog(box, id);
        }
        return TRUE;
    }
    case kEndWith:
        EndDialog(box, static_cast<INT_PTR>(wParam));
        return TRUE;
    default: return FALSE;
    }
}

DialogTemplate boxTemplate(const char* caption, UINT type, const Box& data) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_NOIDLEMSG;
    t.exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
    t.caption = caption;
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "MS Shell Dlg";
    ItemTemplate text;
    text.style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX;
    text.id = kTextId;
    text.className = uint16_t{0x82};
    text.text = data.text;
    t.items.push_back(text);
    for (size_t i = 0; i < data.buttons.size(); ++i) {
        const Button& b = data.buttons[i];
        ItemTemplate button;
        button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                       (b.id == data.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        button.id = static_cast<DWORD>(b.id);
        button.className = uint16_t{0x80};
        button.text = std::string(b.text);
        t.items.push_back(button);
    }
    return t;
}

}  // namespace
}  // namespace platform::dialog

namespace platform::user {

void resetMessageBoxes() { platform::dialog::script().reset(IDCANCEL); }

}  // namespace platform::user

using namespace platform::dialog;

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    testapi::MessageBoxRecord record{owner,
                                     text ? text : "",
                                     caption ? caption : "Error",
                                     type,
                                     platform::user::currentThreadId(),
                                     0};
    const Box data{record.text, buttonsOf(type), defaultButton(type), escapeAnswer(buttonsOf(type))};
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND box = create(nullptr, boxTemplate(record.caption.c_str(), type, data), root, boxProc,
                      reinterpret_cast<LPARAM>(&data), true);
    if (!box) return 0;
    if (type & MB_SETFOREGROUND) SetForegroundWindow(box);
    DialogState* state = stateOf(box);
    std::optional<BoxScript::OpenGuard> open;
    bool waitsForAnswer = false;  // for a person, or for the test that keeps it open
    int result = dismissAnswer(data.buttons);
    runModal(
        box, root,
        [&] {
            if (state->ended) {
                result = static_cast<int>(state->result.load());
                return true;
            }
            return waitsForAnswer && platform::session::ending();
        },
        [&] {
            const std::optional<int> answer = script().answerFor(record);
            if (answer && *answer != 0) {
                EndDialog(box, *answer);
                return;
            }
            if (!answer && !platform::display::isDesktop()) {
                std::fprintf(stderr, "[message box] %s: %s\n", record.caption.c_str(), record.text.c_str());
                EndDialog(box, data.defaultId);
                return;
            }
            waitsForAnswer = true;
            open.emplace(script().keepOpen([box](const int& answer) {
                PostMessage(box, kEndWith, static_cast<WPARAM>(answer), 0);
            }));
        });
    record.answer = result;
    script().remember(record);
    return result;
}

namespace testapi {

void queueMessageBoxAnswer(int answer) { script().queue(answer); }
void setMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler) {
    script().setHandler(std::move(handler));
}
bool closeMessageBox(int answer) { return script().close(answer); }
int openMessageBoxCount() { return script().openCount(); }
std::vector<MessageBoxRecord> shownMessageBoxes() { return script().shown(); }

}  // namespace testapi
