// List views in report view: columns, items and subitems, selection and
// its notifications, searching, deletion and clicks.
#include <gtest/gtest.h>

#include "notify_parent.h"
#include "testapi/comctl.h"
#include "testapi/gdi.h"

namespace {

using comctl_test::Notice;

// Checks a three-column report list from two sides: the state it answers with and the
// notifications its parent recorded. SetUp gives each test a fresh list with columns 80 wide, and
// add supplies the rows. NotifyParent keeps notices in order of arrival, and its answer hook lets
// a test reply to one. Tests clear the notices after preparing rows, so that counts and order
// cover only the action being tested.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitCommonControls();
        m_list = m_parent.makeChild(WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 300, 150);
        ASSERT_NE(m_list, nullptr);
        const char* titles[] = {"Screen Name", "First Name", "City"};
        for (int i = 0; i < 3; ++i) {
            LVCOLUMN column{};
            column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
            column.fmt = LVCFMT_CENTER;
            column.cx = 80;
            column.pszText = const_cast<char*>(titles[i]);
            EXPECT_EQ(ListView_InsertColumn(m_list, i, &column), i);
        }
    }

    // The default position of 1000 lies past the end, so the row is appended. The subitem texts
    // must use the returned index, since the row lands at that place and not at the one asked for.
    int add(const char* name, const char* first, const char* city, LPARAM data = 0, int at = 1000) {
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = const_cast<char*>(name);
        item.lParam = data;
        const int index = ListView_InsertItem(m_list, &item);
        ListView_SetItemText(m_list, index, 1, const_cast<char*>(first));
        ListView_SetItemText(m_list, index, 2, const_cast<char*>(city));
        return index;
    }

    std::string cell(int index, int sub) {
        char buffer[64] = {};
        ListView_GetItemText(m_list, index, sub, buffer, sizeof buffer);
        return buffer;
    }

    // Leaves out LVN_ITEMCHANGING, so one state change counts once.
    std::vector<Notice> changes() const {
        std::vector<Notice> out;
        for (const Notice& n : m_parent.notices)
            if (n.code == LVN_ITEMCHANGED) out.push_back(n);
        return out;
    }

    comctl_test::NotifyParent m_parent;
    HWND m_list = nullptr;
};

TEST_F(ListViewTest, ItemsKeepTheirSubitemTextsAndData) {
    EXPECT_EQ(add("bob", "Bob", "Paris", 11), 0);
    EXPECT_EQ(add("amy", "Amy", "Oslo", 12), 1);
    // Inserting at 0 moves bob to 1 and amy to 2; the checks below use this new order.
    EXPECT_EQ(add("cat", "Cat", "Rome", 13, 0), 0);  // inserted at the top
    EXPECT_EQ(ListView_GetItemCount(m_list), 3);
    struct Case {
        int index;
        int sub;
        std::string text;
    };
    // Subitem 5 lies beyond the three columns and must read as empty text.
    for (const Case& c : std::vector<Case>{{0, 0, "cat"}, {0, 2, "Rome"}, {1, 1, "Bob"}, {2, 2, "Oslo"}, {2, 5, ""}})
        EXPECT_EQ(cell(c.index, c.sub), c.text) << c.index << "/" << c.sub;

    // Three bytes hold two characters and the terminator, so "Bob" is cut to "Bo" and the message
    // answers the copied length, 2.
    char small[3] = {};
    LVITEM item{};
    item.iSubItem = 1;
    item.pszText = small;
    item.cchTextMax = sizeof small;
    EXPECT_EQ(SendMessage(m_list, LVM_GETITEMTEXT, 1, reinterpret_cast<LPARAM>(&item)), 2);
    EXPECT_STREQ(small, "Bo");

    LVITEM get{};
    get.mask = LVIF_PARAM;
    // Row 2 is now amy, so her 12 shows that the data moved along with the text.
    get.iItem = 2;
    ASSERT_TRUE(ListView_GetItem(m_list, &get));
    EXPECT_EQ(get.lParam, 12);
    // With three rows, index 3 is the first one past the end.
    get.iItem = 3;
    EXPECT_FALSE(ListView_GetItem(m_list, &get));

    LVCOLUMN column{};
    char title[32] = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(ListView_GetColumn(m_list, 1, &column));
    EXPECT_STREQ(title, "First Name");
    EXPECT_EQ(column.cx, 80);
    EXPECT_EQ(column.fmt, LVCFMT_CENTER);
}

// Each item asks for position 0. Without sorting the result would be charlie, Alpha, delta, so the
// expected order can only come from the style.
TEST_F(ListViewTest, SortedListsPlaceItemsByTheirText) {
    HWND sorted = m_parent.makeChild(WC_LISTVIEW, LVS_REPORT | LVS_SORTASCENDING, 100, 100, 1001);
    for (const char* name : {"delta", "Alpha", "charlie"}) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.pszText = const_cast<char*>(name);
        SendMessage(sorted, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        char buffer[16] = {};
        ListView_GetItemText(sorted, i, 0, buffer, sizeof buffer);
        order.push_back(buffer);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "charlie", "delta"}));
}

