// Progress bar windows of the transfers.
#include "window/dcc_progress_bar.h"

#include <cstdint>
#include <string>

#include "model/column_table.h"
#include "window/dcc_list_window.h"

namespace peerdeck {
namespace {

// Draws one transfer's progress as a child window of the list, with the filled part taken from a
// skin icon and the rest painted in the row's background. The bar is created hidden, and the list
// then drives it through place, hide, setHighlighted and invalidate. Mouse input takes the
// opposite path: it is converted to list coordinates and handed back, so the row beneath reacts as
// if the bar were not there.
skin::WindowOptions barOptions()
{
    skin::WindowOptions options = skin::dccWindowOptions();
    options.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    options.showCommand = SW_HIDE;
    return options;
}

}  // namespace

// Keeps references to the list and the transfer, so both must outlive the bar. If the list has no
// window yet none is made here, which is why the methods called from outside test window() first.
DccProgressBar::DccProgressBar(DccListWindow& list, const DccTransfer& transfer)
    : skin::ChildWindow(barOptions()), m_list(list), m_transfer(transfer)
{
    // Made out of sight at one pixel until a row places it.
    skin::ChildWindow::moveTo(10000, 10000, 10001, 10001);
    setParent(list.window(), list.instance());
    const std::string name = std::to_string(transfer.dccId);
    // Two transfers with one id (an engine fault) would share a class name.
    if (list.window() && !create(name))
        create(name + "." + std::to_string(reinterpret_cast<uintptr_t>(this)));
}

void DccProgressBar::place(int left, int top, int width, int height)
{
    // An unchanged rectangle causes no move, and a needed move comes before showing, so the bar
    // does not appear at its old place.
    const RECT& now = rect();
    if (now.left != left || now.top != top || now.right != left + width || now.bottom != top + height)
        skin::ChildWindow::moveTo(left, top, left + width, top + height);
    if (window() && !IsWindowVisible(window()))
        ShowWindow(window(), SW_SHOW);
}

void DccProgressBar::hide()
{
    if (window() && IsWindowVisible(window()))
        ShowWindow(window(), SW_HIDE);
}

void DccProgressBar::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    invalidate();
}

void DccProgressBar::invalidate()
{
    if (window())
        InvalidateRect(window(), nullptr, FALSE);
}

LRESULT DccProgressBar::forward(UINT message, int x, int y)
{
    POINT point{skin::signedCoordinate(x), skin::signedCoordinate(y)};
    // A bar at (200, 40) in the list turns its own point (5, 3) into (205, 43).
    MapWindowPoints(window(), m_list.window(), &point, 1);
    m_list.forwardMouse(message, point.x, point.y);
    return 0;
}

LRESULT DccProgressBar::onMouseMove(int x, int y)
{
    return forward(WM_MOUSEMOVE, x, y);
}

LRESULT DccProgressBar::onLButtonDown(int x, int y)
{
    return forward(WM_LBUTTONDOWN, x, y);
}

LRESULT DccProgressBar::onLButtonUp(int x, int y)
{
    return forward(WM_LBUTTONUP, x, y);
}

void DccProgressBar::onPaint(HDC dc)
{
    RECT client;
    GetClientRect(window(), &client);
    const SIZE icon = m_list.iconSize("progress");
    // The cast drops any fraction of a pixel; the same value is the cut of the icon and the left
    // edge of the fill.
    const int shown = static_cast<int>(m_transfer.percent * kHundredth * icon.cx);
    m_list.drawIcon(dc, "progress", 0, 0, shown, kHeight);
    client.left = shown;
    const ListColours& colours = m_list.colours();
    HBRUSH rest = CreateSolidBrush(m_highlighted ? colours.selectBack : colours.normalBack);
    FillRect(dc, &client, rest);
    DeleteObject(rest);
}

}  // namespace peerdeck
