// The tree view's items and messages: insertion, deletion, expansion,
// selection, relations, item data and hit testing.
#include "comctl/treeview.h"

#include <algorithm>
#include <strings.h>

#include "internal/handle_counter.h"

namespace platform::comctl {

// The root is a hidden node that is never entered in m_nodes. Depth -1 makes its children come out
// at depth 0 in insert, and the expanded bit counts it as open, although expand refuses to touch
// it.
TreeView::TreeView(HWND hwnd, const CREATESTRUCT& create) : Control(hwnd, create) {
    m_root.depth = -1;
    m_root.state = TVIS_EXPANDED;
}

// Turns a handle from a message into a node, or null for an unknown one. The root is not in the
// map, so callers that accept TVI_ROOT or a null handle test for them before calling. The returned
// pointer stays good while other items come and go, because the map owns each node through a
// unique_ptr, and ends when removeSubtree erases the entry.
TreeNode* TreeView::find(HTREEITEM item) const {
    auto it = m_nodes.find(item);
    return it == m_nodes.end() ? nullptr : it->second.get();
}

// Builds the node completely before linking it, then enters it in two places: the parent's
// children hold a plain pointer for order, and m_nodes holds the ownership. An unknown parent
// handle gives null and changes nothing, while a null parent means top level.
HTREEITEM TreeView::insert(const TVINSERTSTRUCT& request) {
    TreeNode* parent = (request.hParent == TVI_ROOT || !request.hParent) ? &m_root : find(request.hParent);
    if (!parent) return nullptr;
    auto node = std::make_unique<TreeNode>();
    node->handle = handles::nextHandle<HTREEITEM>();
    node->parent = parent;
    node->depth = parent->depth + 1;
    const UINT mask = request.item.mask;
    if (mask & TVIF_TEXT) node->text = textFrom(request.item.pszText);
    if (mask & TVIF_PARAM) node->lParam = request.item.lParam;
    // The selected bit is dropped because m_selected has to change together with it, which is the
    // work of select.
    if (mask & TVIF_STATE) node->state = request.item.state & request.item.stateMask & ~TVIS_SELECTED;
    if (mask & TVIF_IMAGE) node->image = request.item.iImage;
    if (mask & TVIF_SELECTEDIMAGE) node->selectedImage = request.item.iSelectedImage;
    if (mask & TVIF_CHILDREN) {
        node->childrenFlag = request.item.cChildren;
        // Once set, the program's value overrides the real child list in hasChildren, so an item
        // can offer expansion before it has any children.
        node->childrenFlagSet = true;
    }
    auto& siblings = parent->children;
    auto where = siblings.end();
    if (request.hInsertAfter == TVI_FIRST) {
        where = siblings.begin();
    } else if (request.hInsertAfter == TVI_SORT) {
        where = std::find_if(siblings.begin(), siblings.end(), [&](const TreeNode* sibling) {
            // Stops at the first sibling that sorts after the new text, ignoring case, so equal
            // texts keep their order of arrival: "b" inserted among "A", "B", "C" lands between
            // "B" and "C". This relies on the siblings being sorted already.
            return strcasecmp(sibling->text.c_str(), node->text.c_str()) > 0;
        });
    } else if (request.hInsertAfter != TVI_LAST) {
        auto after = std::find_if(siblings.begin(), siblings.end(),
                                  [&](const TreeNode* sibling) { return sibling->handle == request.hInsertAfter; });
        // An hInsertAfter that is not among this parent's children leaves the position at the end.
        if (after != siblings.end()) where = after + 1;
    }
    // The plain pointer is taken before the unique_ptr moves into the map. The node itself stays
    // at the same address, so the entry in siblings remains valid.
    TreeNode* raw = node.get();
    siblings.insert(where, raw);
    m_nodes.emplace(raw->handle, std::move(node));
    rowsChanged();
    invalidate();  // the scroll bar follows at the next paint
    return raw->handle;
}

// Children first, then the item, each told to the parent while it still exists.
void TreeView::removeSubtree(TreeNode* node) {
    // A copy, since a TVN_DELETEITEM handler can send messages that change the live list during
    // the loop.
    const std::vector<TreeNode*> children = node->children;
    for (TreeNode* child : children) removeSubtree(child);
    // The notification reads the node's handle, lParam and state, so it has to go out before the
    // erase below destroys the node. The node is not unlinked from its parent's children here;
    // callers do that first.
    notifyTree(TVN_DELETEITEM, TVC_UNKNOWN, node, nullptr);
    // These three pointers do not own the node and would dangle after the erase.
    if (m_hot == node) m_hot = nullptr;
    if (m_dropTarget == node) m_dropTarget = nullptr;
    if (m_selected == node) m_selected = nullptr;
    m_nodes.erase(node->handle);
    // The cached rows hold plain node pointers, so they must be rebuilt before their next use.
    rowsChanged();
}

// TVI_ROOT or a null handle empties the whole tree; any other handle must be known, or the result
// is false. Both paths detach the nodes first and destroy them afterwards.
bool TreeView::removeItem(HTREEITEM item) {
    if (item == TVI_ROOT || !item) {
        const std::vector<TreeNode*> roots = m_root.children;
        // Detached before the notifications go out, so a handler that asks for the root or its
        // children gets none of the items being deleted.
        m_root.children.clear();
        rowsChanged();
        for (TreeNode* node : roots) removeSubtree(node);
        m_top = 0;
    } else {
        TreeNode* node = find(item);
        if (!node) return false;
        // A selection inside the removed subtree moves to a neighbour, as the user would expect.
        TreeNode* successor = nullptr;
        // Walks up from the selection to learn whether it is the removed node or lies below it. If
        // so, the next sibling is preferred, then the previous one, then the parent. With A, B, C,
        // removing B picks C and removing C picks B. A lone top-level item leaves no successor.
        for (TreeNode* s = m_selected; s; s = s->parent)
            if (s == node) {
                auto& siblings = node->parent->children;
                auto it = std::find(siblings.begin(), siblings.end(), node);
                if (it + 1 != siblings.end()) successor = *(it + 1);
                else if (it != siblings.begin()) successor = *(it - 1);
                else if (node->parent != &m_root) successor = node->parent;
                break;
            }
        auto& siblings = node->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        rowsChanged();
        removeSubtree(node);
        // removeSubtree has cleared m_selected if the selection was inside. If a handler has
        // selected something else meanwhile, that choice stands.
        if (successor && !m_selected) select(successor, TVC_UNKNOWN);
    }
    // There may be fewer rows now, so the old top position is applied again.
    scrollTo(m_top);
    invalidate();
    return true;
}

// Sends one TVN_* notification and returns the parent's answer; expand and select take a nonzero
// answer to their "-ING" codes as a refusal. A null node leaves its half of the structure zeroed,
// with mask 0. Text is not supplied, so the mask does not claim it.
LRESULT TreeView::notifyTree(UINT code, UINT action, const TreeNode* oldNode, const TreeNode* newNode) {
    NMTREEVIEW info{};
    info.action = action;
    auto describe = [](TVITEM& item, const TreeNode* node) {
        if (!node) return;
        item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        item.hItem = node->handle;
        item.lParam = node->lParam;
        item.state = node->state;
        item.stateMask = 0xFFFF;
    };
    describe(info.itemOld, oldNode);
    describe(info.itemNew, newNode);
    POINT cursor{};
    GetCursorPos(&cursor);
    // ptDrag is in client coordinates, while GetCursorPos reports screen coordinates.
    ScreenToClient(m_hwnd, &cursor);
    info.ptDrag = cursor;
    return sendNotify(m_hwnd, code, info.hdr);
}

// Expands, collapses or toggles a node. The result is false for the root, for an item without
// children and for a refusal by the parent. A node already in the wanted state gives true with no
// notification.
bool TreeView::expand(TreeNode* node, UINT code, Origin origin) {
    if (!node || node == &m_root) return false;
    // TVE_TOGGLE is 3, the union of TVE_COLLAPSE (1) and TVE_EXPAND (2), so it serves as the mask
    // that strips modifiers such as TVE_COLLAPSERESET. A toggle is then resolved to one of the
    // two, and the code below deals with just those.
    UINT action = code & TVE_TOGGLE;
    if (action == TVE_TOGGLE) action = node->expanded() ? TVE_COLLAPSE : TVE_EXPAND;
    if (action == 0 || !node->hasChildren()) return false;
    if ((action == TVE_EXPAND) == node->expanded()) return true;
    // Win32 stops telling a program's expansions once the item has been expanded.
    const bool notify = origin == Origin::User || !(node->state & TVIS_EXPANDEDONCE);
    if (notify && notifyTree(TVN_ITEMEXPANDING, action, nullptr, node)) return false;
    if (!find(node->handle)) return false;
    rowsChanged();
    if (action == TVE_EXPAND) {
        node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        node->state &= ~TVIS_EXPANDED;
        if (code & TVE_COLLAPSERESET) {
            // With the children gone and this bit cleared, the next expansion notifies again, even
            // one from a program. An item whose children flag is set can thus be refilled each
            // time.
            node->state &= ~TVIS_EXPANDEDONCE;
            const std::vector<TreeNode*> children = node->children;
            node->children.clear();
            rowsChanged();
            for (TreeNode* child : children) removeSubtree(child);
        }
        // A collapse must not leave the selection on a hidden row, so a selection below this node
        // moves to the node. The walk starts at the parent because a selection on the node itself
        // stays visible.
        for (TreeNode* s = m_selected ? m_selected->parent : nullptr; s; s = s->parent)
            if (s == node) {
                select(node, TVC_UNKNOWN);
                break;
            }
    }
    scrollTo(m_top);
    updateScrollBar();
    invalidate();
    if (notify) notifyTree(TVN_ITEMEXPANDED, action, nullptr, node);
    return true;
}

// Moves the selection, with null meaning none. Choosing the current item again just scrolls it
// into view and sends nothing. The parent is asked before anything changes, and told once the
// state bit, m_selected and the scroll position are in place.
bool TreeView::select(TreeNode* node, UINT action) {
    if (node == m_selected) {
        if (node) ensureVisible(node);
        return true;
    }
    TreeNode* old = m_selected;
    if (notifyTree(TVN_SELCHANGING, action, old, node)) return false;
    if (old && find(old->handle)) old->state &= ~TVIS_SELECTED;
    if (node && !find(node->handle)) return false;
    m_selected = node;
    if (node) node->state |= TVIS_SELECTED;
    if (node) ensureVisible(node);
    invalidate();
    notifyTree(TVN_SELCHANGED, action, old && find(old->handle) ? old : nullptr, node);
    return true;
}

// Opens the collapsed ancestors, outermost first, then scrolls as little as possible. The parent
// can refuse an expansion, in which case the item may have no row and the result is false.
bool TreeView::ensureVisible(TreeNode* node) {
    std::vector<TreeNode*> ancestors;
    for (TreeNode* p = node->parent; p && p != &m_root; p = p->parent) ancestors.push_back(p);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (!(*it)->expanded()) expand(*it, TVE_EXPAND, Origin::Program);
    const int index = visibleIndex(node);
    if (index < 0) return false;
    // With a page of 0, the formula below would scroll one row past the item.
    const int page = std::max(pageRows(), 1);
    if (index < m_top) scrollTo(index);
    else if (index >= m_top + page) scrollTo(index - page + 1);
    return true;
}

HTREEITEM TreeView::nextItem(HTREEITEM item, UINT relation) const {
    const TreeNode* node = find(item);
    // This first switch holds the relations that work without a valid item; those after it need a
    // known node.
    switch (relation) {
    case TVGN_ROOT: return m_root.children.empty() ? nullptr : m_root.children.front()->handle;
    case TVGN_CARET: return m_selected ? m_selected->handle : nullptr;
    case TVGN_DROPHILITE: return m_dropTarget ? m_dropTarget->handle : nullptr;
    case TVGN_FIRSTVISIBLE:
    case TVGN_LASTVISIBLE: {
        // TVGN_LASTVISIBLE means the last row of the expanded tree, even if it is scrolled out of
        // view. The first visible row is the one at m_top, limited to the last index in case rows
        // have gone.
        const auto& rows = visibleRows();
        if (rows.empty()) return nullptr;
        return relation == TVGN_LASTVISIBLE ? rows.back()->handle
                                            : rows[static_cast<size_t>(std::min<int>(m_top, rows.size() - 1))]->handle;
    }
    case TVGN_CHILD:
        if (!item || item == TVI_ROOT) node = &m_root;
        return node && !node->children.empty() ? node->children.front()->handle : nullptr;
    default: break;
    }
    if (!node) return nullptr;
    switch (relation) {
    // The hidden root is not revealed: a top-level item has no parent.
    case TVGN_PARENT: return node->parent == &m_root ? nullptr : node->parent->handle;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        const auto& siblings = node->parent->children;
        auto it = std::find(siblings.begin(), siblings.end(), node);
        if (relation == TVGN_NEXT) return it + 1 == siblings.end() ? nullptr : (*(it + 1))->handle;
        return it == siblings.begin() ? nullptr : (*(it - 1))->handle;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const auto& rows = visibleRows();
        const int index = visibleIndex(node);
        if (index < 0) return nullptr;
        // Neighbours are taken from the shown rows, so the step can cross levels, for instance
        // from an expanded item to its first child.
        const int other = index + (relation == TVGN_NEXTVISIBLE ? 1 : -1);
        return other >= 0 && other < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(other)]->handle : nullptr;
    }
    default: return nullptr;
    }
}

