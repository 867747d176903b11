// Small helpers the host's dialogs share.
#include "dialog_helpers.h"

#include <vector>

// Wraps the Win32 calls that place dialogs, read control texts and fill tree views, each helper
// keeping no state between calls. Texts come back as std::string copies from zero-filled local
// buffers, so a failed read of a control gives an empty string. Centring starts from the whole
// primary screen and keeps that area if the work area can't be read; in a work area 1920 wide, a
// dialog 400 wide gets its left edge at 760.
void centreOnWorkArea(HWND dialog) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    RECT r;
    GetWindowRect(dialog, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

std::string dialogItemText(HWND dialog, int id, int limit) {
    // One more than limit, for the terminator that GetDlgItemText counts in its buffer size.
    std::vector<char> text(static_cast<size_t>(limit) + 1, '\0');
    GetDlgItemText(dialog, id, text.data(), limit + 1);
    return text.data();
}

HWND createTreeView(HWND parent, int id, int x, int y, int width, int height) {
    // For a child window the menu parameter carries the control id, hence the casts.
    return CreateWindowEx(0, WC_TREEVIEW, "",
                          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | TVS_HASLINES | TVS_HASBUTTONS |
                              TVS_TRACKSELECT,
                          x, y, width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          reinterpret_cast<HINSTANCE>(GetWindowLongPtr(parent, GWLP_HINSTANCE)), nullptr);
}

HTREEITEM insertTreeItem(HWND tree, HTREEITEM parent, const std::string& text) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    // The structure wants a writable pointer, but inserting only reads the text.
    insert.item.pszText = const_cast<char*>(text.c_str());
    return TreeView_InsertItem(tree, &insert);
}

std::string treeItemText(HWND tree, HTREEITEM item) {
    if (!item) return {};
    char text[256] = {};
    TVITEM query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = sizeof text;
    TreeView_GetItem(tree, &query);
    return text;
}
