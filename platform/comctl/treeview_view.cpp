// The tree view on screen: rows, scrolling, hit testing, mouse and keyboard
// input, and painting with lines, buttons and the selection.
#include <algorithm>

#include "comctl/treeview.h"
#include "resource/controls.h"

namespace platform::comctl {
namespace {

constexpr int kButtonHalf = 4;  // the expand button is 9 pixels square
constexpr int kLabelPadding = 2;

// Walks depth first, adding a child before its own children, which gives the order on screen. The
// node passed in is not added, so the hidden root never becomes a row, and the children of a
// collapsed node are skipped.
void appendVisible(const TreeNode& node, std::vector<TreeNode*>& rows) {
    for (TreeNode* child : node.children) {
        rows.push_back(child);
        if (child->expanded()) appendVisible(*child, rows);
    }
}

}  // namespace

// The flat list is rebuilt only after m_rowsValid has been cleared, so code that changes the tree
// or an expanded state must clear it. Callers get a reference to m_rows itself, and a rebuild
// changes what they hold.
const std::vector<TreeNode*>& TreeView::visibleRows() const {
    if (!m_rowsValid) {
        m_rows.clear();
        appendVisible(m_root, m_rows);
        m_rowsValid = true;
    }
    return m_rows;
}

// Gives -1 for a node that is not on a row, such as one below a collapsed parent. The search is
// linear in the number of visible rows.
int TreeView::visibleIndex(const TreeNode* node) const {
    const auto& rows = visibleRows();
    auto it = std::find(rows.begin(), rows.end(), node);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

int TreeView::itemHeight() const {
    if (m_itemHeight > 0) return m_itemHeight;
    // Without a set height, a row is the font's line height plus 3, but at least 16: a line of 12
    // gives 16, a line of 20 gives 23.
    return std::max(control::lineHeight(*this) + 3, 16);
}

// Counts whole rows only: a client area 100 high with rows of 16 gives 6. A very low window gives
// 0, which is why callers raise the result to at least 1.
int TreeView::pageRows() const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    return (client.bottom - client.top) / itemHeight();
}

void TreeView::scrollTo(int top) {
    const int count = static_cast<int>(visibleRows().size());
    // The highest top row still fills the page: 20 rows with a page of 6 stop at 14. When all rows
    // fit, it is 0.
    const int highest = std::max(count - std::max(pageRows(), 1), 0);
    top = std::clamp(top, 0, highest);
    if (top != m_top) {
        m_top = top;
        invalidate();
    }
    // The bar is synced even when the top row stays, because the row count or page size may have
    // changed.
    updateScrollBar();
}

void TreeView::scrollSideways(int left) {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    // The offset ends where the widest label meets the right edge: content 300 wide in a client
    // area of 200 allows 0 to 100.
    left = std::clamp(left, 0, std::max(contentWidth() - client.right, 0));
    if (left != m_left) {
        m_left = left;
        invalidate();
    }
    updateScrollBar();
}

int TreeView::contentWidth() const {
    int widest = 0;
    const HFONT font = fontOf(*this);
    // labelLeft already has the scroll offset taken off, so m_left is added back and the width
    // stays the same wherever the view is scrolled.
    for (const TreeNode* node : visibleRows())
        widest = std::max(widest, labelLeft(node) + m_left + static_cast<int>(textExtent(font, node->text).cx) +
                                      2 * kLabelPadding);
    return widest;
}

void TreeView::updateScrollBar() {
    control::syncVerticalBar(*this, static_cast<int>(visibleRows().size()), std::max(pageRows(), 1), m_top);
    if (style() & TVS_NOHSCROLL) return;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    const int width = contentWidth();
    const bool wanted = width > client.right;
    // The style is touched only when the need for the bar changes, since each change makes the
    // frame be laid out again.
    if (wanted != ((style() & WS_HSCROLL) != 0)) {
        // The bar takes its strip from the client area's bottom.
        SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(wanted ? style() | WS_HSCROLL : style() & ~WS_HSCROLL));
        // A changed style bit does not alter the frame by itself; SWP_FRAMECHANGED makes the
        // window work out its client area anew.
        SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // With no bar the user could not scroll back, so a leftover offset returns to 0.
    if (!wanted) {
        if (m_left) {
            m_left = 0;
            invalidate();
        }
        return;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range includes nMax, hence the minus 1. For width 300 and page 200 the last position is
    // 299 - 200 + 1 = 100, the same limit as in scrollSideways.
    info.nMax = width - 1;
    info.nPage = static_cast<UINT>(client.right);
    info.nPos = m_left;
    SetScrollInfo(m_hwnd, SB_HORZ, &info, TRUE);
}

// Top-level rows get an extra indent only when lines at the root are asked for and there are lines
// or buttons to put there.
bool TreeView::hasButtonColumn() const {
    return (style() & TVS_LINESATROOT) && (style() & (TVS_HASLINES | TVS_HASBUTTONS));
}

// The result is in client coordinates and may be negative after scrolling. With an indent of 19
// and the button column, depth 2 starts at 57 less m_left.
int TreeView::labelLeft(const TreeNode* node) const {
    return (node->depth + (hasButtonColumn() ? 1 : 0)) * m_indent - m_left;
}

// False has two meanings: the node has no row, and the rectangles are left alone, or the row lies
// outside the client area, and they are filled all the same. With m_top 5 and rows of 16, index 3
// has its top at -32 and is out of view.
bool TreeView::rowRect(const TreeNode* node, RECT& row, RECT& label) const {
    const int index = visibleIndex(node);
    if (index < 0) return false;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    const int top = (index - m_top) * itemHeight();
    row = RECT{0, top, client.right, top + itemHeight()};
    const int left = labelLeft(node);
    const SIZE extent = textExtent(fontOf(*this), node->text);
    label = RECT{left, top, left + extent.cx + 2 * kLabelPadding, top + itemHeight()};
    return top + itemHeight() > 0 && top < client.bottom;
}

// Painting and hit testing both take the button's place from here, half an indent left of the
// label, so the drawn button and the clickable one agree.
bool TreeView::buttonCentre(const TreeNode* node, POINT& centre) const {
    if (!(style() & TVS_HASBUTTONS) || !node->hasChildren()) return false;
    // A top-level node without the button column has no space to the left of its label.
    if (node->depth == 0 && !hasButtonColumn()) return false;
    RECT row{}, label{};
    if (!rowRect(node, row, label)) return false;
    centre = POINT{label.left - m_indent / 2, row.top + itemHeight() / 2};
    return true;
}

TreeHit TreeView::hitTest(POINT point) const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    TreeHit hit;
    hit.flags = 0;
    // Outside the client area two flags can combine, such as above and to the left, and no row is
    // looked up.
    if (point.x < client.left) hit.flags |= TVHT_TOLEFT;
    if (point.x >= client.right) hit.flags |= TVHT_TORIGHT;
    if (point.y < client.top) hit.flags |= TVHT_ABOVE;
    if (point.y >= client.bottom) hit.flags |= TVHT_BELOW;
    if (hit.flags) return hit;
    const auto& rows = visibleRows();
    // point.y is not negative here, so the division counts whole rows down from the top one: m_top
    // 5, y 40 and rows of 16 give row 7.
    const int index = m_top + point.y / itemHeight();
    if (index >= static_cast<int>(rows.size())) {
        hit.flags = TVHT_NOWHERE;
        return hit;
    }
    hit.node = rows[static_cast<size_t>(index)];
    RECT row{}, label{};
    rowRect(hit.node, row, label);
    POINT centre{};
    // The button is tested first because it lies within the indent, which the next test would
    // otherwise report.
    if (buttonCentre(hit.node, centre) && std::abs(point.x - centre.x) <= kButtonHalf &&
        std::abs(point.y - centre.y) <= kButtonHalf)
        hit.flags = TVHT_ONITEMBUTTON;
    else if (point.x < label.left)
        hit.flags = TVHT_ONITEMINDENT;
    else if (point.x < label.right)
        hit.flags = TVHT_ONITEMLABEL;
    else
        hit.flags = TVHT_ONITEMRIGHT;
    return hit;
}

void TreeView::onButtonDown(POINT point, bool doubleClick) {
    SetFocus(m_hwnd);
    const TreeHit hit = hitTest(point);
    // A click on the button toggles the node and ends here, before the click notifications and the
    // selection below.
    if (hit.flags & TVHT_ONITEMBUTTON) {
        expand(hit.node, TVE_TOGGLE, Origin::User);
        return;
    }
    if (doubleClick) {
        if (!sendNotify(m_hwnd, NM_DBLCLK) && (hit.flags & TVHT_ONITEM) && find(hit.node->handle))
            expand(hit.node, TVE_TOGGLE, Origin::User);
        return;
    }
    // With full row select, the space on both sides of the label counts as the item too.
    const bool onItem = (hit.flags & TVHT_ONITEM) ||
                        ((style() & TVS_FULLROWSELECT) && (hit.flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)));
    // The parent sees the click first and may take it over.
    if (sendNotify(m_hwnd, NM_CLICK)) return;
    if (onItem && find(hit.node->handle)) select(hit.node, TVC_BYMOUSE);
}