BOOL TreeView::getItem(TVITEMEX& item) const {
    const TreeNode* node = find(item.hItem);
    if (!node) return FALSE;
    if (item.mask & TVIF_TEXT) copyText(node->text, item.pszText, item.cchTextMax);
    if (item.mask & TVIF_PARAM) item.lParam = node->lParam;
    if (item.mask & TVIF_STATE) item.state = node->state & item.stateMask;
    if (item.mask & TVIF_IMAGE) item.iImage = node->image;
    if (item.mask & TVIF_SELECTEDIMAGE) item.iSelectedImage = node->selectedImage;
    // Without a flag from the program, the answer follows the real child list.
    if (item.mask & TVIF_CHILDREN) item.cChildren = node->childrenFlagSet ? node->childrenFlag : node->hasChildren();
    return TRUE;
}

BOOL TreeView::setItem(const TVITEMEX& item) {
    TreeNode* node = find(item.hItem);
    if (!node) return FALSE;
    if (item.mask & TVIF_TEXT) node->text = textFrom(item.pszText);
    if (item.mask & TVIF_PARAM) node->lParam = item.lParam;
    // Bits outside stateMask keep their value: state 0x22 with mask 0x20 and new state 0 becomes
    // 0x02.
    if (item.mask & TVIF_STATE) node->state = (node->state & ~item.stateMask) | (item.state & item.stateMask);
    if (item.mask & TVIF_IMAGE) node->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN) {
        node->childrenFlag = item.cChildren;
        node->childrenFlagSet = true;
    }
    // The state can carry the expanded bit, so the set of shown rows may differ now.
    rowsChanged();
    scrollTo(m_top);
    invalidate();
    return TRUE;
}

