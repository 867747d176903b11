// Tooltips: the tool list, hit testing by rectangle (several tools may share
// an id), the show and pop timers, texts and painting.
#include "comctl/tooltips.h"

#include <algorithm>
#include <cstring>

namespace platform::comctl {
namespace {

// Implements the tooltip control as a small state machine driven by relayed mouse messages and two
// timers. relay() finds the tool under the mouse and starts the show timer; when that fires,
// show() obtains the text, sizes and places the window and starts the pop timer, which ends in
// pop(). m_current is the index of the tool last entered and m_phase says whether its tip is idle,
// waiting or shown. Since m_current indexes m_tools, code that removes tools must keep the two in
// step. handle() maps the window messages onto these steps.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr int kMargin = 4;
constexpr UINT kKeepText = 0x8000;  // TTF_DI_SETITEM: keep the text a callback gave

// A tool is identified by window and id together, and the pair need not be unique.
bool sameTool(const Tool& tool, HWND hwnd, UINT_PTR id) { return tool.hwnd == hwnd && tool.id == id; }

}  // namespace

// The three delays derive from the double-click time: at 500 ms a tip appears after 500 ms, stays
// for 5000 ms and follows a previous tip after 100 ms.
Tooltip::Tooltip(HWND hwnd, const CREATESTRUCT& create)
    : Control(hwnd, create),
      m_initialDelay(GetDoubleClickTime()),
      m_autopopDelay(GetDoubleClickTime() * 10),
      m_reshowDelay(GetDoubleClickTime() / 5) {}

// Returns null unless a tip is on screen. The pointer leads into m_tools and is valid only until
// the list changes.
const Tool* Tooltip::shownTool() const {
    return m_phase == Phase::Shown && m_current >= 0 ? &m_tools[static_cast<size_t>(m_current)] : nullptr;
}

// Returns the first match in the order of adding, or -1. Among tools that share window and id, the
// later ones are reached only once the earlier ones are removed.
int Tooltip::findTool(const TOOLINFO& info) const {
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (sameTool(m_tools[i], info.hwnd, info.uId)) return static_cast<int>(i);
    return -1;
}

// Finds a tool by position rather than by id. A TTF_IDISHWND tool covers its whole window and its
// rectangle is ignored. For the others the right and bottom edges are exclusive, so with tools at
// 0-30 and 30-62, x = 30 belongs to the second. Where rectangles overlap, the tool added first
// wins.
int Tooltip::toolAt(HWND hwnd, POINT point) const {
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const Tool& tool = m_tools[i];
        if (tool.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(tool.id) == hwnd) return static_cast<int>(i);
        } else if (tool.hwnd == hwnd && PtInRect(&tool.rect, point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Tooltip::storeTool(Tool& tool, const TOOLINFO& info, bool withText) {
    tool.flags = info.uFlags;
    tool.hwnd = info.hwnd;
    tool.id = info.uId;
    tool.rect = info.rect;
    // The shorter V1 structure ends before lParam, so reading it there would go past the caller's
    // data.
    if (info.cbSize > TTTOOLINFOA_V1_SIZE) tool.lParam = info.lParam;
    if (!withText) return;
    tool.instance = info.hinst;
    // lpszText carries three kinds of value: the callback marker, a resource number in place of a
    // pointer, or a real string. Only the last may be read as text.
    if (info.lpszText == LPSTR_TEXTCALLBACK) {
        tool.kind = Tool::TextKind::Callback;
    } else if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
        tool.kind = Tool::TextKind::Resource;
        tool.resourceId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText));
    } else {
        tool.kind = Tool::TextKind::Given;
        tool.text = textFrom(info.lpszText);
    }
}

// The reverse of storeTool. It fills the caller's structure and, for a text, writes into the
// buffer that lpszText already points to; a null lpszText means no text is wanted.
void Tooltip::describeTool(const Tool& tool, TOOLINFO& info) const {
    info.uFlags = tool.flags;
    info.hwnd = tool.hwnd;
    info.uId = tool.id;
    info.rect = tool.rect;
    info.hinst = tool.instance;
    if (info.cbSize > TTTOOLINFOA_V1_SIZE) info.lParam = tool.lParam;
    // TOOLINFO has no field for the buffer's size, so the caller's buffer must have room for 80
    // characters.
    if (tool.kind == Tool::TextKind::Callback) info.lpszText = LPSTR_TEXTCALLBACK;
    else if (info.lpszText && !IS_INTRESOURCE(info.lpszText)) copyText(tool.text, info.lpszText, 80);
}

