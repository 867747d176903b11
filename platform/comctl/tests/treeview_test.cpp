// Tree views: insertion order, relations, expansion, selection, deletion,
// item data and hit testing, with the notifications the parent sees.
#include <gtest/gtest.h>

#include "notify_parent.h"
#include "testapi/comctl.h"
#include "testapi/gdi.h"
#include "testapi/user.h"

namespace {

using comctl_test::Notice;

// Exercises the tree view through its public messages and through simulated mouse and keyboard
// input. The fixture creates one tree inside a NotifyParent, so a test can act on the tree and
// then compare the notifications recorded in m_parent.notices, or set m_parent.answer to refuse a
// change. buildSample fills the tree with eight items whose lParam values identify them in those
// notices. Tests usually clear the record after the set-up steps, so that only the action under
// test is compared.
class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitCommonControls();
        m_tree = m_parent.makeChild(WC_TREEVIEW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 200, 200);
        ASSERT_NE(m_tree, nullptr);
    }

    // Inserts into the fixture's tree and returns the new handle. The data value goes into lParam,
    // which is how notices later name the item.
    HTREEITEM add(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST, LPARAM data = 0) {
        TVINSERTSTRUCT insert{};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.lParam = data;
        return TreeView_InsertItem(m_tree, &insert);
    }

    // Turns a handle into a comparable string: "(none)" for a null handle and "(bad)" for one this
    // tree refuses, such as a deleted item or one of another tree.
    std::string text(HTREEITEM item) {
        if (!item) return "(none)";
        char buffer[64] = {};
        TVITEM info{};
        info.mask = TVIF_TEXT;
        info.hItem = item;
        info.pszText = buffer;
        info.cchTextMax = sizeof buffer;
        return TreeView_GetItem(m_tree, &info) ? buffer : "(bad)";
    }

    // Collects the direct children only, in sibling order; TVI_ROOT gives the top-level items.
    std::vector<std::string> children(HTREEITEM parent) {
        std::vector<std::string> out;
        for (HTREEITEM i = TreeView_GetChild(m_tree, parent); i; i = TreeView_GetNextSibling(m_tree, i))
            out.push_back(text(i));
        return out;
    }

    // General(Setup, Skins(Blue, Red)), Components(Menu), About
    void buildSample() {
        // The data values 1 to 8 follow the insertion order, and the expected lists in the tests
        // below depend on them.
        m_general = add("General", TVI_ROOT, TVI_LAST, 1);
        m_setup = add("Setup", m_general, TVI_LAST, 2);
        m_skins = add("Skins", m_general, TVI_LAST, 3);
        m_blue = add("Blue", m_skins, TVI_LAST, 4);
        m_red = add("Red", m_skins, TVI_LAST, 5);
        m_components = add("Components", TVI_ROOT, TVI_LAST, 6);
        m_menu = add("Menu", m_components, TVI_LAST, 7);
        m_about = add("About", TVI_ROOT, TVI_LAST, 8);
    }

    // The tree is a child of this window and goes with it when the member is destroyed, so the
    // fixture needs no TearDown.
    comctl_test::NotifyParent m_parent;
    HWND m_tree = nullptr;
    HTREEITEM m_general{}, m_setup{}, m_skins{}, m_blue{}, m_red{}, m_components{}, m_menu{}, m_about{};
};

