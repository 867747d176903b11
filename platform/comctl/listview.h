// The list view control ("SysListView32") in report view: columns with a
// header row, items with subitem texts, lParam and state, selection and
// focus with LVN_* notifications, mouse and keyboard input, plain painting.
#pragma once

#include <vector>

#include "comctl/comctl.h"

namespace platform::comctl {

struct ListColumn {
    int format = LVCFMT_LEFT;
    int width = 0;
    std::string text;
    int subItem = 0;
};

struct ListRow {
    std::vector<std::string> texts;  // by subitem
    LPARAM lParam = 0;
    UINT state = 0;
};

struct ListHit {
    int item = -1;
    int subItem = 0;
    int column = -1;  // a header column
    UINT flags = LVHT_NOWHERE;
};

class ListView : public control::Control {
public:
    ListView(HWND hwnd, const CREATESTRUCT& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The rectangle of an item's row (LVIR_BOUNDS) or of its first column
    // (LVIR_LABEL); false when the item does not exist.
    bool itemRect(int index, int part, RECT& rect) const;
    // The rectangle of a header column; false without a header.
    bool headerRect(int column, RECT& rect) const;
    bool ensureVisible(int index);

private:
    int insertColumn(int index, const LVCOLUMN& column);
    BOOL getColumn(int index, LVCOLUMN& column) const;
    BOOL setColumn(int index, const LVCOLUMN& column);
    int insertItem(const LVITEM& item);
    BOOL setItem(const LVITEM& item);
    BOOL getItem(LVITEM& item) const;
    BOOL deleteItem(int index);
    BOOL deleteAll();
    // Changes state bits of one item, asking the parent first; false when refused.
    bool changeState(int index, UINT state, UINT mask);
    LRESULT notifyList(UINT code, int item, int subItem, UINT newState, UINT oldState, UINT changed, POINT point);
    int nextItem(int start, UINT flags) const;
    int findItem(int start, const LVFINDINFO& find) const;
    int sortedPosition(const std::string& text) const;

    int rowHeight() const;
    int headerHeight() const;
    int pageRows() const;
    void scrollTo(int top);
    ListHit hitTest(POINT point) const;
    void selectOnly(int index);

    void onButtonDown(POINT point, UINT code, bool doubleClick);
    void onKey(int key);
    void paint();

    std::vector<ListColumn> m_columns;
    std::vector<ListRow> m_rows;
    DWORD m_extendedStyle = 0;
    int m_top = 0;
    int m_selectionMark = -1;
    // A click is told on release, and only for a press (not a double click's).
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    COLORREF m_background = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
    COLORREF m_textBackground = CLR_DEFAULT;
};

}  // namespace platform::comctl
