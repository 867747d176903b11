// The Win32 side of a tree list: window, paint buffer, timer and menus.
#include "win32_list_port.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "list_window.h"

namespace {

constexpr char kClassName[] = "Tessivar - List";
constexpr int kControlId = 5005;
// SetTimer and KillTimer must name the same id, or the scroll timer would keep running.
constexpr UINT_PTR kScrollTimer = 1000;
constexpr UINT kScrollPeriodMs = 25;

// Mouse coordinates come as unsigned 16-bit halves; large ones are negative.
int coordinate(unsigned half)
{
    // A captured mouse can be left of or above the window. Then -1 arrives as 65535 and becomes -1
    // again here, while values up to 60000 stay positive.
    return half > 60000 ? static_cast<int>(half) - 65536 : static_cast<int>(half);
}

// Drawing on a memory context; pens and brushes live for one call.
class DcCanvas : public ListCanvas {
public:
    // The context is borrowed: the canvas never releases it, so it must outlive the canvas.
    explicit DcCanvas(HDC dc) : m_dc(dc) {}
    void fill(const RECT& area, COLORREF color) override
    {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(m_dc, &area, brush);
        DeleteObject(brush);
    }
    void box(const RECT& area, COLORREF pen, COLORREF brush) override
    {
        withPenAndBrush(pen, brush, [&] { Rectangle(m_dc, area.left, area.top, area.right, area.bottom); });
    }
    void circle(const RECT& bounds, COLORREF pen, COLORREF brush) override
    {
        withPenAndBrush(pen, brush, [&] { Ellipse(m_dc, bounds.left, bounds.top, bounds.right, bounds.bottom); });
    }
    void line(POINT from, POINT to, COLORREF pen) override
    {
        HPEN linePen = CreatePen(PS_SOLID, 1, pen);
        HGDIOBJ old = SelectObject(m_dc, linePen);
        MoveToEx(m_dc, from.x, from.y, nullptr);
        LineTo(m_dc, to.x, to.y);
        // The old pen goes back first, because GDI does not delete a pen that is still selected
        // into a context.
        SelectObject(m_dc, old);
        DeleteObject(linePen);
    }
    void image(HBITMAP bitmap, const RECT& source, int x, int y, int width, int height) override
    {
        HDC imageDc = CreateCompatibleDC(m_dc);
        HGDIOBJ old = SelectObject(imageDc, bitmap);
        // Copies without scaling: only the left and top of the source are used, and width and
        // height set how much is taken.
        BitBlt(m_dc, x, y, width, height, imageDc, source.left, source.top, SRCCOPY);
        SelectObject(imageDc, old);
        DeleteDC(imageDc);
    }
    int textWidth(const std::string& text) override
    {
        // Starts at zero so that a failed measurement counts as no width.
        SIZE size{0, 0};
        GetTextExtentPoint32(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    void text(int x, int y, const std::string& text, COLORREF color) override
    {
        COLORREF old = SetTextColor(m_dc, color);
        TextOut(m_dc, x, y, text.c_str(), static_cast<int>(text.size()));
        SetTextColor(m_dc, old);
    }

private:
    // Runs the draw callable with both objects selected, then restores the old ones before
    // deleting the new, since selected objects cannot be deleted.
    template <typename Draw>
    void withPenAndBrush(COLORREF penColor, COLORREF brushColor, Draw draw)
    {
        HPEN pen = CreatePen(PS_SOLID, 1, penColor);
        HBRUSH brush = CreateSolidBrush(brushColor);
        HGDIOBJ oldPen = SelectObject(m_dc, pen);
        HGDIOBJ oldBrush = SelectObject(m_dc, brush);
        draw();
        SelectObject(m_dc, oldPen);
        SelectObject(m_dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }

    HDC m_dc;
};

}  // namespace

int Win32Menus::itemCount(HMENU menu)
{
    // GetMenuItemCount gives -1 on failure; callers see an empty menu instead.
    return std::max(GetMenuItemCount(menu), 0);
}

// Reads by position, not by id. On failure the entry is left untouched; a caption too long for the
// local buffer comes back cut.
bool Win32Menus::readItem(HMENU menu, int position, MenuEntry& entry)
{
    char text[257] = {};
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof(text) - 1;
    if (!GetMenuItemInfo(menu, position, TRUE, &info))
        return false;
    entry.separator = (info.fType & MFT_SEPARATOR) != 0;
    entry.state = info.fState;
    entry.id = info.wID;
    entry.subMenu = info.hSubMenu;
    entry.checkedMark = info.hbmpChecked;
    entry.uncheckedMark = info.hbmpUnchecked;
    entry.data = info.dwItemData;
    // The buffer means nothing for a separator, so its text is set empty.
    entry.text = entry.separator ? "" : text;
    return true;
}

bool Win32Menus::insertItem(HMENU menu, int position, const MenuEntry& entry)
{
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA;
    info.fType = entry.separator ? MFT_SEPARATOR : MFT_STRING;
    info.fState = entry.state;
    info.wID = entry.id;
    info.hSubMenu = entry.subMenu;
    info.hbmpChecked = entry.checkedMark;
    info.hbmpUnchecked = entry.uncheckedMark;
    info.dwItemData = entry.data;
    // The menu structure wants a writable character pointer, so the const entry's text is copied.
    // The copy must live until InsertMenuItem has returned; the menu then holds its own string.
    std::string text = entry.text;
    if (!entry.separator) {
        info.fMask |= MIIM_STRING;
        info.dwTypeData = text.data();
        info.cch = static_cast<UINT>(text.size());
    }
    return InsertMenuItem(menu, position, TRUE, &info) != 0;
}

void Win32Menus::deleteItem(HMENU menu, int position)
{
    // DeleteMenu also destroys a submenu the item opens, so that handle must not be used
    // afterwards.
    DeleteMenu(menu, position, MF_BYPOSITION);
}

HMENU Win32Menus::createPopup()
{
    return CreatePopupMenu();
}

void Win32Menus::destroyMenu(HMENU menu)
{
    // Destroys the submenus still attached to this menu as well.
    DestroyMenu(menu);
}

// Creates the window hidden, since WS_VISIBLE is not among the styles; show() makes it appear. If
// creation fails, m_window stays null and there is no tooltip, and the methods that need a window
// check for that.
Win32ListPort::Win32ListPort(ListWindow& list, const ListCreateRecord& record, HINSTANCE module)
    : m_list(list), m_parent(record.parent), m_font(record.font), m_rect(record.rect), m_module(module)
{
    WNDCLASS windowClass{};
    // Without this style Windows sends no double-click messages, and leftDoubleClick would not be
    // called.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &Win32ListPort::windowProc;
    windowClass.cbClsExtra = 32;
    // Window extra bytes start as zero, and the first of them hold the pointer to the port.
    // windowProc relies on both.
    windowClass.cbWndExtra = 32;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClass(&windowClass);  // fails harmlessly for every list after the first
    m_window = CreateWindowEx(0, kClassName, kClassName, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, m_rect.left,
                              m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kControlId)), module, nullptr);
    if (m_window) {
        // Messages sent while CreateWindowEx runs find a zero here and get default handling; from
        // this line on they reach handle().
        SetWindowLongPtr(m_window, 0, reinterpret_cast<LONG_PTR>(this));
        createTooltip();
    }
}

void Win32ListPort::createTooltip()
{
    InitCommonControls();
    // The tooltip has no owner window, so nothing else destroys it with the list; the destructor
    // does so itself.
    m_tooltip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, m_module, nullptr);
    if (m_tooltip)
        SetWindowPos(m_tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The tooltip control knows a tool by its window and id together, so adding, moving and removing
// must all build the structure here. The callback text makes the control ask for the text with
// TTN_GETDISPINFO, which handle() answers.
TOOLINFO Win32ListPort::toolInfo(int id)
{
    TOOLINFO tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_window;
    tool.uId = static_cast<UINT_PTR>(id);
    tool.hinst = m_module;
    tool.lpszText = LPSTR_TEXTCALLBACK;
    return tool;
}

Win32ListPort::~Win32ListPort()
{
    if (m_window) {
        // Cleared first, because DestroyWindow sends further messages to the window and these must
        // not reach a port that is being destroyed.
        SetWindowLongPtr(m_window, 0, 0);
        DestroyWindow(m_window);
    }
    if (m_tooltip)
        DestroyWindow(m_tooltip);
}

LRESULT CALLBACK Win32ListPort::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32ListPort* port = reinterpret_cast<Win32ListPort*>(GetWindowLongPtr(window, 0));
    if (!port)
        return DefWindowProc(window, message, wParam, lParam);
    return port->handle(message, wParam, lParam);
}

// Messages with a point go through the table first, the rest through the switch. What neither
// knows gets default handling.
LRESULT Win32ListPort::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Button messages that carry a point.
    static constexpr struct {
        UINT message;
        void (ListWindow::*handler)(int, int);
    } kPointMessages[] = {
        {WM_LBUTTONDOWN, &ListWindow::leftPress},   {WM_LBUTTONDBLCLK, &ListWindow::leftDoubleClick},
        {WM_RBUTTONDOWN, &ListWindow::rightPress},  {WM_RBUTTONUP, &ListWindow::rightRelease},
        {WM_MBUTTONDOWN, &ListWindow::middlePress}, {WM_MOUSEMOVE, &ListWindow::mouseMove},
    };
    // The tools do not ask the tooltip to subclass the window, so it sees mouse moves only when
    // they are relayed. This comes before the table, whose match returns at once.
    if (message == WM_MOUSEMOVE && m_tooltip) {
        MSG relayed{m_window, message, wParam, lParam, 0, {0, 0}};
        SendMessage(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    for (const auto& entry : kPointMessages) {
        if (entry.message == message) {
            (m_list.*entry.handler)(coordinate(LOWORD(lParam)), coordinate(HIWORD(lParam)));
            return 0;
        }
    }
    switch (message) {
    case WM_MBUTTONUP:
        m_list.middleRelease();
        return 0;
    case WM_MOUSEWHEEL:
        // The macro yields a signed value; turning the wheel towards the user gives a negative
        // one, -120 for a notch.
        m_list.wheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_TIMER:
        m_list.timerTick();
        return 0;
    case WM_COMMAND:
        // Choices from the menu shown by trackMenu arrive here, with the item id in the low word.
        m_list.command(wParam);
        return 0;
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TTN_GETDISPINFO) {
            // The control is given the pointer, not a copy, so the text must stay valid after this
            // returns. Null is replaced by an empty literal.
            const char* text = m_list.tooltipText();
            reinterpret_cast<NMTTDISPINFO*>(header)->lpszText = const_cast<char*>(text ? text : "");
        }
        return 0;
    }
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // A nonzero result ends cursor handling, so no other window replaces the arrow.
        return 1;
    case WM_PAINT:
        paint();
        return 0;
    // Swallowed on purpose of the table above: a quick second right press comes as a double click
    // and does not call rightPress, but its release still calls rightRelease.
    case WM_LBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return 0;
    default:
        return DefWindowProc(m_window, message, wParam, lParam);
    }
}

