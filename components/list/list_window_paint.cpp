// ListWindow: painting the visible rows and keeping the tooltip tools.
#include "list_window.h"

#include <algorithm>

namespace {

// Draws the list from its scroll state and keeps the tooltip rectangles in step with the same
// layout. Painting starts at the first visible top-level row and recurses through expanded
// children, each call returning the height it covered so the next row knows where to begin. The
// tool rectangles come from a separate walk that starts above the window by the hidden amount.
// Item colours fall back to the window's when they hold the marker value.
COLORREF itemColor(int32_t itemValue, COLORREF windowValue)
{
    return itemValue == kListWindowColor ? windowValue : static_cast<COLORREF>(itemValue);
}

}  // namespace

void ListWindow::paint(ListCanvas& canvas)
{
    // Stored in members so that the recursive paintRow calls share one size for the whole paint.
    m_paintWidth = m_port->clientWidth();
    m_paintHeight = m_port->clientHeight();
    const int height = m_paintHeight;
    canvas.fill(RECT{0, 0, m_paintWidth, height}, m_options.backColor);
    int first = m_scroll.firstVisible;
    if (first >= 0 && first < static_cast<int>(m_rows.size())) {
        int y = 0;
        // Only the first row can be partly scrolled off, so later ones start with no skip.
        for (int i = first; i < static_cast<int>(m_rows.size()) && y < height; ++i)
            y += paintRow(canvas, m_rows[i], 0, y, i == first ? m_scroll.hidden : 0);
    }
    // Drawn last so that the autoscroll mark lies over the rows.
    if (m_autoscroll)
        canvas.circle(RECT{m_anchor.x - 10, m_anchor.y - 10, m_anchor.x + 10, m_anchor.y + 10},
                      m_options.textColor, m_options.backColor);
}

// Paints the part of row's subtree below skip from y; returns the height painted.
int ListWindow::paintRow(ListCanvas& canvas, ListRow* row, int x, int y, int skip)
{
    const ListItem& item = *row->item;
    const int startY = y;
    const int own = row->ownHeight;
    const int clientWidth = m_paintWidth;
    // With own 20 and skip 5 at y 0, the line is drawn from -5 to 15 and y advances by 15. A skip
    // of own or more leaves the line out.
    if (skip < own) {
        const int top = y - skip;
        const RowLook look = row->look();
        // Hover wins over selection here and in the text colour below; the two tests must stay in
        // the same order.
        if (row->hovered())
            canvas.fill(RECT{0, top, clientWidth, top + own}, m_options.hoverBackColor);
        else if (row->selected())
            canvas.fill(RECT{0, top, clientWidth, top + own}, m_options.selectedBackColor);

        int left = x;
        if (m_options.groupBoxes && item.isGroup) {
            // Centres a 7 pixel box in the indent: indent 16 gives an offset of 4, and a row 20
            // high gives 6.
            int boxX = x + (m_options.indent - 7) / 2;
            int boxY = top + (own - 7) / 2;
            COLORREF pen = row->selected() ? m_options.selectedTextColor : m_options.textColor;
            COLORREF brush = row->selected() ? m_options.selectedBackColor : m_options.backColor;
            canvas.box(RECT{boxX, boxY, boxX + 7, boxY + 7}, pen, brush);
            canvas.line(POINT{boxX + 2, boxY + 3}, POINT{boxX + 5, boxY + 3}, pen);
            // The extra vertical stroke turns the minus of an open group into a plus.
            if (!item.expanded)
                canvas.line(POINT{boxX + 3, boxY + 2}, POINT{boxX + 3, boxY + 5}, pen);
            left += m_options.indent;
        }

        // Draws one icon and moves edge past it with a 2 pixel gap. From the right, edge 200 and
        // width 16 place the image at 184 and leave edge at 182. A slot without an image takes no
        // space.
        auto drawSlot = [&](const IconSlot& slot, bool fromRight, int& edge) {
            int index = slotImageIndex(slot, look);
            if (index < 0)
                return;
            const RECT& source = slot.sourceRects[index];
            int width = source.right - source.left;
            int height = std::min<int>(source.bottom - source.top, own);
            int imageX = fromRight ? edge - width : edge;
            canvas.image(slot.images[index], source, imageX, top + (own - height) / 2, width, height);
            edge = fromRight ? imageX + 2 : edge + width + 2;
        };
        for (int i = 0; i < item.leftIconCount; ++i)
            drawSlot(item.leftIcons[i], false, left);
        int right = clientWidth;
        for (int i = 0; i < item.rightIconCount; ++i)
            drawSlot(item.rightIcons[i], true, right);

        // The shortened text is kept between paints, so a change to the width, icons or text must
        // clear displayTextValid. When the icons leave no room the flag stays false and the next
        // paint tries again.
        if (!row->displayTextValid) {
            row->displayText.clear();
            if (right - left >= 0) {
                row->displayText = shortenText(item.text, right - left,
                                               [&canvas](const std::string& text) { return canvas.textWidth(text); });
                row->displayTextValid = true;
            }
        }
        COLORREF color = itemColor(item.textColor, m_options.textColor);
        if (row->hovered())
            color = itemColor(item.hoverTextColor, m_options.hoverTextColor);
        else if (row->selected())
            color = itemColor(item.selectedTextColor, m_options.selectedTextColor);
        if (!row->displayText.empty())
            canvas.text(left, top, row->displayText, color);
        y += own - skip;
    }
    if (item.expanded) {
        // What is left of skip after the row's own line falls on the children. With skip 50 and
        // own 20, 30 remain: a first child 20 high is passed over and the second is painted with
        // skip 10.
        int childSkip = std::max(skip - own, 0);
        // If part of the own line was painted, the children follow it directly and none is
        // skipped.
        bool painted = y > startY;
        for (ListRow* child : row->children) {
            if (y >= m_paintHeight)
                break;
            if (!painted && childSkip >= child->totalHeight) {
                childSkip -= child->totalHeight;
                continue;
            }
            y += paintRow(canvas, child, x + m_options.indent, y, painted ? 0 : childSkip);
            painted = true;
        }
    }
    return y - startY;
}

void ListWindow::setToolRects(ListRow* row, int top, int width, int height)
{
    // A line wholly above the window sets no rectangle, but its children are still visited because
    // they may reach into view.
    if (top + row->ownHeight > 0)
        m_port->setToolRect(row->item->id, RECT{0, top, width, top + row->ownHeight});
    if (!row->item->expanded)
        return;
    int childTop = top + row->ownHeight;
    for (ListRow* child : row->children) {
        // Later siblings lie lower still, so the walk can stop.
        if (childTop >= height)
            break;
        if (childTop + child->totalHeight > 0)
            setToolRects(child, childTop, width, height);
        childTop += child->totalHeight;
    }
}

void ListWindow::refreshToolRects()
{
    int width = m_port->clientWidth();
    int height = m_port->clientHeight();
    // Negative when the first row is partly hidden, which puts its rectangle where paint draws the
    // row.
    int top = -m_scroll.hidden;
    for (int i = std::max(m_scroll.firstVisible, 0); i < static_cast<int>(m_rows.size()) && top < height; ++i) {
        setToolRects(m_rows[i], top, width, height);
        top += m_rows[i]->totalHeight;
    }
}

const char* ListWindow::tooltipText()
{
    POINT cursor = m_port->cursorInClient();
    ListRow* row = locate(cursor.x, cursor.y).row;
    // Gives the item's own text, not the shortened one; no copy is made, so the pointer depends on
    // the item.
    return row ? row->item->text : nullptr;
}
