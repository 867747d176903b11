// Test control of the common controls: tree and list items picked as a
// person would (mouse messages to the control, so the control sends its own
// notifications), and the tooltip on show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commctrl.h"
#include "testapi/user.h"

namespace testapi {

// Tree views. Items are found by their texts from the top level down (the
// first match at each level).
HTREEITEM findTreeItem(HWND tree, const std::vector<std::string>& path);
// Scrolls the item into view and clicks its label (NM_CLICK, then the selection by mouse).
bool clickTreeItem(HWND tree, HTREEITEM item);
// Clicks the item's expand button, or double-clicks its label when it has none.
bool toggleTreeItem(HWND tree, HTREEITEM item);
// Double-clicks the item's label (NM_DBLCLK, then the toggle it may cause).
bool doubleClickTreeItem(HWND tree, HTREEITEM item);
// Rows as shown, top to bottom: two blanks per level before the text.
std::vector<std::string> treeRows(HWND tree);

// List views (report view). Clicks land on the item's cell of the column
// given (0: the item's label), so they select as a person's would.
bool clickListItem(HWND list, int index, int column = 0, MouseButton button = MouseButton::Left);
// A click, then the double click (NM_DBLCLK, LVN_ITEMACTIVATE).
bool doubleClickListItem(HWND list, int index, int column = 0);
// Clicks a header column (LVN_COLUMNCLICK).
bool clickListColumn(HWND list, int column);

// Tooltips. The tip on show: its text, the tool it belongs to and where it is.
struct ShownTooltip {
    HWND tooltip = nullptr;
    std::string text;
    HWND toolWindow = nullptr;
    UINT_PTR toolId = 0;
    RECT toolRect{};  // in the tool window's client coordinates
    RECT rect{};      // the tip on the screen
};
// The first tooltip control (front to back) that shows a tip.
std::optional<ShownTooltip> shownTooltip();

}  // namespace testapi