void TreeView::onRightButtonDown(POINT point) {
    SetFocus(m_hwnd);
    (void)point;
    if (sendNotify(m_hwnd, NM_RCLICK)) return;
    // GetMessagePos gives the cursor in screen coordinates, the form WM_CONTEXTMENU carries in its
    // lParam.
    SendMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd), static_cast<LPARAM>(GetMessagePos()));
}

void TreeView::onMouseMove(POINT point) {
    if (!(style() & TVS_TRACKSELECT)) return;
    const TreeHit hit = hitTest(point);
    TreeNode* hot = (hit.flags & TVHT_ONITEM) ? hit.node : nullptr;
    if (hot != m_hot) {
        m_hot = hot;
        invalidate();
    }
    // One request covers one WM_MOUSELEAVE, so m_tracking keeps later moves from asking again. If
    // the request fails it stays false and the next move retries.
    if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hwnd, 0};
        m_tracking = TrackMouseEvent(&track) != 0;
    }
}

void TreeView::onKey(int key) {
    const auto& rows = visibleRows();
    if (rows.empty()) return;
    // Without a selection the index is -1, so Down lands on row 0, and Up, clamped from -2, does
    // too.
    const int index = m_selected ? visibleIndex(m_selected) : -1;
    auto selectRow = [&](int row) {
        row = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
        select(rows[static_cast<size_t>(row)], TVC_BYKEYBOARD);
    };
    switch (key) {
    case VK_UP: selectRow(index - 1); break;
    case VK_DOWN: selectRow(index + 1); break;
    case VK_HOME: selectRow(0); break;
    case VK_END: selectRow(static_cast<int>(rows.size()) - 1); break;
    case VK_PRIOR: selectRow(index - std::max(pageRows(), 1)); break;
    case VK_NEXT: selectRow(index + std::max(pageRows(), 1)); break;
    case VK_LEFT:
        if (!m_selected) break;
        // Left first collapses an expanded node and otherwise moves to the parent. A top-level
        // node stays, as the hidden root cannot be selected.
        if (m_selected->expanded()) expand(m_selected, TVE_COLLAPSE, Origin::User);
        else if (m_selected->parent != &m_root) select(m_selected->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        // Right expands first and goes to the first child on the next press. A node may report
        // children while its list is still empty, so the list is checked before front().
        if (!m_selected || !m_selected->hasChildren()) break;
        if (!m_selected->expanded()) expand(m_selected, TVE_EXPAND, Origin::User);
        else if (!m_selected->children.empty()) select(m_selected->children.front(), TVC_BYKEYBOARD);
        break;
    case VK_ADD:
        if (m_selected) expand(m_selected, TVE_EXPAND, Origin::User);
        break;
    case VK_SUBTRACT:
        if (m_selected) expand(m_selected, TVE_COLLAPSE, Origin::User);
        break;
    default: break;
    }
}

void TreeView::paint() {
    // This comes before painting starts because it can show or hide the horizontal bar and reset
    // m_left, which moves the labels.
    updateScrollBar();
    PaintScope scope(*this, colorOr(m_background, COLOR_WINDOW));
    const auto& rows = visibleRows();
    const COLORREF lineColor = colorOr(m_lineColor, COLOR_GRAYTEXT);
    const bool focused = GetFocus() == m_hwnd;
    const int height = itemHeight();
    for (size_t i = static_cast<size_t>(m_top); i < rows.size(); ++i) {
        const TreeNode* node = rows[i];
        RECT row{}, label{};
        // Rows run downwards from m_top, so the first one out of view ends the loop.
        if (!rowRect(node, row, label)) break;
        const int middle = row.top + height / 2;
        if ((style() & TVS_HASLINES) && (node->depth > 0 || hasButtonColumn())) {
            const int x = label.left - m_indent / 2;
            const auto& siblings = node->parent->children;
            // The upright line stops at the middle of the last sibling and starts at the middle of
            // the very first top-level row, so it does not stick out past either end.
            const bool last = siblings.back() == node;
            const bool first = node->depth == 0 && siblings.front() == node;
            scope.line(x, first ? middle : row.top, x, last ? middle : row.bottom, lineColor, PS_DOT);
            scope.line(x, middle, label.left, middle, lineColor, PS_DOT);
            // Ancestors with later siblings continue their line through this row.
            int ancestorX = x - m_indent;
            // Each step up moves one indent left: with an indent of 19 a label at 57 has its own
            // line at 48, its parent's at 29 and the next at 10.
            for (const TreeNode* a = node->parent; a && a->depth >= 0; a = a->parent, ancestorX -= m_indent) {
                if (a->depth == 0 && !hasButtonColumn()) break;
                if (a->parent->children.back() != a) scope.line(ancestorX, row.top, ancestorX, row.bottom, lineColor, PS_DOT);
            }
        }
        POINT centre{};
        if (buttonCentre(node, centre)) {
            RECT box{centre.x - kButtonHalf, centre.y - kButtonHalf, centre.x + kButtonHalf + 1, centre.y + kButtonHalf + 1};
            // The fill hides the dotted lines already drawn under the button, so the button must
            // come after them.
            scope.fill(box, colorOr(m_background, COLOR_WINDOW));
            scope.frame(box, lineColor);
            const COLORREF mark = GetSysColor(COLOR_WINDOWTEXT);
            scope.line(centre.x - 2, centre.y, centre.x + 3, centre.y, mark);
            // The upright stroke turns the minus of an expanded node into a plus.
            if (!node->expanded()) scope.line(centre.x, centre.y - 2, centre.x, centre.y + 3, mark);
        }
        COLORREF textColor = colorOr(m_textColor, COLOR_WINDOWTEXT);
        const bool selected = (node->state & (TVIS_SELECTED | TVIS_DROPHILITED)) != 0;
        // Without focus, a selection shows only under TVS_SHOWSELALWAYS, and then in the button
        // face colour with normal text. A drop target is drawn as active whatever the focus.
        if (selected && (focused || (style() & TVS_SHOWSELALWAYS) || (node->state & TVIS_DROPHILITED))) {
            const bool active = focused || (node->state & TVIS_DROPHILITED);
            scope.fill(label, GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            if (active) textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (node == m_hot) {
            textColor = GetSysColor(COLOR_HOTLIGHT);
        }
        RECT text = label;
        text.left += kLabelPadding;
        scope.text(text, node->text, textColor, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

}  // namespace platform::comctl