LRESULT TreeView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Both readings of lParam are made for every message, but they mean something just in the
    // cases that use them.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    auto item = reinterpret_cast<HTREEITEM>(lParam);
    switch (message) {
    case TVM_INSERTITEM:
        return lParam ? reinterpret_cast<LRESULT>(insert(*reinterpret_cast<const TVINSERTSTRUCT*>(lParam))) : 0;
    case TVM_DELETEITEM: return removeItem(item);
    case TVM_EXPAND: return expand(find(item), static_cast<UINT>(wParam), Origin::Program);
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(nextItem(item, static_cast<UINT>(wParam)));
    case TVM_SELECTITEM: {
        TreeNode* node = find(item);
        // A null handle passes through and clears the selection or the drop highlight; an unknown
        // one is refused.
        if (item && !node) return FALSE;
        switch (wParam) {
        case TVGN_CARET: return select(node, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
            // The old highlight is cleared before the new one is set. In the other order, naming
            // the same item twice would remove its highlight.
            if (m_dropTarget) m_dropTarget->state &= ~TVIS_DROPHILITED;
            m_dropTarget = node;
            if (node) node->state |= TVIS_DROPHILITED;
            invalidate();
            return TRUE;
        case TVGN_FIRSTVISIBLE:
            // Expanding the ancestors first gives the item a row index, which then becomes the
            // top.
            if (!node || !ensureVisible(node)) return FALSE;
            scrollTo(visibleIndex(node));
            return TRUE;
        default: return FALSE;
        }
    }
    case TVM_GETITEM:
        return lParam ? getItem(*reinterpret_cast<TVITEMEX*>(lParam)) : FALSE;
    case TVM_SETITEM:
        return lParam ? setItem(*reinterpret_cast<const TVITEMEX*>(lParam)) : FALSE;
    case TVM_GETITEMSTATE: {
        const TreeNode* node = find(reinterpret_cast<HTREEITEM>(wParam));
        return node ? node->state & static_cast<UINT>(lParam) : 0;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(m_nodes.size());
    case TVM_GETINDENT: return m_indent;
    case TVM_SETINDENT:
        m_indent = std::max(static_cast<int>(wParam), 0);
        invalidate();
        return 0;
    case TVM_GETITEMHEIGHT: return itemHeight();
    case TVM_SETITEMHEIGHT: {
        const int old = itemHeight();
        // Zero or a negative height returns to the height taken from the font.
        m_itemHeight = static_cast<int>(static_cast<INT_PTR>(wParam)) <= 0 ? -1 : static_cast<int>(wParam);
        invalidate();
        return old;
    }
    case TVM_GETVISIBLECOUNT: return pageRows();
    case TVM_ENSUREVISIBLE: {
        TreeNode* node = find(item);
        return node ? ensureVisible(node) : FALSE;
    }
    case TVM_SORTCHILDREN: {
        TreeNode* node = (!item || item == TVI_ROOT) ? &m_root : find(item);
        if (!node) return FALSE;
        // Sorts the direct children alone, ignoring case; equal texts keep their present order.
        std::stable_sort(node->children.begin(), node->children.end(), [](const TreeNode* a, const TreeNode* b) {
            return strcasecmp(a->text.c_str(), b->text.c_str()) < 0;
        });
        rowsChanged();
        invalidate();
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect) return FALSE;
        // The caller passes the item handle in the same memory that receives the rectangle, so it
        // must be read before the result is written.
        const TreeNode* node = find(*reinterpret_cast<HTREEITEM*>(rect));
        RECT row{}, label{};
        if (!node || !rowRect(node, row, label)) return FALSE;
        *rect = wParam ? label : row;
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info) return 0;
        const TreeHit hit = hitTest(info->pt);
        info->flags = hit.flags;
        info->hItem = hit.node ? hit.node->handle : nullptr;
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR:
    case TVM_SETLINECOLOR: {
        COLORREF& target = message == TVM_SETBKCOLOR ? m_background
                           : message == TVM_SETTEXTCOLOR ? m_textColor : m_lineColor;
        const COLORREF old = target;
        target = static_cast<COLORREF>(lParam);
        invalidate();
        return static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(m_background);
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(m_textColor);
    case TVM_GETLINECOLOR: return static_cast<LRESULT>(m_lineColor);
    // Image lists are not kept, so both messages answer with none.
    case TVM_GETIMAGELIST:
    case TVM_SETIMAGELIST: return 0;
    // Inside a dialog, this keeps the arrow keys and characters coming here rather than moving the
    // focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: onButtonDown(point, false); return 0;
    case WM_LBUTTONDBLCLK: onButtonDown(point, true); return 0;
    case WM_RBUTTONDOWN: onRightButtonDown(point); return 0;
    case WM_MOUSEMOVE: onMouseMove(point); return 0;
    case WM_MOUSELEAVE:
        m_tracking = false;
        if (m_hot) {
            m_hot = nullptr;
            invalidate();
        }
        return 0;
    case WM_KEYDOWN: onKey(static_cast<int>(wParam)); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        invalidate();
        sendNotify(m_hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    // A positive delta scrolls up: one notch of 120 moves three rows towards the start.
    case WM_MOUSEWHEEL: scrollTo(m_top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3); return 0;
    case WM_VSCROLL: {
        const int page = std::max(pageRows(), 1);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: scrollTo(m_top - 1); break;
        case SB_LINEDOWN: scrollTo(m_top + 1); break;
        case SB_PAGEUP: scrollTo(m_top - page); break;
        case SB_PAGEDOWN: scrollTo(m_top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scrollTo(static_cast<short>(HIWORD(wParam))); break;
        case SB_TOP: scrollTo(0); break;
        // The count of all items is at least the count of shown rows, so this target lies past the
        // last row.
        case SB_BOTTOM: scrollTo(static_cast<int>(m_nodes.size())); break;
        default: break;
        }
        return 0;
    }
    case WM_HSCROLL: {
        RECT client{};
        GetClientRect(m_hwnd, &client);
        const int step = std::max(itemHeight() / 2, 1);
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: scrollSideways(m_left - step); break;
        case SB_LINERIGHT: scrollSideways(m_left + step); break;
        case SB_PAGELEFT: scrollSideways(m_left - client.right); break;
        case SB_PAGERIGHT: scrollSideways(m_left + client.right); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scrollSideways(static_cast<short>(HIWORD(wParam))); break;
        case SB_LEFT: scrollSideways(0); break;
        case SB_RIGHT: scrollSideways(contentWidth()); break;
        default: break;
        }
        return 0;
    }
    case WM_SIZE:
        // Both offsets are applied again for the new client size before the scroll bar is updated.
        scrollSideways(m_left);
        scrollTo(m_top);
        updateScrollBar();
        return Control::handle(message, wParam, lParam);
    // Reports the background as erased, so the system does not fill it before WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    // Sends TVN_DELETEITEM for the remaining items while the window still exists, which lets the
    // parent release what their lParam refers to.
    case WM_DESTROY: removeItem(TVI_ROOT); return 0;
    default: return Control::handle(message, wParam, lParam);
    }
}

namespace {
// Registers the window class as a side effect of initialising this constant, before a tree view
// can be created by class name.
const ATOM kTreeViewClass = control::registerControlClass<TreeView>(WC_TREEVIEW);
}

}  // namespace platform::comctl
