// The common controls' test interface: clicks delivered to the control as
// mouse messages at the item's place.
#include "testapi/comctl.h"

#include "comctl/treeview.h"

namespace testapi {
namespace {

using platform::comctl::TreeNode;
using platform::comctl::TreeView;

LPARAM pointParam(POINT point) { return MAKELPARAM(point.x, point.y); }

void clickAt(HWND control, POINT point, bool doubleClick) {
    const LPARAM where = pointParam(point);
    SendMessage(control, WM_MOUSEMOVE, 0, where);
    SendMessage(control, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessage(control, WM_LBUTTONUP, 0, where);
}

// The label's centre of an item brought into view; false when it cannot be.
bool labelPoint(TreeView& tree, HTREEITEM item, POINT& point) {
    TreeNode* node = tree.find(item);
    if (!node || !tree.ensureVisible(node)) return false;
    RECT row{}, label{};
    if (!tree.rowRect(node, row, label)) return false;
    point = POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    return true;
}

}  // namespace

HTREEITEM findTreeItem(HWND tree, const std::vector<std::string>& path) {
    HTREEITEM parent = TVI_ROOT;
    HTREEITEM found = nullptr;
    for (const std::string& text : path) {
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
    TreeView* view = platform::control::controlOf<TreeView>(tree);
    POINT point{};
    if (!view || !labelPoint(*view, item, point)) return false;
    clickAt(tree, point, false);
    return true;
}

bool doubleClickTreeItem(HWND tree, HTREEITEM item) {
    TreeView* view = platform::control::controlOf<TreeView>(tree);
    POINT point{};
    if (!view || !labelPoint(*view, item, point)) return false;
    clickAt(tree, point, false);
    clickAt(tree, point, true);
    return true;
}

bool toggleTreeItem(HWND tree, HTREEITEM item) {
    TreeView* view = platform::control::controlOf<TreeView>(tree);
    POINT point{};
    if (!view || !labelPoint(*view, item, point)) return false;
    POINT centre{};
    if (!view->buttonCentre(view->find(item), centre)) return doubleClickTreeItem(tree, item);
    clickAt(tree, centre, false);
    return true;
}

std::vector<std::string> treeRows(HWND tree) {
    std::vector<std::string> rows;
    for (HTREEITEM item = TreeView_GetFirstVisible(tree); item; item = TreeView_GetNextVisible(tree, item)) {
        int depth = 0;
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

}  // namespace testapi
