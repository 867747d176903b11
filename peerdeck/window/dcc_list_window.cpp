// The DCC list's creation, layout, row map, scroll bar, timers and icons.
#include "window/dcc_list_window.h"

#include <algorithm>

#include "geometry/skin_geometry.h"
#include "model/column_table.h"
#include "resource_ids.h"
#include "window/dcc_progress_bar.h"

namespace peerdeck {
namespace {

constexpr char kRowFontFile[] = "tahoma.ttf";
// Only the height of this text is used, as the row height.
constexpr char kMeasuredText[] = "abcdefghijklmnopqrstuvwxyz||HH";
constexpr UINT kRepaintPeriodMs = 200;
constexpr UINT kAutoScrollPeriodMs = 50;
// Pixels from the client's right edge to the bar's left edge, before m_percentShift is taken off
// as well.
constexpr int kBarFromRight = 74;

skin::WindowOptions listOptions()
{
    skin::WindowOptions options = skin::dccWindowOptions();
    // Without CS_DBLCLKS Windows sends no double-click messages to the window. WS_CLIPCHILDREN
    // below keeps the list's painting off the progress bars.
    options.classStyle = CS_DBLCLKS;
    options.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return options;
}

}  // namespace

DccListWindow::DccListWindow(const EngineLink& engine) : skin::ChildWindow(listOptions()), m_engine(engine)
{
    // The node and its categories exist from the start, so that an early
    // event has somewhere to go.
    m_nodes.add(std::make_unique<DccMediumNode>());
    // Zero fonts added means failure; the result is kept so that the destructor removes the font
    // only if it was added here.
    m_fontAdded = AddFontResource(kRowFontFile) > 0;
}

DccListWindow::~DccListWindow()
{
    // The bars are children of the window: release them while it exists.
    while (m_nodes.count() > 0)
        m_nodes.removeByPointer(m_nodes.get(0));
    if (m_contextMenu)
        DestroyMenu(m_contextMenu);
    if (m_columnsMenu)
        DestroyMenu(m_columnsMenu);
    if (m_rowFont)
        DeleteObject(m_rowFont);
    if (m_fontAdded)
        RemoveFontResource(kRowFontFile);
}

// Meant to run once, after moveTo has given the rectangle. The row height and the percentage shift
// are measured before the visible rows are counted and the map is built, because both steps depend
// on them.
void DccListWindow::createList()
{
    m_rowFont = CreateFont(12, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "Tahoma");
    m_contextMenu = LoadMenu(instance(), MAKEINTRESOURCE(IDM_LIST_CONTEXT));
    m_columnsMenu = LoadMenu(instance(), MAKEINTRESOURCE(IDM_SHOW_COLUMNS));
    create(kClassName);
    layoutColumns(node(), clientWidth());
    if (HDC dc = GetDC(window())) {
        HGDIOBJ old = SelectObject(dc, m_rowFont);
        SIZE size{};
        // When measuring fails the row height keeps its default of 15. A height of zero is refused
        // too, since the client height is divided by it.
        if (GetTextExtentPoint32(dc, kMeasuredText, static_cast<int>(sizeof kMeasuredText - 1), &size) && size.cy > 0)
            m_rowHeight = size.cy;
        // The percentage starts where the bar ends; when "100" is wider than
        // the room left after it, bar and percentage move left together so
        // that the last digit is not lost at the list's edge.
        SIZE hundred{};
        // If the bar left 20 pixels of room and "100" were 24 wide, the shift would be 4; with
        // enough room it is 0, never negative.
        if (GetTextExtentPoint32(dc, "100", 3, &hundred))
            m_percentShift = std::max(0, static_cast<int>(hundred.cx) - (kBarFromRight - DccProgressBar::kWidth));
        SelectObject(dc, old);
        ReleaseDC(window(), dc);
    }
    // Whole rows only: a client of 100 pixels with rows of 15 counts 6, though onPaint also draws
    // a seventh, cut-off one if the map holds it.
    m_visibleRows = clientHeight() / m_rowHeight;
    rebuild(m_rows.firstRow);
    updateScrollBar();
    repaint();
}

// Before the window exists this only passes the rectangle on; createList does the layout later.
void DccListWindow::moveTo(int left, int top, int right, int bottom)
{
    skin::ChildWindow::moveTo(left, top, right, bottom);
    if (!window())
        return;
    m_visibleRows = clientHeight() / m_rowHeight;
    relayout();
}

// The order matters: the rows are rebuilt for the new column layout, and the scroll bar reads its
// totals from the map that rebuild() has just replaced.
void DccListWindow::relayout()
{
    layoutColumns(node(), clientWidth());
    rebuild(m_rows.firstRow);
    updateScrollBar();
    repaint();
}

void DccListWindow::recordsChanged()
{
    relayout();
}

int DccListWindow::clientWidth() const
{
    RECT client{0, 0, width(), height()};
    if (window())
        GetClientRect(window(), &client);
    return client.right - client.left;
}

int DccListWindow::clientHeight() const
{
    RECT client{0, 0, width(), height()};
    if (window())
        GetClientRect(window(), &client);
    return client.bottom - client.top;
}

// Makes a new row map starting at the wanted row and puts the progress bars where that map shows
// their transfers. The scroll bar is not touched, so callers follow up with updateScrollBar().
void DccListWindow::rebuild(int first)
{
    // All bars are hidden first, since a transfer that scrolled away is not in the new map and its
    // bar would otherwise stay on screen.
    for (const auto& transfer : node().transfers.items)
        if (transfer->bar)
            transfer->bar->hide();
    m_rows = buildRowMap(m_nodes, m_showEmptyFolders, first, m_visibleRows);
    const int barLeft = clientWidth() - kBarFromRight - m_percentShift;
    for (const RowMap::Bar& shown : m_rows.bars) {
        if (!shown.transfer->bar)
            continue;
        // The bar sits in the transfer's second row, centred in its height. For entry 2 with rows
        // of 15 and a bar 9 high, that is 3 * 15 + 3 = 48.
        const int top = (shown.entry + 1) * m_rowHeight + (m_rowHeight - DccProgressBar::kHeight) / 2;
        shown.transfer->bar->place(barLeft, top, DccProgressBar::kWidth, DccProgressBar::kHeight);
    }
    // A transfer on screen brings the window forward, as long as it is shown.
    if (!m_rows.bars.empty())
        activate();
    repaint();
}

void DccListWindow::updateScrollBar()
{
    if (!m_scrollBar)
        return;
    // The bar counts from the bottom, the list from the top. With 10 rows the range is 9; first
    // row 0 gives position 9 and first row 3 gives 6. scrolledTo() turns it back: 9 - 6 = 3.
    m_scrollBar->setRange(m_rows.totalRows - 1);
    m_scrollBar->setPos(m_rows.totalRows - m_rows.firstRow - 1);
}

void DccListWindow::repaint()
{
    // Painted once when the thread is idle, however many reports came.
    if (window())
        InvalidateRect(window(), nullptr, FALSE);
    // The bars are child windows, and with WS_CLIPCHILDREN invalidating the list does not reach
    // them.
    for (const RowMap::Bar& shown : m_rows.bars)
        if (shown.transfer->bar)
            shown.transfer->bar->invalidate();
}

void DccListWindow::activate()
{
    HWND owner = parent();
    // A hidden DCC window stays hidden and takes no focus, although rebuild() calls this whenever
    // a transfer is on screen.
    if (!window() || !owner || !IsWindowVisible(owner))
        return;
    FlashWindow(owner, FALSE);
    BringWindowToTop(owner);
    BringWindowToTop(window());
    SetActiveWindow(window());
    SetFocus(window());
}

void DccListWindow::scrollTo(int first)
{
    rebuild(first);
    updateScrollBar();
}

void DccListWindow::startAutoScroll(int step)
{
    // The first step is taken at once, so a short click scrolls one row; the timer repeats it
    // every 50 ms while the button is held.
    rebuild(m_rows.firstRow + step);
    updateScrollBar();
    m_autoScrollStep = step;
    if (window())
        SetTimer(window(), kAutoScrollTimer, kAutoScrollPeriodMs, nullptr);
}

void DccListWindow::stopAutoScroll()
{
    if (window())
        KillTimer(window(), kAutoScrollTimer);
}

void DccListWindow::startRepaintTimer()
{
    // Setting a running timer again would start its period afresh, and frequent calls could keep
    // putting off the tick.
    if (m_repaintTimerRunning || !window())
        return;
    SetTimer(window(), kRepaintTimer, kRepaintPeriodMs, nullptr);
    m_repaintTimerRunning = true;
}

LRESULT DccListWindow::onTimer(UINT_PTR timerId)
{
    if (timerId == kAutoScrollTimer) {
        rebuild(m_rows.firstRow + m_autoScrollStep);
        updateScrollBar();
    } else if (timerId == kRepaintTimer) {
        const auto& transfers = node().transfers.items;
        // The timer stops itself once no transfer is in progress, so startRepaintTimer() has to be
        // called again for a later one. The repaint below still runs on that last tick and shows
        // the final state.
        const bool moving = std::any_of(transfers.begin(), transfers.end(),
                                        [](const auto& transfer) { return inProgress(transfer->status); });
        if (!moving) {
            KillTimer(window(), kRepaintTimer);
            m_repaintTimerRunning = false;
        }
        repaint();
    }
    return 0;
}

std::unique_ptr<TransferBar> DccListWindow::makeBar(DccTransfer& transfer)
{
    return std::make_unique<DccProgressBar>(*this, transfer);
}

void DccListWindow::buttonPressed(skin::SkinButton& button)
{
    // The ids 2, 3 and 4 here and in buttonReleased are those DccManagerWindow gives to its close,
    // scroll-up and scroll-down buttons; change them together.
    if (button.id() == 3)
        startAutoScroll(-1);
    else if (button.id() == 4)
        startAutoScroll(1);
}

void DccListWindow::buttonReleased(skin::SkinButton& button, skin::ReleasePlace place)
{
    // Scrolling stops wherever the button is let go, whereas the close button acts only when
    // released inside.
    if (button.id() == 3 || button.id() == 4) {
        stopAutoScroll();
    } else if (button.id() == 2 && place == skin::ReleasePlace::Inside && parent()) {
        ShowWindow(parent(), IsWindowVisible(parent()) ? SW_HIDE : SW_SHOW);
    }
}

void DccListWindow::scrolledTo(skin::SkinScrollBar& bar, int position)
{
    // Undoes the reversal made in updateScrollBar().
    scrollTo(bar.range() - position);
}

TextMeasure DccListWindow::measure(HDC dc) const
{
    // The function keeps the DC handle and measures in whatever font is selected there, so it may
    // be used only while the DC lives and after the row font is selected.
    return [dc](std::string_view text) {
        SIZE size{};
        GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
}

SIZE DccListWindow::iconSize(const char* name) const
{
    const skin::SkinControl* icons = m_skin ? m_skin->findControl("peerdeck-icons") : nullptr;
    const skin::SkinIcon* icon = icons ? icons->findIcon(name, "normal") : nullptr;
    if (!icon || !icon->source)
        return SIZE{0, 0};
    return SIZE{icon->source->right - icon->source->left, icon->source->bottom - icon->source->top};
}

void DccListWindow::drawIcon(HDC dc, const char* name, int x, int y, int width, int height) const
{
    const skin::SkinControl* icons = m_skin ? m_skin->findControl("peerdeck-icons") : nullptr;
    const skin::SkinIcon* icon = icons ? icons->findIcon(name, "normal") : nullptr;
    if (!icon || !icon->source)
        return;
    HBITMAP bitmap = skin::bitmapHandleByName(*m_skin, *icon->source);
    if (!bitmap)
        return;
    const skin::BitmapSource& source = *icon->source;
    // A negative size means the full source size. Others can cut but not stretch: from a source 16
    // wide, a width of 13 shows 13 and a width of 40 shows 16.
    const int shownWidth = width < 0 ? source.right - source.left : std::min(width, source.right - source.left);
    const int shownHeight = height < 0 ? source.bottom - source.top : std::min(height, source.bottom - source.top);
    if (shownWidth <= 0 || shownHeight <= 0)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, shownWidth, shownHeight, memory, source.left, source.top, SRCCOPY);
    // Takes the skin's bitmap out of the DC again; it is not deleted here, as later paints look it
    // up again.
    SelectObject(memory, old);
    DeleteDC(memory);
}

}  // namespace peerdeck
