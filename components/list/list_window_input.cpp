// ListWindow: scrolling, mouse input and the context menu.
#include "list_window.h"

#include <algorithm>

namespace {

// Turns presses, wheel turns, timer ticks and menu choices into changes of the scroll state, the
// rows' expanded flags and their marks, then asks the port to repaint. Points become rows through
// locate, which walks down from the first visible top-level row. Presses and double clicks finish
// in afterInput, which settles height, scroll and tool rectangles in that order. A right-button
// release stores the point and item id before showing the popup, and command reads them back when
// the choice arrives.
enum MenuCommand : uint32_t {
    COMMAND_COLLAPSE_ALL = 1024,
    COMMAND_COLLAPSE = 1025,
    COMMAND_EXPAND = 1026,
    COMMAND_EXPAND_ALL = 1027,
    COMMAND_UP = 40001,
    COMMAND_PAGE_UP = 40002,
    COMMAND_TOP = 40003,
    COMMAND_DOWN = 40004,
    COMMAND_BOTTOM = 40005,
    COMMAND_PAGE_DOWN = 40006,
};

// The merges below pass firstId 0, so ids are copied unchanged and entries above this bound are
// left out.
constexpr uint32_t kLastMergedId = 99999;

MenuEntry menuItem(uint32_t id, const char* text)
{
    MenuEntry entry;
    entry.id = id;
    entry.text = text;
    return entry;
}

}  // namespace

// A positive direction scrolls up, zero or negative scrolls down. One step is taken at once so the
// list reacts before the first tick; the stored direction then steers timerTick.
void ListWindow::startScrolling(intptr_t direction)
{
    m_scrollDirection = direction;
    reportIfScrolled(direction > 0 ? scrollUp(m_scroll, content(), 1) : scrollDown(m_scroll, content(), 1));
    m_port->startScrollTimer();
    repaint();
}

void ListWindow::stopScrolling()
{
    m_port->stopScrollTimer();
}

void ListWindow::timerTick()
{
    reportIfScrolled(m_scrollDirection > 0 ? scrollUp(m_scroll, content(), 3) : scrollDown(m_scroll, content(), 3));
    repaint();
}

void ListWindow::scrollTo(int position)
{
    setScrollPosition(m_scroll, content(), position);
    repaint();
}

void ListWindow::activate()
{
    m_port->activate();
}

void ListWindow::wheel(int delta)
{
    int pixels = wheelPixels(delta);
    // The downward branch negates pixels because it counts on wheelPixels keeping the sign of
    // delta.
    reportIfScrolled(delta > 0 ? scrollUp(m_scroll, content(), pixels) : scrollDown(m_scroll, content(), -pixels));
    refreshToolRects();
    // A wheel turn ends autoscroll but leaves the mouse captured until middleRelease.
    m_autoscroll = false;
    repaint();
}

// With a first row 50 high and 20 hidden, 30 pixels show: y 10 becomes offset 30 inside that row,
// while y 30 falls to the next one. A y above the window or below the last row yields topIndex -1
// and a null row.
ListWindow::Located ListWindow::locate(int, int y) const
{
    Located found;
    if (y < 0)
        return found;
    int top = 0;
    // When firstVisible is negative the walk starts at row 0, and no row then counts as first, so
    // hidden is ignored.
    for (int i = std::max(m_scroll.firstVisible, 0); i < static_cast<int>(m_rows.size()); ++i) {
        bool first = i == m_scroll.firstVisible;
        int visible = m_rows[i]->totalHeight - (first ? m_scroll.hidden : 0);
        if (y < top + visible) {
            found.topIndex = i;
            found.row = m_rows[i]->rowAtOffset(y - top + (first ? m_scroll.hidden : 0), &found.levels);
            return found;
        }
        top += visible;
    }
    return found;
}

void ListWindow::clearPressSelection()
{
    // m_pressRow is a top-level index, so the whole subtree is unmarked to reach a marked child.
    // The range check covers rows removed since the press.
    if (m_pressRow >= 0 && m_pressRow < static_cast<int>(m_rows.size()))
        m_rows[m_pressRow]->forEach([](ListRow& row) { row.selectedMark = kRowUnmarked; });
}