// Yields the text by the tool's kind. For a callback tool it sends TTN_GETDISPINFO synchronously,
// so the owner's code runs inside this call and may change the tool list; references into m_tools
// should not be relied on afterwards.
std::string Tooltip::textOf(const Tool& tool) {
    if (tool.kind == Tool::TextKind::Given) return tool.text;
    char buffer[1024] = {};
    if (tool.kind == Tool::TextKind::Resource) {
        LoadString(tool.instance, tool.resourceId, buffer, sizeof buffer);
        return buffer;
    }
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = m_hwnd;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFO;
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    info.hinst = nullptr;
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    std::string text;
    // The owner may answer with a resource number and its module, with a pointer to its own
    // string, or by filling szText. If it sets nothing, the zeroed szText gives an empty string.
    if (info.lpszText && IS_INTRESOURCE(info.lpszText) && info.hinst) {
        LoadString(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)), buffer, sizeof buffer);
        text = buffer;
    } else if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(info.lpszText)) {
        text = info.lpszText;
    } else {
        // The length is bounded because an owner may fill szText to the end without a terminator.
        text.assign(info.szText, strnlen(info.szText, sizeof info.szText));
    }
    return text;
}

void Tooltip::relay(const MSG& message) {
    if (!m_active) return;
    // The position is in client coordinates of the window that received the message, the same
    // system as the tool rectangles.
    const POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    switch (message.message) {
    case WM_MOUSEMOVE: {
        const int tool = toolAt(message.hwnd, point);
        // Moving within one tool does not restart the delay. It also keeps a tip that was clicked
        // away or timed out from returning, as m_current still names its tool.
        if (tool == m_current) return;
        // Read before pop(), which resets the phase.
        const bool wasShown = m_phase == Phase::Shown;
        // Must come before m_current changes, because pop() sends TTN_POP to the tool that
        // m_current names.
        pop();
        KillTimer(m_hwnd, kShowTimer);
        m_current = tool;
        if (tool < 0) return;
        // Moving from one tip to the next shows it after the shorter reshow delay.
        m_phase = Phase::Waiting;
        SetTimer(m_hwnd, kShowTimer, std::max(wasShown ? m_reshowDelay : m_initialDelay, 1u), nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // A click hides the tip; it comes back once the mouse reaches another tool.
        pop();
        KillTimer(m_hwnd, kShowTimer);
        m_phase = Phase::Idle;
        return;
    default: return;
    }
}

void Tooltip::show() {
    KillTimer(m_hwnd, kShowTimer);
    if (m_current < 0 || m_current >= static_cast<int>(m_tools.size())) return;
    // Copied rather than referenced, as the owner's code can run in textOf and move the elements
    // of m_tools.
    const UINT_PTR id = m_tools[static_cast<size_t>(m_current)].id;
    const HWND owner = m_tools[static_cast<size_t>(m_current)].hwnd;
    std::string text = textOf(m_tools[static_cast<size_t>(m_current)]);
    if (m_current >= static_cast<int>(m_tools.size()) || !sameTool(m_tools[static_cast<size_t>(m_current)], owner, id))
        return;  // the callback removed the tool
    Tool& tool = m_tools[static_cast<size_t>(m_current)];
    if (tool.kind == Tool::TextKind::Callback && (tool.flags & kKeepText)) {
        tool.kind = Tool::TextKind::Given;
        tool.text = text;
    }
    if (text.empty()) {
        m_phase = Phase::Idle;  // no text, no tip
        return;
    }
    m_shownText = std::move(text);
    m_phase = Phase::Shown;
    // Measures m_shownText, so the text must be stored first. The window is made visible only
    // after it has its size and place, so it does not flash at the old ones.
    layout();
    NMHDR header{m_hwnd, id, TTN_SHOW};
    SendMessage(owner, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
    SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    invalidate();
    SetTimer(m_hwnd, kPopTimer, std::max(m_autopopDelay, 1u), nullptr);
}

// Sizes the tip to its text (wrapped at the maximum width when one is set)
// and places it below the cursor, or centred below the tool.
void Tooltip::layout() {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, fontOf(*this));
    // Without a maximum width the text stays on one line and the rectangle is simply very wide;
    // DT_CALCRECT then shrinks it to the text.
    RECT extent{0, 0, m_maxWidth > 0 ? m_maxWidth : 0x7fff, 0};
    DrawText(dc, m_shownText.c_str(), -1, &extent,
             DT_CALCRECT | DT_NOPREFIX | (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    DeleteDC(dc);
    // The margin counts fully on both sides but half above and below, plus 2 pixels: a text of 60
    // by 13 gives a tip of 68 by 19.
    const int width = extent.right - extent.left + 2 * kMargin;
    const int height = extent.bottom - extent.top + 2 * kMargin / 2 + 2;
    POINT at{};
    GetCursorPos(&at);
    at.y += 20;
    const Tool& tool = m_tools[static_cast<size_t>(m_current)];
    if ((tool.flags & TTF_CENTERTIP) && !(tool.flags & TTF_IDISHWND)) {
        // For a tool from x = 30 to 62 the middle is 46, so a tip 68 wide starts 34 pixels left of
        // it, once converted to the screen.
        POINT corner{(tool.rect.left + tool.rect.right) / 2, tool.rect.bottom};
        ClientToScreen(tool.hwnd, &corner);
        at = POINT{corner.x - width / 2, corner.y + 2};
    }
    // Keeps the tip on the screen. The inner max holds the upper bound at 0 or more, which
    // std::clamp requires, so a tip wider than the screen starts at its left edge.
    at.x = std::clamp<LONG>(at.x, 0, std::max(GetSystemMetrics(SM_CXSCREEN) - width, 0));
    at.y = std::clamp<LONG>(at.y, 0, std::max(GetSystemMetrics(SM_CYSCREEN) - height, 0));
    SetWindowPos(m_hwnd, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Hides a visible tip and tells its owner; otherwise it only stops the pop timer. The phase is
// reset before TTN_POP goes out, so a nested call from the owner's handler returns early.
// m_current is left alone, and callers that want the tool forgotten reset it themselves.
void Tooltip::pop() {
    KillTimer(m_hwnd, kPopTimer);
    if (m_phase != Phase::Shown) return;
    m_phase = Phase::Idle;
    ShowWindow(m_hwnd, SW_HIDE);
    if (m_current >= 0) {
        const Tool& tool = m_tools[static_cast<size_t>(m_current)];
        NMHDR header{m_hwnd, tool.id, TTN_POP};
        SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
    }
}

// Expects a valid index. The current tool is popped before the erase, because pop() still reads
// its window and id.
void Tooltip::removeTool(int index) {
    if (index == m_current) {
        pop();
        KillTimer(m_hwnd, kShowTimer);
        m_phase = Phase::Idle;
        m_current = -1;
    } else if (index < m_current) {
        // The elements behind the erased one move down: with tool 3 current, removing tool 1 makes
        // it tool 2.
        --m_current;
    }
    m_tools.erase(m_tools.begin() + index);
}

void Tooltip::paint() {
    PaintScope scope(*this, colorOr(m_background, COLOR_INFOBK));
    const COLORREF textColor = colorOr(m_textColor, COLOR_INFOTEXT);
    scope.frame(scope.client(), textColor);
    RECT text = scope.client();
    InflateRect(&text, -kMargin, -1);
    // Wraps under the same condition as layout(); otherwise the lines would not fit the measured
    // size.
    scope.text(text, m_shownText, textColor, m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
}

LRESULT Tooltip::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<TOOLINFO*>(lParam);
    // Only the TTM_* messages carry a TOOLINFO.
    auto validInfo = [info] { return info && info->cbSize >= TTTOOLINFOA_V1_SIZE; };
    switch (message) {
    case TTM_ADDTOOL: {
        if (!validInfo()) return FALSE;
        Tool tool;
        storeTool(tool, *info, true);
        m_tools.push_back(std::move(tool));
        return TRUE;
    }
    case TTM_DELTOOL: {
        // A bad structure is treated like an unknown tool, and the message does nothing.
        const int index = validInfo() ? findTool(*info) : -1;
        if (index >= 0) removeTool(index);
        return 0;
    }
    case TTM_NEWTOOLRECT: {
        const int index = validInfo() ? findTool(*info) : -1;
        if (index >= 0) m_tools[static_cast<size_t>(index)].rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXT:
    case TTM_SETTOOLINFO: {
        const int index = validInfo() ? findTool(*info) : -1;
        if (index < 0) return 0;
        Tool& tool = m_tools[static_cast<size_t>(index)];
        if (message == TTM_SETTOOLINFO) storeTool(tool, *info, true);
        else {
            // TTM_UPDATETIPTEXT may change the text only, so the tool's present flags, rectangle
            // and lParam are copied out and stored again with the new text.
            const TOOLINFO keep = [&] {
                TOOLINFO copy{};
                // The full size makes describeTool and storeTool carry lParam along as well.
                copy.cbSize = sizeof copy;
                describeTool(tool, copy);
                copy.lpszText = info->lpszText;
                copy.hinst = info->hinst;
                return copy;
            }();
            storeTool(tool, keep, true);
        }
        // A tip already on screen is measured and painted again, since the new text may need
        // another size.
        if (index == m_current && m_phase == Phase::Shown) {
            m_shownText = textOf(tool);
            layout();
            invalidate();
        }
        return 0;
    }
    case TTM_GETTOOLINFO: {
        const int index = validInfo() ? findTool(*info) : -1;
        if (index < 0) return FALSE;
        describeTool(m_tools[static_cast<size_t>(index)], *info);
        return TRUE;
    }
    case TTM_GETTEXT: {
        const int index = validInfo() ? findTool(*info) : -1;
        if (index < 0 || !info->lpszText) return 0;
        // wParam gives the buffer size in characters; 0 falls back to 80.
        const int size = wParam ? static_cast<int>(wParam) : 80;
        return copyText(textOf(m_tools[static_cast<size_t>(index)]), info->lpszText, size);
    }
    case TTM_HITTEST: {
        auto* hit = reinterpret_cast<TTHITTESTINFO*>(lParam);
        if (!hit) return FALSE;
        const int index = toolAt(hit->hwnd, hit->pt);
        if (index < 0) return FALSE;
        // A hit is reported even if the caller left cbSize unset; only the description is skipped
        // then.
        if (hit->ti.cbSize >= TTTOOLINFOA_V1_SIZE) describeTool(m_tools[static_cast<size_t>(index)], hit->ti);
        return TRUE;
    }
    case TTM_GETCURRENTTOOL: {
        const Tool* tool = shownTool();
        if (tool && validInfo()) describeTool(*tool, *info);
        return tool != nullptr;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(m_tools.size());
    case TTM_ACTIVATE:
        m_active = wParam != 0;
        if (!m_active) {
            pop();
            KillTimer(m_hwnd, kShowTimer);
            m_phase = Phase::Idle;
            // Forgetting the tool makes the first move after reactivation count as entering it, so
            // its tip can show again.
            m_current = -1;
        }
        return 0;
    case TTM_RELAYEVENT:
        if (lParam) relay(*reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_POP: pop(); return 0;
    case TTM_UPDATE:
        // Running show() again asks for the text anew, sends TTN_SHOW once more and restarts the
        // pop timer.
        if (m_phase == Phase::Shown) show();
        return 0;
    case TTM_SETDELAYTIME: {
        // The delay is a signed 16-bit value, so a low word of 0xFFFF becomes -1 and restores the
        // default.
        const int given = static_cast<short>(LOWORD(lParam));
        const UINT base = given < 0 ? GetDoubleClickTime() : static_cast<UINT>(given);
        switch (wParam) {
        case TTDT_AUTOMATIC:
            // The automatic setting keeps the constructor's proportions: 200 gives 200, 2000 and
            // 40 ms.
            m_initialDelay = base;
            m_autopopDelay = base * 10;
            m_reshowDelay = base / 5;
            break;
        case TTDT_INITIAL: m_initialDelay = given < 0 ? GetDoubleClickTime() : base; break;
        case TTDT_AUTOPOP: m_autopopDelay = given < 0 ? GetDoubleClickTime() * 10 : base; break;
        case TTDT_RESHOW: m_reshowDelay = given < 0 ? GetDoubleClickTime() / 5 : base; break;
        default: break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return wParam == TTDT_AUTOPOP ? m_autopopDelay : wParam == TTDT_RESHOW ? m_reshowDelay : m_initialDelay;
    case TTM_SETMAXTIPWIDTH: {
        const int old = m_maxWidth;
        m_maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH: return m_maxWidth;
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR:
        (message == TTM_SETTIPBKCOLOR ? m_background : m_textColor) = static_cast<COLORREF>(wParam);
        invalidate();
        return 0;
    case WM_TIMER:
        if (wParam == kShowTimer) show();
        else if (wParam == kPopTimer) pop();
        return 0;
    case WM_CREATE:
        // A tip takes its size from its text when it shows; until then it
        // has no pixels, whatever size its creator asked for.
        SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return Control::handle(message, wParam, lParam);
    // Lets the mouse pass through to the window below, so a tip under the cursor does not cut its
    // tool off from mouse moves.
    case WM_NCHITTEST: return HTTRANSPARENT;
    // A click must not take the activation away from the window the user works in.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    default: return Control::handle(message, wParam, lParam);
    }
}

namespace {
// Initialising this constant registers the window class, so it happens at program start, before
// main runs.
const ATOM kTooltipClass = control::registerControlClass<Tooltip>(TOOLTIPS_CLASS, CS_DBLCLKS | CS_SAVEBITS);
}

}  // namespace platform::comctl