// Draws the whole client area into a memory bitmap and copies it over in one step, so half-drawn
// rows never show. The window class has no background brush, so nothing is erased beforehand.
// BeginPaint and EndPaint are needed even if nothing changed, as they mark the window as painted;
// otherwise WM_PAINT would keep coming.
void Win32ListPort::paint()
{
    PAINTSTRUCT paintStruct;
    HDC windowDc = BeginPaint(m_window, &paintStruct);
    RECT client;
    GetClientRect(m_window, &client);
    HDC buffer = CreateCompatibleDC(windowDc);
    // Made from the window's context: a new memory context holds a one-pixel monochrome bitmap,
    // and a bitmap compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(buffer, bitmap);
    HGDIOBJ oldFont = m_font ? SelectObject(buffer, m_font) : nullptr;
    SetBkMode(buffer, TRANSPARENT);
    DcCanvas canvas(buffer);
    m_list.paint(canvas);
    BitBlt(windowDc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
    if (oldFont)
        SelectObject(buffer, oldFont);
    // Bitmap and font are taken out before the bitmap and context are deleted. The font itself
    // belongs to the creator of the list and is not deleted here.
    SelectObject(buffer, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(buffer);
    EndPaint(m_window, &paintStruct);
}

void Win32ListPort::move(const RECT& rect)
{
    // Kept even without a window, because clientWidth() and clientHeight() then work from this
    // rectangle.
    m_rect = rect;
    if (m_window)
        MoveWindow(m_window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void Win32ListPort::show(bool visible)
{
    if (m_window)
        ShowWindow(m_window, visible ? SW_SHOW : SW_HIDE);
}

int Win32ListPort::clientWidth()
{
    RECT client{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    if (m_window)
        GetClientRect(m_window, &client);
    // A client rectangle starts at 0, so its right edge is the width.
    return client.right;
}

int Win32ListPort::clientHeight()
{
    RECT client{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    if (m_window)
        GetClientRect(m_window, &client);
    return client.bottom;
}

void Win32ListPort::repaint()
{
    // The paint comes when the thread next waits for messages, once for any
    // number of changes: a client changing many rows in a row (a buddy list
    // following its mediums' presence) pays for one paint, not one per row.
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

// Measured in the context's default font: the list font is not selected.
int Win32ListPort::measureTextHeight(const char* text)
{
    // Only the first call measures; later calls get that height whatever text they pass. -1 stands
    // for not yet measured, so a measured 0 is kept too.
    if (m_textHeight >= 0)
        return m_textHeight;
    HDC dc = GetDC(m_window);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text, static_cast<int>(strlen(text)), &size);
    ReleaseDC(m_window, dc);
    m_textHeight = size.cy;
    return m_textHeight;
}

void Win32ListPort::startScrollTimer()
{
    // Starting again with the same id replaces the running timer instead of adding a second. With
    // no callback given, ticks arrive as WM_TIMER in handle().
    if (m_window)
        SetTimer(m_window, kScrollTimer, kScrollPeriodMs, nullptr);
}

void Win32ListPort::stopScrollTimer()
{
    if (m_window)
        KillTimer(m_window, kScrollTimer);
}

// Unlike activate(), this also changes the stacking order: the parent is raised first, then the
// list above its siblings. Size and position stay as they are.
void Win32ListPort::focusAndRaise()
{
    if (!m_window)
        return;
    SetFocus(m_window);
    SetActiveWindow(m_window);
    SetWindowPos(m_parent, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Win32ListPort::activate()
{
    if (!m_window)
        return;
    SetActiveWindow(m_window);
    SetFocus(m_window);
}

void Win32ListPort::captureMouse(bool captured)
{
    if (!m_window)
        return;
    // While captured, moves outside the window still arrive, which autoscroll needs and which
    // brings the negative values coordinate() handles.
    if (captured)
        SetCapture(m_window);
    else
        ReleaseCapture();
}

POINT Win32ListPort::cursorInClient()
{
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    // Without a window the point stays in screen coordinates.
    if (m_window)
        ScreenToClient(m_window, &cursor);
    return cursor;
}

// Without a tooltip control tools are only the list's own bookkeeping.
bool Win32ListPort::addTool(int id)
{
    if (!m_tooltip)
        return true;
    TOOLINFO tool = toolInfo(id);
    // The new tool has an empty rectangle until setToolRect gives it one. False means the tooltip
    // refused the tool.
    return SendMessage(m_tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

void Win32ListPort::removeTool(int id)
{
    if (!m_tooltip)
        return;
    // The remembered rectangle must go with the tool. If the id were added again at the same
    // place, setToolRect would otherwise find it unchanged and never send it.
    m_toolRects.erase(id);
    TOOLINFO tool = toolInfo(id);
    SendMessage(m_tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32ListPort::setToolRect(int id, const RECT& rect)
{
    if (!m_tooltip)
        return;
    // A rectangle is sent when the id is new or its place has changed. After a scroll by 4 pixels
    // a row moves from 0..20 to -4..16 and is sent; a repeated call with the same values stops
    // here.
    auto [known, added] = m_toolRects.try_emplace(id, rect);
    if (!added && EqualRect(&known->second, &rect))
        return;
    known->second = rect;
    TOOLINFO tool = toolInfo(id);
    tool.rect = rect;
    SendMessage(m_tooltip, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32ListPort::reportToolError()
{
    MessageBox(m_window, "Error adding tooltip", "hi", MB_OK);
}

HMENU Win32ListPort::loadScrollMenu()
{
    // Each call loads a fresh menu that is attached to no window, so the caller has to destroy it.
    return LoadMenu(m_module, MAKEINTRESOURCE(101));
}

void Win32ListPort::trackMenu(HMENU popup, POINT clientPoint)
{
    if (!m_window)
        return;
    // TrackPopupMenu expects screen coordinates. It is not asked to return the choice, so the
    // chosen id comes to the window as WM_COMMAND.
    ClientToScreen(m_window, &clientPoint);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, clientPoint.x, clientPoint.y, 0, m_window, nullptr);
}