void ListWindow::afterInput()
{
    contentChanged();
    // Correcting can move the scroll position, so it comes before the tool rectangles and the
    // repaint that depend on it.
    correct();
    refreshToolRects();
    repaint();
}

void ListWindow::press(int x, int y, bool clickAction)
{
    m_port->focusAndRaise();
    // Has to run before m_pressRow is replaced, since that index tells where the old mark is.
    clearPressSelection();
    m_pressRow = -1;
    if (y >= 0 && y < m_port->clientHeight()) {
        Located found = locate(x, y);
        m_pressRow = found.topIndex;
        if (found.row && m_options.selectOnClick)
            found.row->selectedMark = kRowMarked;
        if (found.row && clickAction) {
            ListItem* item = found.row->item;
            // With indent 16 and a row two levels deep, x 40 gives 40 - 32 = 8 and toggles the
            // group, while x 48 gives 16 and counts as a press on the item. Positions further left
            // also toggle.
            if (m_options.groupBoxes && item->isGroup && x - m_options.indent * found.levels < m_options.indent) {
                item->expanded = !item->expanded;
                remeasureFrom(found.row);
            } else {
                report(LIST_EVENT_PRESSED, reinterpret_cast<intptr_t>(item));
            }
        }
    }
    afterInput();
}

void ListWindow::leftPress(int x, int y)
{
    press(x, y, true);
}

void ListWindow::rightPress(int x, int y)
{
    press(x, y, false);
}

void ListWindow::leftDoubleClick(int x, int y)
{
    m_port->focusAndRaise();
    clearPressSelection();
    if (y >= 0 && y < m_port->clientHeight()) {
        Located found = locate(x, y);
        if (found.row)
            report(LIST_EVENT_DOUBLE_CLICK, reinterpret_cast<intptr_t>(found.row->item));
    }
    afterInput();
}

void ListWindow::middlePress(int x, int y)
{
    m_port->focusAndRaise();
    m_anchor = POINT{x, y};
    m_autoscroll = true;
    // Capture keeps moves and the release coming when the cursor leaves the window.
    m_port->captureMouse(true);
    repaint();
}

void ListWindow::middleRelease()
{
    // Done even if the wheel has already ended autoscroll, since the capture is still held then.
    m_port->captureMouse(false);
    if (m_autoscroll) {
        m_autoscroll = false;
        repaint();
    }
}

void ListWindow::mouseMove(int x, int y)
{
    if (m_autoscroll) {
        // The distance from the anchor sets the step: below it scrolls down, above it up. Hover is
        // left as it was during autoscroll.
        int step = autoscrollStep(y - m_anchor.y);
        reportIfScrolled(step >= 0 ? scrollDown(m_scroll, content(), step) : scrollUp(m_scroll, content(), -step));
        refreshToolRects();
        repaint();
        return;
    }
    int32_t oldHover = m_hoverId;
    m_hoverId = -1;
    ListRow* hovered = nullptr;
    if (y >= 0 && y < m_port->clientHeight()) {
        hovered = locate(x, y).row;
        if (hovered) {
            hovered->hoverMark = kRowMarked;
            m_hoverId = hovered->item->id;
        }
    }
    // Moving within the same row changes no mark, so it costs no repaint.
    if (m_hoverId == oldHover)
        return;
    if (ListRow* old = oldHover != -1 ? findRow(oldHover) : nullptr)
        old->hoverMark = kRowUnmarked;
    repaint();
}

