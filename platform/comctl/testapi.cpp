// The common controls' test interface: clicks delivered to the control as
// mouse messages at the item's place.
#include "testapi/comctl.h"

#include "comctl/listview.h"
#include "comctl/tooltips.h"
#include "comctl/treeview.h"

namespace testapi {
namespace {

using platform::comctl::ListView;
using platform::comctl::TreeNode;
using platform::comctl::TreeView;

// Turns requests such as "click this item" into mouse messages at client coordinates, and reads
// tree rows and tooltips back as plain values. The click helpers first work out a point, scrolling
// a tree or list item into view, and return false without a mouse message when there is none.
// clickAt then uses SendMessage, so the control has handled the move, press and release by the
// time a helper returns.
LPARAM pointParam(POINT point) { return MAKELPARAM(point.x, point.y); }

// A double click sends only the double-click message and its release. Callers send a plain click
// first, as the system does for a real one.
void clickAt(HWND control, POINT point, bool doubleClick, MouseButton button = MouseButton::Left) {
    const LPARAM where = pointParam(point);
    const bool right = button == MouseButton::Right;
    SendMessage(control, WM_MOUSEMOVE, 0, where);
    const UINT down = right ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN)
                            : (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    SendMessage(control, down, right ? MK_RBUTTON : MK_LBUTTON, where);
    SendMessage(control, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, where);
}

// The centre of an item's cell in a column, the item brought into view.
bool cellPoint(HWND list, int index, int column, POINT& point) {
    ListView* view = platform::control::controlOf<ListView>(list);
    RECT row{};
    // The order matters: ensureVisible may scroll, and itemRect depends on the scroll position, so
    // a rectangle taken earlier could be stale.
    if (!view || !view->ensureVisible(index) || !view->itemRect(index, LVIR_BOUNDS, row)) return false;
    int left = 0;
    for (int c = 0; c < column; ++c) left += ListView_GetColumnWidth(list, c);
    const int width = ListView_GetColumnWidth(list, column);
    // A column without width has no pixel to hit.
    if (width <= 0) return false;
    // With columns 80 wide, column 2 starts at 160 and is clicked at x = 200.
    point = POINT{left + width / 2, (row.top + row.bottom) / 2};
    return true;
}

// The tree view holding an item brought into view, with its label's centre;
// null when there is no such item or it cannot be shown.
TreeView* itemLabel(HWND hwnd, HTREEITEM item, POINT& point) {
    TreeView* tree = platform::control::controlOf<TreeView>(hwnd);
    TreeNode* node = tree ? tree->find(item) : nullptr;
    // Scrolling comes before rowRect for the same reason as in cellPoint.
    if (!node || !tree->ensureVisible(node)) return nullptr;
    RECT row{}, label{};
    if (!tree->rowRect(node, row, label)) return nullptr;
    point = POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    return tree;
}

}  // namespace

// Follows one path element per level, taking the first sibling whose text matches exactly, case
// included. An empty path gives null.
HTREEITEM findTreeItem(HWND tree, const std::vector<std::string>& path) {
    HTREEITEM parent = TVI_ROOT;
    HTREEITEM found = nullptr;
    for (const std::string& text : path) {
        // Without this reset, a missing child would leave its parent in found and pass for a
        // match.
        found = nullptr;
        for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item)) {
            char buffer[1024] = {};
            TVITEM info{};
            info.mask = TVIF_TEXT;
            info.hItem = item;
            info.pszText = buffer;
            info.cchTextMax = sizeof buffer;
            TreeView_GetItem(tree, &info);
            if (text == buffer) {
                found = item;
                break;
            }
        }
        if (!found) return nullptr;
        parent = found;
    }
    return found;
}

bool clickTreeItem(HWND tree, HTREEITEM item) {
    POINT point{};
    if (!itemLabel(tree, item, point)) return false;
    clickAt(tree, point, false);
    return true;
}

bool doubleClickTreeItem(HWND tree, HTREEITEM item) {
    POINT point{};
    if (!itemLabel(tree, item, point)) return false;
    clickAt(tree, point, false);
    clickAt(tree, point, true);
    return true;
}

// Clicks the item's expand button. An item without one is double-clicked on its label instead.
bool toggleTreeItem(HWND tree, HTREEITEM item) {
    POINT point{};
    TreeView* view = itemLabel(tree, item, point);
    if (!view) return false;
    POINT centre{};
    // itemLabel has already scrolled, so the button is measured at its final place, and it has
    // shown that find succeeds for this item.
    if (!view->buttonCentre(view->find(item), centre)) return doubleClickTreeItem(tree, item);
    clickAt(tree, centre, false);
    return true;
}

// Starts at the first item visible in the window, so rows scrolled off above it are left out.
std::vector<std::string> treeRows(HWND tree) {
    std::vector<std::string> rows;
    for (HTREEITEM item = TreeView_GetFirstVisible(tree); item; item = TreeView_GetNextVisible(tree, item)) {
        int depth = 0;
        // Depth is the number of ancestors, shown as two spaces each: a child of a top-level item
        // is indented by two.
        for (HTREEITEM p = TreeView_GetParent(tree, item); p; p = TreeView_GetParent(tree, p)) ++depth;
        char buffer[1024] = {};
        TVITEM info{};
        info.mask = TVIF_TEXT;
        info.hItem = item;
        info.pszText = buffer;
        info.cchTextMax = sizeof buffer;
        TreeView_GetItem(tree, &info);
        rows.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + buffer);
    }
    return rows;
}

// The column matters to the outcome: outside full-row selection, a click beyond the label counts
// as empty space.
bool clickListItem(HWND list, int index, int column, MouseButton button) {
    POINT point{};
    if (!cellPoint(list, index, column, point)) return false;
    clickAt(list, point, false, button);
    return true;
}

bool doubleClickListItem(HWND list, int index, int column) {
    POINT point{};
    if (!cellPoint(list, index, column, point)) return false;
    clickAt(list, point, false);
    clickAt(list, point, true);
    return true;
}

// Fails for an unknown column or a hidden header. The header does not scroll with the rows, so
// nothing is brought into view.
bool clickListColumn(HWND list, int column) {
    ListView* view = platform::control::controlOf<ListView>(list);
    RECT cell{};
    if (!view || !view->headerRect(column, cell)) return false;
    clickAt(list, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, false);
    return true;
}

// Walks the top-level windows from the top of the z-order and reports the first visible tooltip
// that is showing a tool, or nothing.
std::optional<ShownTooltip> shownTooltip() {
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
        auto* tip = platform::control::controlOf<platform::comctl::Tooltip>(top);
        const platform::comctl::Tool* tool = tip ? tip->shownTool() : nullptr;
        // A window that is no tooltip has a null tip, hence a null tool, and is passed over here.
        if (!tool || !IsWindowVisible(top)) continue;
        ShownTooltip shown;
        shown.tooltip = top;
        shown.text = tip->shownText();
        shown.toolWindow = tool->hwnd;
        shown.toolId = tool->id;
        shown.toolRect = tool->rect;
        // The tooltip's rectangle is in screen coordinates, while toolRect is handed on just as
        // the tool holds it.
        GetWindowRect(top, &shown.rect);
        return shown;
    }
    return std::nullopt;
}

}  // namespace testapi
