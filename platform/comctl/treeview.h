// The tree view control ("SysTreeView32"): items in a tree with text,
// lParam, state and children flags; expansion, selection and scrolling with
// TVN_* notifications; mouse and keyboard input; plain painting.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "comctl/comctl.h"

namespace platform::comctl {

struct TreeNode {
    HTREEITEM handle = nullptr;
    TreeNode* parent = nullptr;
    std::vector<TreeNode*> children;
    std::string text;
    LPARAM lParam = 0;
    UINT state = 0;
    int image = 0;
    int selectedImage = 0;
    int childrenFlag = 0;
    bool childrenFlagSet = false;
    int depth = 0;  // 0 for top-level items

    bool hasChildren() const { return childrenFlagSet ? childrenFlag != 0 : !children.empty(); }
    bool expanded() const { return (state & TVIS_EXPANDED) != 0; }
};

// Where a point falls in the tree: the item and the TVHT_* flags.
struct TreeHit {
    TreeNode* node = nullptr;
    UINT flags = TVHT_NOWHERE;
};

// Who asked for a change: a program's message (which Win32 lets skip
// repeated expand notifications) or the user.
enum class Origin { Program, User };

class TreeView : public control::Control {
public:
    TreeView(HWND hwnd, const CREATESTRUCT& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

    TreeNode* find(HTREEITEM item) const;
    // The rectangle of the item's row and of its label; false when the item is not in view.
    bool rowRect(const TreeNode* node, RECT& row, RECT& label) const;
    // The centre of the item's expand button; false when it has none.
    bool buttonCentre(const TreeNode* node, POINT& centre) const;
    bool ensureVisible(TreeNode* node);

private:
    HTREEITEM insert(const TVINSERTSTRUCT& insert);
    void removeSubtree(TreeNode* node);
    bool removeItem(HTREEITEM item);
    bool expand(TreeNode* node, UINT code, Origin origin);
    bool select(TreeNode* node, UINT action);
    LRESULT notifyTree(UINT code, UINT action, const TreeNode* oldNode, const TreeNode* newNode);
    HTREEITEM nextItem(HTREEITEM item, UINT relation) const;
    BOOL getItem(TVITEMEX& item) const;
    BOOL setItem(const TVITEMEX& item);

    // The rows shown when scrolled through, kept until the tree changes.
    const std::vector<TreeNode*>& visibleRows() const;
    void rowsChanged() { m_rowsValid = false; }
    int visibleIndex(const TreeNode* node) const;
    int pageRows() const;
    void scrollTo(int top);
    void scrollSideways(int left);
    // The widest shown row's right edge, unscrolled.
    int contentWidth() const;
    // Shows the horizontal bar while rows are wider than the client area
    // (unless TVS_NOHSCROLL), as the vertical one shows with WS_VSCROLL.
    void updateScrollBar();
    int itemHeight() const;
    bool hasButtonColumn() const;
    int labelLeft(const TreeNode* node) const;
    TreeHit hitTest(POINT point) const;

    void onButtonDown(POINT point, bool doubleClick);
    void onRightButtonDown(POINT point);
    void onKey(int key);
    void onMouseMove(POINT point);
    void paint();

    std::unordered_map<HTREEITEM, std::unique_ptr<TreeNode>> m_nodes;
    TreeNode m_root;
    TreeNode* m_selected = nullptr;
    TreeNode* m_hot = nullptr;
    TreeNode* m_dropTarget = nullptr;
    int m_top = 0;   // index of the first visible row
    int m_left = 0;  // pixels scrolled to the right
    int m_indent = 19;
    int m_itemHeight = -1;  // -1: from the font
    COLORREF m_background = CLR_NONE;
    COLORREF m_textColor = CLR_NONE;
    COLORREF m_lineColor = CLR_DEFAULT;
    bool m_tracking = false;
    mutable std::vector<TreeNode*> m_rows;
    mutable bool m_rowsValid = false;
};

}  // namespace platform::comctl