void ListWindow::rightRelease(int x, int y)
{
    m_menuPoint = POINT{x, y};
    ListRow* row = y < m_port->clientHeight() ? locate(x, y).row : nullptr;
    m_menuItemId = row ? row->item->id : -1;

    if (!m_port->menus())
        return;
    // Each block goes in at position 0, so the code builds the menu from bottom to top: the item's
    // own entries are added last and appear first.
    MenuAccess& menus = *m_port->menus();
    HMENU popup = menus.createPopup();
    MenuEntry scrollPopup;
    if (menus.readItem(m_scrollMenu, 0, scrollPopup))
        mergeMenu(menus, popup, scrollPopup.subMenu, 0, 0, kLastMergedId, 0);
    menus.insertItem(popup, 0, menuItem(COMMAND_EXPAND_ALL, "E&xpand All"));
    menus.insertItem(popup, 0, menuItem(COMMAND_COLLAPSE_ALL, "Collapse &All"));
    if (row && row->item->isGroup)
        menus.insertItem(popup, 0, row->item->expanded ? menuItem(COMMAND_COLLAPSE, "C&ollapse")
                                                       : menuItem(COMMAND_EXPAND, "&Expand"));
    if (m_options.ownerMenu)
        mergeMenu(menus, popup, m_options.ownerMenu, 0, 0, kLastMergedId, MERGE_SEPARATOR);
    if (row && row->item->itemMenu)
        mergeMenu(menus, popup, row->item->itemMenu, 0, 0, kLastMergedId, MERGE_SEPARATOR);
    m_port->trackMenu(popup, m_menuPoint);
    // mergeMenu gave the popup its own copies of submenus, so destroying it leaves the source
    // menus usable.
    menus.destroyMenu(popup);
}

void ListWindow::command(WPARAM wParam)
{
    // Windows sends a menu choice with a zero high word; other notifications are ignored.
    if ((wParam >> 16) & 0xFFFF)
        return;
    uint32_t id = wParam & 0xFFFF;
    int clientHeight = m_port->clientHeight();
    switch (id) {
    case COMMAND_COLLAPSE_ALL:
    case COMMAND_EXPAND_ALL:
        // Rows above the first visible one keep their flags and heights.
        for (int i = std::max(m_scroll.firstVisible, 0); i < static_cast<int>(m_rows.size()); ++i) {
            m_rows[i]->forEach([id](ListRow& row) { row.item->expanded = id == COMMAND_EXPAND_ALL; });
            measureSubtree(m_rows[i]);
        }
        break;
    case COMMAND_COLLAPSE:
    case COMMAND_EXPAND:
        if (ListRow* row = locate(m_menuPoint.x, m_menuPoint.y).row) {
            // One toggle serves both commands because the popup offered just the one that fitted
            // the row's state.
            row->item->expanded = !row->item->expanded;
            remeasureFrom(row);
        }
        break;
    case COMMAND_UP:
        reportIfScrolled(scrollUp(m_scroll, content(), 10));
        break;
    case COMMAND_DOWN:
        reportIfScrolled(scrollDown(m_scroll, content(), 10));
        break;
    case COMMAND_PAGE_UP:
        reportIfScrolled(scrollUp(m_scroll, content(), clientHeight));
        break;
    case COMMAND_PAGE_DOWN:
        reportIfScrolled(scrollDown(m_scroll, content(), clientHeight));
        break;
    case COMMAND_TOP:
        setScrollPosition(m_scroll, content(), 0);
        report(LIST_EVENT_SCROLLED, m_scroll.position);
        break;
    case COMMAND_BOTTOM:
        // Starts from the top and moves by the full content height, relying on scrollDown to stop
        // at the end.
        m_scroll = ListScroll{};
        reportIfScrolled(scrollDown(m_scroll, content(), m_contentHeight));
        break;
    // Other ids come from the owner's or item's menu and go to the client, with a null item if the
    // row is gone.
    default: {
        ListRow* row = m_menuItemId != -1 ? findRow(m_menuItemId) : nullptr;
        report(LIST_EVENT_MENU_COMMAND, reinterpret_cast<intptr_t>(row ? row->item : nullptr), id);
        return;
    }
    }
    // This range test needs the four expand and collapse ids to stay contiguous, with these two at
    // its ends.
    if (id >= COMMAND_COLLAPSE_ALL && id <= COMMAND_EXPAND_ALL) {
        recomputeContentHeight();
        contentChanged();
        correct();
    }
    refreshToolRects();
    repaint();
}