TEST_F(TreeViewTest, InsertionPlacesItemsAsAskedAndSortsCaseBlind) {
    struct Step {
        const char* text;
        int after;  // -1 first, -2 last, -3 sort, n: after the n-th inserted item
    };
    struct Case {
        std::vector<Step> steps;
        std::vector<std::string> order;
    };
    // In the second case b goes last, then a goes before it and c before a, which gives c, a, b.
    // In the fourth, y names item 0, which is x, and so lands between x and z.
    const std::vector<Case> cases = {
        {{{"b", -2}, {"a", -2}, {"c", -2}}, {"b", "a", "c"}},
        {{{"b", -2}, {"a", -1}, {"c", -1}}, {"c", "a", "b"}},
        {{{"delta", -3}, {"Alpha", -3}, {"charlie", -3}, {"Bravo", -3}}, {"Alpha", "Bravo", "charlie", "delta"}},
        {{{"x", -2}, {"z", -2}, {"y", 0}}, {"x", "y", "z"}},
        {{{"m", -3}, {"M", -3}}, {"m", "M"}},  // equal texts keep their order
    };
    for (const Case& c : cases) {
        // The cases share one tree, so each starts by emptying it.
        TreeView_DeleteAllItems(m_tree);
        // Handles in insertion order, so that a step can name an earlier item by its index.
        std::vector<HTREEITEM> made;
        for (const Step& step : c.steps) {
            HTREEITEM after = step.after == -1 ? TVI_FIRST
                              : step.after == -2 ? TVI_LAST
                              : step.after == -3 ? TVI_SORT
                                                 : made[static_cast<size_t>(step.after)];
            made.push_back(add(step.text, TVI_ROOT, after));
            ASSERT_NE(made.back(), nullptr);
        }
        EXPECT_EQ(children(TVI_ROOT), c.order);
    }
}