// Two selections make three changes: row 0 gains the state, row 0 loses it, then row 1 gains it.
TEST_F(ListViewTest, SingleSelectionMovesWithNoticesOfOldAndNewState) {
    add("bob", "Bob", "Paris", 11);
    add("amy", "Amy", "Oslo", 12);
    m_parent.notices.clear();
    ListView_SetItemState(m_list, 0, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(m_list, 1, LVIS_SELECTED, LVIS_SELECTED);
    const auto seen = changes();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].item, 0);
    EXPECT_EQ(seen[0].newState, static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(seen[1].item, 0);  // the single selection leaves the first item
    EXPECT_EQ(seen[1].oldState, static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(seen[2].item, 1);
    EXPECT_EQ(seen[2].newParam, 12);
    EXPECT_EQ(ListView_GetNextItem(m_list, -1, LVNI_SELECTED), 1);
    // The search starts after the given index, so from row 1 there is nothing left to find.
    EXPECT_EQ(ListView_GetNextItem(m_list, 1, LVNI_SELECTED), -1);
    EXPECT_EQ(ListView_GetSelectedCount(m_list), 1u);
    // Setting the selected state alone does not bring the focus along, unlike a click.
    EXPECT_EQ(ListView_GetItemState(m_list, 1, LVIS_SELECTED | LVIS_FOCUSED), static_cast<UINT>(LVIS_SELECTED));

    // A nonzero answer to LVN_ITEMCHANGING refuses the change, so row 0 stays unselected.
    m_parent.answer = [](const NMHDR& h) -> LRESULT { return h.code == LVN_ITEMCHANGING; };
    ListView_SetItemState(m_list, 0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(ListView_GetItemState(m_list, 0, LVIS_SELECTED), 0u);
}

TEST_F(ListViewTest, ClicksSelectTheLabelOrTheFullRowAndReportTheItem) {
    add("bob", "Bob", "Paris");
    add("amy", "Amy", "Oslo");
    m_parent.notices.clear();
    // One click sets selection, focus and selection mark together.
    ASSERT_TRUE(testapi::clickListItem(m_list, 1, 0));
    EXPECT_EQ(ListView_GetNextItem(m_list, -1, LVNI_SELECTED), 1);
    EXPECT_EQ(ListView_GetNextItem(m_list, -1, LVNI_FOCUSED), 1);
    EXPECT_EQ(ListView_GetSelectionMark(m_list), 1);
    // The click notice is sent on release, after the state changes made by the press, so it is the
    // last one.
    ASSERT_EQ(m_parent.notices.back().code, static_cast<UINT>(NM_CLICK));
    EXPECT_EQ(m_parent.notices.back().item, 1);

    // Without full-row selection a subitem cell is empty space.
    ASSERT_TRUE(testapi::clickListItem(m_list, 0, 2));
    // The click on empty space clears the earlier selection and is still reported, with item -1.
    EXPECT_EQ(ListView_GetSelectedCount(m_list), 0u);
    EXPECT_EQ(m_parent.notices.back().item, -1);

    ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT);
    // The same point now belongs to the row, as only the extended style has changed.
    ASSERT_TRUE(testapi::clickListItem(m_list, 0, 2));
    EXPECT_EQ(ListView_GetNextItem(m_list, -1, LVNI_SELECTED), 0);

    m_parent.notices.clear();
    ASSERT_TRUE(testapi::doubleClickListItem(m_list, 1));
    const std::vector<UINT> codes = m_parent.codes();
    ASSERT_GE(codes.size(), 3u);
    // Only the last three codes are compared, because selecting row 1 sends state notices first.
    // The release after the double click adds no second NM_CLICK.
    const std::vector<UINT> tail(codes.end() - 3, codes.end());
    EXPECT_EQ(tail, (std::vector<UINT>{NM_CLICK, NM_DBLCLK, LVN_ITEMACTIVATE}));
    // Row 1 is selected at this point, so a right click on the unselected row 0 moves the
    // selection.
    ASSERT_TRUE(testapi::clickListItem(m_list, 0, 0, testapi::MouseButton::Right));
    EXPECT_EQ(m_parent.notices.back().code, static_cast<UINT>(NM_RCLICK));
    EXPECT_EQ(ListView_GetNextItem(m_list, -1, LVNI_SELECTED), 0);

    m_parent.notices.clear();
    ASSERT_TRUE(testapi::clickListColumn(m_list, 2));
    // The comparison is exact: a header click sends no NM_CLICK and changes no item.
    ASSERT_EQ(m_parent.codes(), (std::vector<UINT>{LVN_COLUMNCLICK}));
    EXPECT_EQ(m_parent.notices[0].subItem, 2);
}

TEST_F(ListViewTest, FindItemMatchesTextPrefixOrParamAndWraps) {
    add("bob", "", "", 11);
    add("Amy", "", "", 12);
    add("bobby", "", "", 13);
    struct Case {
        int start;
        UINT flags;
        const char* text;
        LPARAM param;
        int expected;
    };
    // The start row itself is not searched. From 0, the prefix "BO" passes over bob and finds
    // bobby at 2; from 2, "bob" is found only by wrapping. Case is ignored, and "bo" without
    // LVFI_PARTIAL matches nothing.
    const std::vector<Case> cases = {
        {-1, LVFI_STRING, "amy", 0, 1},       {-1, LVFI_STRING, "bo", 0, -1},
        {0, LVFI_PARTIAL | LVFI_STRING, "BO", 0, 2}, {2, LVFI_STRING, "bob", 0, -1},
        {2, LVFI_STRING | LVFI_WRAP, "bob", 0, 0},   {-1, LVFI_PARAM, nullptr, 13, 2},
    };
    for (const Case& c : cases) {
        LVFINDINFO find{};
        find.flags = c.flags;
        find.psz = c.text;
        find.lParam = c.param;
        // A null string must not be streamed, so the search by param gets a name of its own.
        EXPECT_EQ(ListView_FindItem(m_list, c.start, &find), c.expected) << (c.text ? c.text : "param");
    }
}

TEST_F(ListViewTest, DeletionTellsTheParentUnlessItTakesTheWholeClear) {
    add("a", "", "", 1);
    add("b", "", "", 2);
    add("c", "", "", 3);
    // The mark is on "c"; deleting row 1 moves that row up, and the mark must follow it to 1.
    ListView_SetSelectionMark(m_list, 2);
    m_parent.notices.clear();
    EXPECT_TRUE(ListView_DeleteItem(m_list, 1));
    ASSERT_EQ(m_parent.codes(), (std::vector<UINT>{LVN_DELETEITEM}));
    // The notice carries the data of the deleted row, here 2 for "b".
    EXPECT_EQ(m_parent.notices[0].newParam, 2);
    EXPECT_EQ(ListView_GetSelectionMark(m_list), 1);
    EXPECT_EQ(cell(1, 0), "c");
    EXPECT_FALSE(ListView_DeleteItem(m_list, 5));

    m_parent.notices.clear();
    EXPECT_TRUE(ListView_DeleteAllItems(m_list));
    // The parent is asked once about the whole clear, then told of each of the two rows left.
    EXPECT_EQ(m_parent.codes(), (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
    add("d", "", "");
    m_parent.notices.clear();
    // A nonzero answer here silences the notices for single items; it does not stop the clear, as
    // the final count of 0 shows.
    m_parent.answer = [](const NMHDR& h) -> LRESULT { return h.code == LVN_DELETEALLITEMS; };
    ListView_DeleteAllItems(m_list);
    EXPECT_EQ(m_parent.codes(), (std::vector<UINT>{LVN_DELETEALLITEMS}));
    EXPECT_EQ(ListView_GetItemCount(m_list), 0);
}

TEST_F(ListViewTest, HitTestsFindItemsBelowTheHeader) {
    add("bob", "Bob", "Paris");
    RECT row{};
    ASSERT_TRUE(ListView_GetItemRect(m_list, 0, &row, LVIR_BOUNDS));
    EXPECT_GT(row.top, 0);  // below the header
    // Three columns of 80 make 240, so the row ends with its columns and not at the client's edge
    // of 300.
    EXPECT_EQ(row.right, 240);
    LVHITTESTINFO info{};
    // x = 100 lies in the second column, 80 to 159. The subitem test finds row 0 there, but the
    // plain test answers -1 because only the label counts without full-row selection.
    info.pt = POINT{100, (row.top + row.bottom) / 2};
    EXPECT_EQ(ListView_SubItemHitTest(m_list, &info), 0);
    EXPECT_EQ(info.iSubItem, 1);
    EXPECT_EQ(ListView_HitTest(m_list, &info), -1);
    info.pt = POINT{10, (row.top + row.bottom) / 2};
    EXPECT_EQ(ListView_HitTest(m_list, &info), 0);
    EXPECT_EQ(info.flags, static_cast<UINT>(LVHT_ONITEMLABEL));
    // Still inside the client area, so the flag is LVHT_NOWHERE and not LVHT_BELOW.
    info.pt = POINT{10, row.bottom + 30};
    EXPECT_EQ(ListView_HitTest(m_list, &info), -1);
    EXPECT_EQ(info.flags, static_cast<UINT>(LVHT_NOWHERE));
}

TEST_F(ListViewTest, TheSelectionIsPaintedOnTheLabel) {
    add("bob", "Bob", "Paris");
    ListView_SetItemState(m_list, 0, LVIS_SELECTED, LVIS_SELECTED);
    // The highlight colour needs the focus; without it LVS_SHOWSELALWAYS would give the button
    // face colour.
    SetFocus(m_list);
    // Paints at once, so that the pixels read below are up to date.
    UpdateWindow(m_list);
    RECT row{};
    ListView_GetItemRect(m_list, 0, &row, LVIR_BOUNDS);
    // x = 2 falls within the 4-pixel cell padding, where no text can cover the band. x = 200 is in
    // the third column, beyond the label's width of 80, and keeps the window colour.
    EXPECT_EQ(testapi::windowPixel(m_list, 2, row.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(testapi::windowPixel(m_list, 200, row.top + 1), GetSysColor(COLOR_WINDOW));
}

}  // namespace
