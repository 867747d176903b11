// Presses, double clicks, hover, the context menu and its commands, and the
// menu merge behind it.
#include "list_fixture.h"

namespace {

using ListInput = ListFixture;

// With boxes on, x 4 hits the box and toggles, while x 30 lies beyond it and reports a press. With
// boxes off, the same x 4 is an ordinary press.
TEST_F(ListInput, GroupBoxPressTogglesInsteadOfReporting)
{
    struct Case {
        int32_t groupBoxes;
        int x;
        bool reported;
        int32_t expanded;
    };
    const Case cases[] = {{1, 4, false, 1}, {1, 30, true, 0}, {0, 4, true, 0}};
    for (const Case& test : cases) {
        record.groupBoxes = test.groupBoxes;
        createList();
        int group = add("group", -1, -1, 1);
        add("child", group);
        // Adding rows reports events too, so they are cleared to leave those of the press.
        events.events.clear();
        list().leftPress(test.x, 5);
        EXPECT_EQ(!events.values(LIST_EVENT_PRESSED).empty(), test.reported) << test.groupBoxes << "/" << test.x;
        EXPECT_EQ(list().findRow(group)->item->expanded, test.expanded);
        // The open group shows itself and its child, 2 x 20. The closed one shows itself alone.
        EXPECT_EQ(list().contentHeight(), test.expanded ? 40 : 20);
    }
}

TEST_F(ListInput, NestedGroupBoxesSitOneIndentDeeper)
{
    record.groupBoxes = 1;
    createList();
    int top = add("top", -1, -1, 1);
    int inner = add("inner", top, -1, 1);
    add("leaf", inner);
    setExpanded(top, 1);
    list().leftPress(25, 25);  // right of the inner box, one indent in
    EXPECT_EQ(text(lastEvent(LIST_EVENT_PRESSED)), "inner");
    // The indent is 10, so x 14 in the second row is what x 4 is in the first: inside the box.
    list().leftPress(14, 25);
    EXPECT_EQ(list().findRow(inner)->item->expanded, 1);
    EXPECT_EQ(list().contentHeight(), 60);
}

// Either mouse button selects when selectOnClick is set. Without it each query answers -2, the
// result for no selection.
TEST_F(ListInput, SelectionFollowsPressesOnlyWhenAsked)
{
    for (int32_t selectOnClick : {0, 1}) {
        record.selectOnClick = selectOnClick;
        createList();
        int first = add("first");
        int second = add("second");
        list().rightPress(10, 25);
        EXPECT_EQ(command(LIST_QUERY, LIST_QUERY_SELECTED, 0), selectOnClick ? second : -2);
        list().leftPress(10, 5);
        EXPECT_EQ(command(LIST_QUERY, LIST_QUERY_SELECTED, 0), selectOnClick ? first : -2);
        // Pressing another row must also clear the mark on the row selected before.
        EXPECT_EQ(list().findRow(second)->selected(), false);
        list().leftPress(10, 150);  // below the rows
        EXPECT_EQ(command(LIST_QUERY, LIST_QUERY_SELECTED, 0), -2);
    }
    EXPECT_GT(log.focusRaises, 0);
}

TEST_F(ListInput, DoubleClickReportsTheRowUnderTheMouse)
{
    createList();
    add("first");
    add("second");
    list().leftDoubleClick(10, 30);
    list().leftDoubleClick(10, 90);
    // y 30 is in the second row, and y 90 is below both, so two double clicks give one event.
    EXPECT_EQ(events.values(LIST_EVENT_DOUBLE_CLICK).size(), 1u);
    EXPECT_EQ(text(lastEvent(LIST_EVENT_DOUBLE_CLICK)), "second");
}

TEST_F(ListInput, HoverMarksOneRowAtATime)
{
    createList();
    int first = add("first");
    int second = add("second");
    int before = log.repaints;
    list().mouseMove(10, 5);
    list().mouseMove(12, 6);
    // The second move stays in the same row, so the two moves cost one repaint.
    EXPECT_EQ(log.repaints, before + 1);
    list().mouseMove(10, 25);
    EXPECT_FALSE(list().findRow(first)->hovered());
    EXPECT_TRUE(list().findRow(second)->hovered());
    // The tip text goes by the cursor position the port reports, not by the last mouse move, so
    // the test sets it apart.
    log.cursor = POINT{10, 25};
    EXPECT_STREQ(list().tooltipText(), "second");
    log.cursor = POINT{10, 125};
    EXPECT_EQ(list().tooltipText(), nullptr);
}

TEST_F(ListInput, ContextMenuMergesItemOwnerGroupAndScrollEntries)
{
    createList();
    HMENU owner = menus->createPopup();
    MenuEntry entry;
    entry.text = "Add Group";
    entry.id = 3001;
    menus->insertItem(owner, 0, entry);
    entry.text = "Too Big";
    // An id this large is left out when the menus are merged, so "Too Big" is missing from the
    // expected text.
    entry.id = 100000;
    menus->insertItem(owner, 1, entry);
    HMENU itemMenu = menus->createPopup();
    entry.text = "Send Message";
    entry.id = 4028;
    menus->insertItem(itemMenu, 0, entry);
    record.ownerMenu = owner;
    // The creation record serves as the options record here, and the mask limits it to the owner
    // menu.
    record.optionMask = LIST_OPTION_OWNER_MENU;
    command(LIST_ITEMS, LIST_ITEM_OPTIONS, reinterpret_cast<intptr_t>(&record));
    ListItem group = item("group", -1, -1, 1);
    group.itemMenu = itemMenu;
    add(group);

    list().rightRelease(10, 5);
    // The row's menu comes first, then the owner's, then the list's own entries, with one
    // separator between blocks. "&Expand" is there because the row is a group.
    EXPECT_EQ(log.trackedMenu,
              "Send Message 4028\n"
              "-\n"
              "Add Group 3001\n"
              "-\n"
              "&Expand 1026\n"
              "Collapse &All 1024\n"
              "E&xpand All 1027\n"
              "Scroll 0\n"
              "  Up 40001\n"
              "  Down 40004\n"
              "  Page Up 40002\n"
              "  Page Down 40006\n"
              "  Scroll to Top 40003\n"
              "  Scroll To Bottom 40005\n");
    // The release remembered the row, and a command arriving later is reported with it.
    list().command(4028);
    EXPECT_EQ(text(lastEvent(LIST_EVENT_MENU_COMMAND)), "group");
    EXPECT_EQ(events.events.back().extra, 4028);
    // This id is one of the list's own entries, so the list carries it out itself.
    list().command(1026);
    EXPECT_EQ(list().rows()[0]->item->expanded, 1);

    list().rightRelease(10, 150);
    // Below the rows there is no item menu and no "&Expand". The first 30 characters reach just
    // past the joint between the owner's entries and the list's.
    EXPECT_EQ(log.trackedMenu.substr(0, 30), "Add Group 3001\n-\nCollapse &All");
    list().command(3001);
    // No row was under the pointer, so the event's value is 0.
    EXPECT_EQ(lastEvent(LIST_EVENT_MENU_COMMAND), 0);
    // Every popup built for tracking was destroyed again.
    int live = menus->liveMenus();
    list().rightRelease(10, 150);
    EXPECT_EQ(menus->liveMenus(), live);
}

TEST_F(ListInput, MenuCommandAfterTheRowWasRemovedReportsNoItem)
{
    createList();
    int id = add("gone soon");
    list().rightRelease(10, 5);
    remove(id);
    list().command(4999);
    // The menu was opened on a row that is gone by now. The command is still reported, but with 0
    // in place of the removed item's address.
    EXPECT_EQ(lastEvent(LIST_EVENT_MENU_COMMAND), 0);
    // A command message with a notification code is not a menu choice.
    events.events.clear();
    // The high word holds the notification code and the low word the same id as before.
    list().command((1u << 16) | 4999);
    EXPECT_TRUE(events.events.empty());
}

TEST_F(ListInput, RemovalKeepsThePressedRowAndHoverInStep)
{
    record.selectOnClick = 1;
    createList();
    int first = add("first");
    int second = add("second");
    list().leftPress(10, 25);
    list().mouseMove(10, 25);
    remove(first);
    // The pressed row moved up to index 0: the next press still clears it.
    list().leftPress(10, 150);
    EXPECT_EQ(command(LIST_QUERY, LIST_QUERY_SELECTED, 0), -2);
    remove(second);
    int third = add("third");
    // The new row takes index 0, where the removed row was hovered. A hover index left over from
    // that row would make this move look like no change.
    list().mouseMove(10, 5);
    EXPECT_TRUE(list().findRow(third)->hovered());
}

TEST_F(ListInput, CollapseAllLeavesRowsAboveTheViewAlone)
{
    createList();
    std::vector<int> groups;
    for (int i = 0; i < 12; ++i) {
        groups.push_back(add("group", -1, -1, 1));
        add("child", groups.back());
        setExpanded(groups.back(), 1);
    }
    command(LIST_VIEW, LIST_VIEW_SCROLL_TO, 120);  // rows 0-2 (40 each) lie above
    ASSERT_EQ(list().scroll().firstVisible, 3);
    list().command(1024);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(list().findRow(groups[i])->item->expanded, i < 3 ? 1 : 0) << i;
    // The three groups above the view stay open at 40 each, and the nine from the first visible
    // row down are closed to 20.
    EXPECT_EQ(list().contentHeight(), 3 * 40 + 9 * 20);
    list().command(1027);
    EXPECT_EQ(list().contentHeight(), 12 * 40);
}

TEST_F(ListInput, ScrollMenuCommands)
{
    createList();
    for (int i = 0; i < 25; ++i)
        add("row");
    struct Case {
        uint32_t id;
        int position;
    };
    // Each case starts where the last one ended. A line is 10 and a page is the client height of
    // 200: 0, 10, 210, then the end at 25 x 20 - 200 = 300, back to 290, 90 and 0.
    const Case cases[] = {{40004, 10}, {40006, 210}, {40005, 300}, {40001, 290}, {40002, 90}, {40003, 0}};
    for (const Case& test : cases) {
        list().command(test.id);
        EXPECT_EQ(list().scroll().position, test.position) << test.id;
        EXPECT_EQ(lastEvent(LIST_EVENT_SCROLLED), test.position) << test.id;
    }
}

TEST(MenuMerge, SeparatorsJoinBlocksWithoutDoubling)
{
    FakeMenus menus;
    // A null text stands for a separator.
    auto build = [&menus](std::vector<std::pair<const char*, uint32_t>> items) {
        HMENU menu = menus.createPopup();
        for (auto [text, id] : items) {
            MenuEntry entry;
            entry.separator = text == nullptr;
            entry.text = text ? text : "";
            entry.id = id;
            menus.insertItem(menu, menus.itemCount(menu), entry);
        }
        return menu;
    };
    HMENU destination = build({{"Old", 1}});
    HMENU source = build({{nullptr, 0}, {"A", 5}, {nullptr, 0}, {nullptr, 0}, {"B", 7}, {nullptr, 0}});
    // The leading, doubled and trailing separators of the source are dropped, and one is added
    // before "Old". The result is one more than the highest id merged, 7 + 1.
    EXPECT_EQ(mergeMenu(menus, destination, source, 0, 0, 99999, MERGE_SEPARATOR), 8u);
    EXPECT_EQ(menus.describe(destination), "A 5\n-\nB 7\n-\nOld 1\n");
    HMENU tail = build({{"C", 2}});
    // Position 99 is past the end, so the block is appended. The offset 100 turns id 2 into 102,
    // and the result is 103.
    EXPECT_EQ(mergeMenu(menus, destination, tail, 99, 100, 99999, MERGE_SEPARATOR), 103u);
    EXPECT_EQ(menus.describe(destination), "A 5\n-\nB 7\n-\nOld 1\n-\nC 102\n");
    // Without a destination nothing is merged, and the id offset comes back unchanged.
    EXPECT_EQ(mergeMenu(menus, nullptr, tail, 0, 40, 99999, 0), 40u);
}

}  // namespace