TEST_F(TreeViewTest, NextItemFollowsEachRelation) {
    buildSample();
    TreeView_Expand(m_tree, m_general, TVE_EXPAND);
    // Setup is already visible under the expanded General, so selecting it opens nothing more and
    // Skins stays collapsed for the visibility cases.
    TreeView_SelectItem(m_tree, m_setup);
    struct Case {
        HTREEITEM from;
        UINT relation;
        std::string expected;
    };
    // The visible rows are General, Setup, Skins, Components, About. Blue is hidden inside Skins,
    // so it has no next visible item, although it does have a next sibling.
    const std::vector<Case> cases = {
        {nullptr, TVGN_ROOT, "General"},      {m_general, TVGN_NEXT, "Components"},
        {m_about, TVGN_NEXT, "(none)"},       {m_components, TVGN_PREVIOUS, "General"},
        {m_general, TVGN_PREVIOUS, "(none)"}, {m_red, TVGN_PARENT, "Skins"},
        {m_general, TVGN_PARENT, "(none)"},   {m_skins, TVGN_CHILD, "Blue"},
        {nullptr, TVGN_CHILD, "General"},     {nullptr, TVGN_CARET, "Setup"},
        {nullptr, TVGN_FIRSTVISIBLE, "General"}, {m_general, TVGN_NEXTVISIBLE, "Setup"},
        {m_skins, TVGN_NEXTVISIBLE, "Components"},  // Skins is collapsed
        {m_components, TVGN_PREVIOUSVISIBLE, "Skins"}, {m_blue, TVGN_NEXTVISIBLE, "(none)"},
        {nullptr, TVGN_LASTVISIBLE, "About"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(TreeView_GetNextItem(m_tree, c.from, c.relation)), c.expected)
            << text(c.from) << " relation " << c.relation;
}

TEST_F(TreeViewTest, ProgramExpansionNotifiesUntilExpandedOnceWhileTheUserAlwaysIs) {
    buildSample();
    m_parent.notices.clear();
    EXPECT_TRUE(TreeView_Expand(m_tree, m_general, TVE_EXPAND));
    ASSERT_EQ(m_parent.codes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(m_parent.notices[0].action, static_cast<UINT>(TVE_EXPAND));
    EXPECT_EQ(m_parent.notices[0].newParam, 1);
    // TVIS_EXPANDEDONCE is the state that silences the program's later calls, as the next steps
    // show.
    EXPECT_EQ(TreeView_GetItemState(m_tree, m_general, TVIS_EXPANDED | TVIS_EXPANDEDONCE),
              static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDEDONCE));

    m_parent.notices.clear();
    // General has been expanded once, so neither this collapse nor the toggle that reopens it
    // sends a notice. The row list below shows that both still took effect.
    TreeView_Expand(m_tree, m_general, TVE_COLLAPSE);
    TreeView_Expand(m_tree, m_general, TVE_TOGGLE);
    EXPECT_TRUE(m_parent.notices.empty());
    EXPECT_EQ(testapi::treeRows(m_tree), (std::vector<std::string>{"General", "  Setup", "  Skins", "Components", "About"}));

    // This goes the user's way, by the mouse, and notifies despite TVIS_EXPANDEDONCE. The click
    // also gives the tree the focus, so the expansion notices start at index 1.
    ASSERT_TRUE(testapi::toggleTreeItem(m_tree, m_general));
    ASSERT_EQ(m_parent.codes(), (std::vector<UINT>{NM_SETFOCUS, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(m_parent.notices[1].action, static_cast<UINT>(TVE_COLLAPSE));
    EXPECT_EQ(testapi::treeRows(m_tree), (std::vector<std::string>{"General", "Components", "About"}));
}

TEST_F(TreeViewTest, RefusedExpansionAndChildlessItemsStayCollapsed) {
    buildSample();
    // A nonzero answer to TVN_ITEMEXPANDING refuses the change; other notifications get 0.
    m_parent.answer = [](const NMHDR& h) -> LRESULT { return h.code == TVN_ITEMEXPANDING; };
    EXPECT_FALSE(TreeView_Expand(m_tree, m_components, TVE_EXPAND));
    EXPECT_EQ(TreeView_GetItemState(m_tree, m_components, TVIS_EXPANDED), 0u);
    // The record was not cleared after buildSample, so this also shows that inserting items sends
    // no notices. The refusal stops TVN_ITEMEXPANDED from following.
    EXPECT_EQ(m_parent.codes(), (std::vector<UINT>{TVN_ITEMEXPANDING}));
    // About has no children, so there is nothing to expand, whatever the parent answers.
    EXPECT_FALSE(TreeView_Expand(m_tree, m_about, TVE_EXPAND));
}

TEST_F(TreeViewTest, SelectionNotifiesWithOldAndNewAndCanBeRefused) {
    buildSample();
    m_parent.notices.clear();
    // Blue lies in Skins, which lies in General, and both are collapsed, so two pairs of expansion
    // notices are expected between the selection notices.
    EXPECT_TRUE(TreeView_SelectItem(m_tree, m_blue));
    // The hidden item's ancestors open first.
    EXPECT_EQ(m_parent.codes(), (std::vector<UINT>{TVN_SELCHANGING, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED,
                                                   TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_SELCHANGED}));
    // This refers to an element of notices and is valid only until the clear below.
    const Notice& changed = m_parent.notices.back();
    EXPECT_EQ(changed.action, static_cast<UINT>(TVC_UNKNOWN));
    // Nothing was selected before, so the old item carries no data.
    EXPECT_EQ(changed.oldParam, 0);
    EXPECT_EQ(changed.newParam, 4);
    EXPECT_EQ(TreeView_GetItemState(m_tree, m_blue, TVIS_SELECTED), static_cast<UINT>(TVIS_SELECTED));

    m_parent.notices.clear();
    // Refuses the selection at its first notice: TVN_SELCHANGED must not follow, and Blue must
    // stay selected.
    m_parent.answer = [](const NMHDR& h) -> LRESULT { return h.code == TVN_SELCHANGING; };
    EXPECT_FALSE(TreeView_SelectItem(m_tree, m_about));
    EXPECT_EQ(TreeView_GetSelection(m_tree), m_blue);
    EXPECT_EQ(m_parent.codes(), (std::vector<UINT>{TVN_SELCHANGING}));
}

TEST_F(TreeViewTest, ClickingALabelSelectsByMouseAfterTheClickNotice) {
    buildSample();
    m_parent.notices.clear();
    ASSERT_TRUE(testapi::clickTreeItem(m_tree, m_components));
    // The order matters to a parent that handles NM_CLICK: at that moment the selection is still
    // the old one.
    EXPECT_EQ(m_parent.codes(), (std::vector<UINT>{NM_SETFOCUS, NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED}));
    // A click reports TVC_BYMOUSE, where a selection made by the program reports TVC_UNKNOWN.
    EXPECT_EQ(m_parent.notices.back().action, static_cast<UINT>(TVC_BYMOUSE));
    EXPECT_EQ(TreeView_GetSelection(m_tree), m_components);
}

TEST_F(TreeViewTest, CollapsingAboveTheSelectionSelectsTheCollapsedItem) {
    buildSample();
    // Selecting Red opens General and Skins, so the collapse below really hides the selected item.
    // The selection then moves to the nearest item still visible, which is General.
    TreeView_SelectItem(m_tree, m_red);
    m_parent.notices.clear();
    TreeView_Expand(m_tree, m_general, TVE_COLLAPSE);
    EXPECT_EQ(TreeView_GetSelection(m_tree), m_general);
}

TEST_F(TreeViewTest, DeletingAParentTellsEveryItemChildrenFirstAndMovesTheSelection) {
    buildSample();
    TreeView_SelectItem(m_tree, m_blue);
    m_parent.notices.clear();
    EXPECT_TRUE(TreeView_DeleteItem(m_tree, m_general));
    std::vector<LPARAM> deleted;
    for (const Notice& n : m_parent.notices)
        if (n.code == TVN_DELETEITEM) deleted.push_back(n.oldParam);
    // Children come before their parent at each level: Setup 2, then Blue 4 and Red 5 before Skins
    // 3, and General 1 last.
    EXPECT_EQ(deleted, (std::vector<LPARAM>{2, 4, 5, 3, 1}));
    // The selected Blue went with its ancestor, so the selection passes to General's next sibling.
    EXPECT_EQ(TreeView_GetSelection(m_tree), m_components);
    EXPECT_EQ(m_parent.notices.back().code, static_cast<UINT>(TVN_SELCHANGED));
    // Five of the eight items were in the deleted branch.
    EXPECT_EQ(TreeView_GetCount(m_tree), 3u);
    EXPECT_EQ(text(m_blue), "(bad)");  // stale handles are refused

    m_parent.notices.clear();
    TreeView_DeleteAllItems(m_tree);
    // Three items were left, so a total of three leaves no room for a selection notice beside one
    // deletion notice per item.
    EXPECT_EQ(m_parent.notices.size(), 3u);
    EXPECT_EQ(TreeView_GetCount(m_tree), 0u);
    EXPECT_EQ(TreeView_GetSelection(m_tree), nullptr);
}

TEST_F(TreeViewTest, DestroyingTheControlTellsEveryItem) {
    buildSample();
    m_parent.notices.clear();
    DestroyWindow(m_tree);
    // The parent window outlives the tree here, so it can record one notice for each of the eight
    // items.
    EXPECT_EQ(m_parent.codes(), std::vector<UINT>(8, TVN_DELETEITEM));
}

// Item handles come from the platform's one handle counter: an item of one
// tree is never taken for an item of another, nor for any other handle.
TEST_F(TreeViewTest, ItemsOfTwoTreesNeverShareAHandle) {
    HWND other = m_parent.makeChild(WC_TREEVIEW, TVS_HASLINES, 200, 200);
    HTREEITEM mine = add("Mine");
    TVINSERTSTRUCT insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("Theirs");
    // Inserted by hand, because add() works on the fixture's tree only.
    HTREEITEM theirs = TreeView_InsertItem(other, &insert);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(text(theirs), "(bad)") << "another tree's item";
    // Item handles must not pass for window or menu handles either.
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(mine)));
    EXPECT_FALSE(IsMenu(reinterpret_cast<HMENU>(theirs)));
    DestroyWindow(other);
}

TEST_F(TreeViewTest, ItemDataReadsBackThroughMasks) {
    buildSample();
    TVITEM set{};
    set.mask = TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
    set.hItem = m_about;
    set.state = TVIS_BOLD;
    // Only the bits named in stateMask are changed, so the other states of the item stay as they
    // were.
    set.stateMask = TVIS_BOLD;
    set.lParam = 99;
    set.cChildren = 1;
    ASSERT_TRUE(TreeView_SetItem(m_tree, &set));

    // Room for three characters and the terminator, so "About" must come back cut to "Abo".
    char small[4] = {};
    TVITEM get{};
    get.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
    get.hItem = m_about;
    get.pszText = small;
    get.cchTextMax = sizeof small;
    get.stateMask = 0xFF;
    ASSERT_TRUE(TreeView_GetItem(m_tree, &get));
    EXPECT_STREQ(small, "Abo");
    // The mask asks for eight state bits, so equality also shows that About is neither selected
    // nor expanded.
    EXPECT_EQ(get.state, static_cast<UINT>(TVIS_BOLD));
    EXPECT_EQ(get.lParam, 99);
    // The count given by the program is returned as set, although About has no child items.
    EXPECT_EQ(get.cChildren, 1);

    // For items whose count was never set, the answer follows the real children: none for Red, two
    // below Skins, reported as 1.
    get.hItem = m_red;
    ASSERT_TRUE(TreeView_GetItem(m_tree, &get));
    EXPECT_EQ(get.cChildren, 0);
    get.hItem = m_skins;
    ASSERT_TRUE(TreeView_GetItem(m_tree, &get));
    EXPECT_EQ(get.cChildren, 1);
}

TEST_F(TreeViewTest, HitTestingFindsButtonsLabelsAndEmptySpace) {
    buildSample();
    TreeView_Expand(m_tree, m_general, TVE_EXPAND);
    const int height = TreeView_GetItemHeight(m_tree);
    const int indent = static_cast<int>(TreeView_GetIndent(m_tree));
    RECT skinsLabel{};
    ASSERT_TRUE(TreeView_GetItemRect(m_tree, m_skins, &skinsLabel, TRUE));
    EXPECT_EQ(skinsLabel.left, 2 * indent);  // one level down, with the root button column
    // General and Setup fill the two rows above, so Skins starts at twice the row height.
    EXPECT_EQ(skinsLabel.top, 2 * height);
    struct Case {
        POINT point;
        UINT flags;
        HTREEITEM item;
    };
    // Each level takes one indent column, with the button in the column just before the label. On
    // the Skins row, x = 2 is in the parent's column, indent + indent / 2 is on the button, and
    // the label starts at 2 * indent. Five rows are visible, so y = 6 * height lies below the last
    // one. The last two points are outside the 200-pixel client area.
    const std::vector<Case> cases = {
        {{indent / 2, height / 2}, TVHT_ONITEMBUTTON, m_general},
        {{indent + 4, height / 2}, TVHT_ONITEMLABEL, m_general},
        {{195, height / 2}, TVHT_ONITEMRIGHT, m_general},
        {{2, 2 * height + height / 2}, TVHT_ONITEMINDENT, m_skins},
        {{indent + indent / 2, 2 * height + height / 2}, TVHT_ONITEMBUTTON, m_skins},
        {{skinsLabel.left + 3, 2 * height + 1}, TVHT_ONITEMLABEL, m_skins},
        {{indent + indent / 2, height + height / 2}, TVHT_ONITEMINDENT, m_setup},  // no children, no button
        {{20, 6 * height}, TVHT_NOWHERE, nullptr},
        {{20, -5}, TVHT_ABOVE, nullptr},
        {{250, 20}, TVHT_TORIGHT, nullptr},
    };
    for (const Case& c : cases) {
        TVHITTESTINFO info{};
        info.pt = c.point;
        EXPECT_EQ(TreeView_HitTest(m_tree, &info), c.item) << c.point.x << "," << c.point.y;
        EXPECT_EQ(info.flags, c.flags) << c.point.x << "," << c.point.y;
    }
}

TEST_F(TreeViewTest, FirstVisibleScrollsAndKeysMoveTheSelection) {
    // Forty rows are far more than a tree 200 pixels high can show, so the tree has somewhere to
    // scroll.
    for (int i = 0; i < 40; ++i) add(("row " + std::to_string(i)).c_str());
    HTREEITEM row10 = testapi::findTreeItem(m_tree, {"row 10"});
    ASSERT_TRUE(TreeView_SelectSetFirstVisible(m_tree, row10));
    EXPECT_EQ(TreeView_GetFirstVisible(m_tree), row10);
    TVHITTESTINFO info{};
    info.pt = POINT{30, 1};
    // A point one pixel from the top must now hit row 10, so hit testing takes the scroll position
    // into account.
    EXPECT_EQ(TreeView_HitTest(m_tree, &info), row10);

    TreeView_SelectItem(m_tree, row10);
    // Key presses go to the focused window, so the tree needs the focus first.
    SetFocus(m_tree);
    testapi::pressKey(VK_DOWN);
    EXPECT_EQ(text(TreeView_GetSelection(m_tree)), "row 11");
    testapi::pressKey(VK_END);
    EXPECT_EQ(text(TreeView_GetSelection(m_tree)), "row 39");
    EXPECT_EQ(text(TreeView_GetLastVisible(m_tree)), "row 39");
    RECT row{};
    EXPECT_TRUE(TreeView_GetItemRect(m_tree, TreeView_GetSelection(m_tree), &row, FALSE));
    // Selecting the last row is not enough: the tree must also have scrolled until that row lies
    // inside its 200 pixels.
    EXPECT_LE(row.bottom, 200);
}

TEST_F(TreeViewTest, RowsWiderThanTheTreeBringAHorizontalBarThatScrollsThem) {
    // A second tree with its own id, narrow enough for a long text to overflow it.
    HWND narrow = m_parent.makeChild(WC_TREEVIEW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 100, 120, 1001);
    SetWindowPos(narrow, nullptr, 250, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // beside the fixture's tree
    TVINSERTSTRUCT insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("Short");
    HTREEITEM shortRow = TreeView_InsertItem(narrow, &insert);
    UpdateWindow(narrow);
    EXPECT_FALSE(GetWindowLong(narrow, GWL_STYLE) & WS_HSCROLL) << "nothing to scroll to";

    insert.item.pszText = const_cast<char*>("A rather long page name");
    HTREEITEM longRow = TreeView_InsertItem(narrow, &insert);
    UpdateWindow(narrow);
    ASSERT_TRUE(GetWindowLong(narrow, GWL_STYLE) & WS_HSCROLL);
    RECT client{}, label{};
    GetClientRect(narrow, &client);
    EXPECT_LT(client.bottom, 120) << "the bar takes its strip from the client area";
    ASSERT_TRUE(TreeView_GetItemRect(narrow, longRow, &label, TRUE));
    // The label runs past the right edge, so there is something to scroll to.
    EXPECT_GT(label.right, client.right);

    // A click on the bar's track right of its thumb pages right.
    RECT window{};
    GetWindowRect(narrow, &window);
    // Screen coordinates are used because the bar lies outside the client area. The point is 4
    // pixels left of the right arrow button and halfway down the bar, which puts it on the track.
    testapi::click(window.right - GetSystemMetrics(SM_CXHSCROLL) - 4, window.bottom - GetSystemMetrics(SM_CYHSCROLL) / 2);
    RECT scrolled{};
    ASSERT_TRUE(TreeView_GetItemRect(narrow, longRow, &scrolled, TRUE));
    EXPECT_LT(scrolled.left, label.left);
    EXPECT_LE(scrolled.right, client.right) << "the long row's end shows";
    TVHITTESTINFO hit{};
    // The middle of the label after scrolling, so hit testing has to add the horizontal offset to
    // find the row.
    hit.pt = POINT{(scrolled.left + scrolled.right) / 2, (scrolled.top + scrolled.bottom) / 2};
    EXPECT_EQ(TreeView_HitTest(narrow, &hit), longRow);

    TreeView_DeleteItem(narrow, longRow);
    UpdateWindow(narrow);
    EXPECT_FALSE(GetWindowLong(narrow, GWL_STYLE) & WS_HSCROLL);
    ASSERT_TRUE(TreeView_GetItemRect(narrow, shortRow, &label, TRUE));
    // With the long row gone, the scroll offset must return to 0 as well, or the short row would
    // stay shifted with no bar to bring it back.
    EXPECT_EQ(label.left, TreeView_GetIndent(narrow)) << "back at the left edge";
}

TEST_F(TreeViewTest, TheFocusedSelectionIsPaintedInTheHighlightColour) {
    buildSample();
    TreeView_SelectItem(m_tree, m_components);
    SetFocus(m_tree);
    UpdateWindow(m_tree);
    RECT label{};
    ASSERT_TRUE(TreeView_GetItemRect(m_tree, m_components, &label, TRUE));
    // One pixel inside the label's corner samples the background rather than a letter.
    EXPECT_EQ(testapi::windowPixel(m_tree, label.left + 1, label.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    RECT other{};
    ASSERT_TRUE(TreeView_GetItemRect(m_tree, m_about, &other, TRUE));
    EXPECT_EQ(testapi::windowPixel(m_tree, other.left + 1, other.top + 1), GetSysColor(COLOR_WINDOW));
}

}  // namespace
