// The list component's commands: result codes, ids, placement, changes,
// re-parenting and removal.
#include "list_fixture.h"

namespace {

using ListCommands = ListFixture;

// The table runs in order against one list and one log, so the checks after the loop depend on
// which rows came before. A negative result is not always a refusal here: starting and stopping
// the scroll answer -2 and -3 even for a known list.
TEST_F(ListCommands, ResultCodesFollowTheCommandTable)
{
    // The null argument is sent before any list exists, so its -3 cannot come from a list lookup.
    EXPECT_EQ(component.addCompPtr(LIST_ITEMS, nullptr), -3);
    ASSERT_EQ(createList(), 0);
    // The one list created so far has id 0, so 77 belongs to nothing.
    int32_t unknown = 77;
    struct Case {
        int code;
        int32_t listId;
        int sub;
        int result;
    };
    // The list id is judged before the sub-command: sub 9 on the unknown list gives -1, while sub
    // 4 on the real list gives -999. LIST_ITEMS differs from the other two codes in answering 0
    // for a sub-command it does not know.
    const Case cases[] = {
        {7, listId, 0, -2},
        {LIST_ITEMS, unknown, LIST_ITEM_ADD, -1},
        {LIST_QUERY, unknown, 0, -1},
        {LIST_VIEW, unknown, 9, -1},
        {LIST_DESTROY, unknown, 0, -1},
        {LIST_QUERY, listId, LIST_QUERY_SELECTED, -2},
        {LIST_QUERY, listId, 1, -3},
        {LIST_QUERY, listId, 2, -999},
        {LIST_VIEW, listId, LIST_VIEW_SCROLL_START, -2},
        {LIST_VIEW, listId, LIST_VIEW_SCROLL_STOP, -3},
        {LIST_VIEW, listId, LIST_VIEW_SCROLL_TO, 0},
        {LIST_VIEW, listId, LIST_VIEW_ACTIVATE, -4},
        {LIST_VIEW, listId, 4, -999},
        {LIST_ITEMS, listId, 9, 0},
    };
    for (const Case& test : cases) {
        ListCommand command{test.listId, test.sub, 0};
        EXPECT_EQ(component.addCompPtr(test.code, &command), test.result) << test.code << "/" << test.sub;
    }
    // One row of the table activates the real list. The rows aimed at the unknown list must leave
    // this count alone.
    EXPECT_EQ(log.activations, 1);
    // The start row comes before the stop row in the table, so the timer must be off again by now.
    // Swapping those rows would change what this checks.
    EXPECT_FALSE(log.timer);
    ListCommand destroy{listId, 0, 0};
    EXPECT_EQ(component.addCompPtr(LIST_DESTROY, &destroy), 0);
    // The same command is sent twice: once the list is gone its id is as unknown as 77 was, hence
    // -1.
    EXPECT_EQ(component.addCompPtr(LIST_DESTROY, &destroy), -1);
}

// The list takes id 0 and the rows 1 and 2, so the second list becomes 3 and the row after it 4. A
// row id therefore also tells how many lists were made before it.
TEST_F(ListCommands, WindowsAndItemsShareOneIdCounter)
{
    ASSERT_EQ(createList(), 0);
    // Creating the empty list reports its content height once, with nothing to scroll.
    EXPECT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].event, LIST_EVENT_CONTENT_HEIGHT);
    EXPECT_EQ(events.events[0].value, 0);
    EXPECT_EQ(add("first"), 1);
    EXPECT_EQ(add("second"), 2);
    // This bypasses createList() on purpose: listId stays at the first list, so "third" and the
    // rows after it still go there.
    EXPECT_EQ(component.addCompPtr(LIST_CREATE, &record), 3);
    EXPECT_EQ(add("third"), 4);
    // An item addressed by id is not added again.
    ListItem existing = item("x");
    existing.id = 2;
    EXPECT_EQ(add(existing), 2);
    existing.id = 99;
    // An id that no row has is refused with -2 and uses up no number, which is why "fourth" gets
    // 5, right after "third" with 4.
    EXPECT_EQ(add(existing), -2);
    EXPECT_EQ(add("fourth"), 5);
}

// "Alpha" goes ahead of "beta" and "delta" behind it. "BETA" equals "beta" when case is ignored,
// so it lands after the one already there.
TEST_F(ListCommands, SortedInsertionIgnoresCaseAndKeepsEqualTextsInOrder)
{
    record.sortItems = 1;
    createList();
    for (const char* text : {"beta", "Alpha", "delta", "BETA"})
        add(text);
    EXPECT_EQ(texts(list().rows()), (std::vector<std::string>{"Alpha", "beta", "BETA", "delta"}));
    // Groups are not sorted here: -1 appends, other negatives fail, -2 goes first.
    EXPECT_EQ(add("Group", -1, -5, 1), -1);
    add("Zed group", -1, -1, 1);
    add("A group", -1, -2, 1);
    EXPECT_EQ(texts(list().rows()),
              (std::vector<std::string>{"A group", "Alpha", "beta", "BETA", "delta", "Zed group"}));
    // A sorted item compares against groups too.
    add("b");
    // "b" sorts after "Alpha" and before "beta", which puts it at index 2, behind the group "A
    // group" at index 0.
    EXPECT_EQ(texts(list().rows())[2], "b");
}

// The third argument of add() is -1 to append, -2 to go first, or the id of the sibling to follow.
// The sibling must have the same parent as the new row.
TEST_F(ListCommands, PlacementErrorsAndPositions)
{
    createList();
    int group = add("group", -1, -1, 1);
    int first = add("first", group);
    EXPECT_EQ(add("orphan", 999), -1);
    // A missing sibling gives -2 inside a parent but -3 at the top level.
    EXPECT_EQ(add("after missing", group, 999), -2);
    EXPECT_EQ(add("after missing", -1, 999), -3);
    // The row "first" exists, but as a child of the group, so for a top-level row it counts as
    // missing too.
    EXPECT_EQ(add("after a child at the top", -1, first), -3);
    int head = add("head", group, -2);
    add("after head", group, head);
    // "head" went in front of "first" by -2, and "after head" then followed it by id, pushing
    // "first" to the end.
    EXPECT_EQ(texts(list().findRow(group)->children), (std::vector<std::string>{"head", "after head", "first"}));
    // Failed adds took no id.
    EXPECT_EQ(add("next"), head + 2);
}

TEST_F(ListCommands, AddReportsTheRowsOwnCopy)
{
    createList();
    std::string text = "buddy";
    ListItem original = item(text.c_str());
    int id = add(original);
    // This writes into the very buffer that original.text points to. A row that had kept the
    // caller's pointer would now read "Xuddy".
    text[0] = 'X';
    const ListItem* copy = reinterpret_cast<const ListItem*>(lastEvent(LIST_EVENT_ITEM_ADDED));
    ASSERT_NE(copy, nullptr);
    // The address in the event must be the stored item itself, not the caller's struct or a
    // temporary.
    EXPECT_EQ(copy, list().findRow(id)->item);
    EXPECT_EQ(copy->id, id);
    EXPECT_STREQ(copy->text, "buddy");
    EXPECT_EQ(log.tools.count(id), 1u);
}

TEST_F(ListCommands, NestedExpandUpdatesAncestorsAndContentHeight)
{
    createList();
    int top = add("top", -1, -1, 1);
    int middle = add("middle", top, -1, 1);
    add("leaf one", middle);
    add("leaf two", middle);
    // The three rows below are hidden while "top" is collapsed, so one row of 20 is left.
    EXPECT_EQ(list().contentHeight(), 20);
    setExpanded(top, 1);
    EXPECT_EQ(list().findRow(top)->totalHeight, 40);
    EXPECT_EQ(list().contentHeight(), 40);
    setExpanded(middle, 1);
    // The middle row and two leaves make 60, and the top row above them makes 80. An expansion
    // deep in the tree has to be added to each ancestor in turn.
    EXPECT_EQ(list().findRow(middle)->totalHeight, 60);
    EXPECT_EQ(list().findRow(top)->totalHeight, 80);
    // The event carries how far the rows exceed the client area, not their full height: 80 fits
    // into 200, so it is 0 while contentHeight() is 80.
    EXPECT_EQ(lastEvent(LIST_EVENT_CONTENT_HEIGHT), 0);
    for (int i = 0; i < 8; ++i)
        add("more", middle);
    // 10 leaves, middle and top: 12 rows of 20 in a client of 200.
    EXPECT_EQ(lastEvent(LIST_EVENT_CONTENT_HEIGHT), 40);
    setExpanded(middle, 0);
    EXPECT_EQ(lastEvent(LIST_EVENT_CONTENT_HEIGHT), 0);
    EXPECT_EQ(list().contentHeight(), 40);
}

TEST_F(ListCommands, FieldChangesReplaceTextColoursAndMenu)
{
    createList();
    int id = add("old");
    ListItem update = item("new");
    update.id = id;
    update.textColor = 0x123456;
    update.hoverTextColor = 0x654321;
    update.itemMenu = reinterpret_cast<HMENU>(0x77);
    // The hover colour is filled in above but its bit is left out of the mask, so the stored item
    // must keep kListWindowColor.
    update.fieldMask = kListFieldText | kListFieldTextColor | kListFieldItemMenu;
    EXPECT_EQ(change(update), 0);
    const ListItem& stored = *list().findRow(id)->item;
    EXPECT_STREQ(stored.text, "new");
    EXPECT_EQ(stored.textColor, 0x123456);
    EXPECT_EQ(stored.hoverTextColor, kListWindowColor);
    EXPECT_EQ(stored.itemMenu, reinterpret_cast<HMENU>(0x77));
    update.id = 555;
    // Changing a row that does not exist answers 0, the same as success.
    EXPECT_EQ(change(update), 0);
}

// One right slot of three images at state 0.
struct IconFixture {
    HBITMAP images[3] = {reinterpret_cast<HBITMAP>(1), reinterpret_cast<HBITMAP>(2), reinterpret_cast<HBITMAP>(3)};
    RECT sources[3] = {{0, 0, 16, 16}, {16, 0, 32, 16}, {32, 0, 48, 16}};
    IconSlot slot{3, images, sources, {0, 0, 0}, 0};
};

// The cases run in order on the same two rows. A refused change must leave the text alone as well,
// which is why each request also carries "renamed" with its field bit set.
TEST_F(ListCommands, IconStateChangesCheckTheSlotAndState)
{
    createList();
    IconFixture icons;
    ListItem withIcon = item("row");
    withIcon.rightIconCount = 1;
    withIcon.rightIcons = &icons.slot;
    int top = add(withIcon);
    withIcon.parentId = top;
    int child = add(withIcon);

    // The request has two slots so that index 1 is readable on its side. What is absent is a
    // second slot in the stored row.
    IconSlot requested[2] = {icons.slot, icons.slot};
    // An icon change reuses fields of the item: position carries the marker kListIconStateChange
    // and rightIconCount the index of the slot, not a count.
    auto iconChange = [&](int32_t id, int32_t slotIndex, int32_t state, int32_t position) {
        ListItem command = item("renamed");
        command.id = id;
        command.position = position;
        command.rightIconCount = slotIndex;
        command.rightIcons = requested;
        requested[0].state = requested[1].state = state;
        command.structureMask = kListStructureRightIconState;
        command.fieldMask = kListFieldText;
        return change(command);
    };
    // This reference is held through all the cases, so a change must update the icon slot where it
    // is. It is the top row's slot even in the case that addresses the child.
    const IconSlot& stored = list().findRow(top)->item->rightIcons[0];
    struct Case {
        int32_t id, slot, state, position, result, storedState;
        const char* text;
    };
    const Case cases[] = {
        {top, 1, 1, kListIconStateChange, -1, 0, "row"},       // no slot 1
        {top, -1, 1, kListIconStateChange, -1, 0, "row"},      // negative slot
        {top, 0, 4, kListIconStateChange, -2, 0, "row"},       // state beyond the images
        {top, 0, -7, kListIconStateChange, -2, 0, "row"},      // below hidden
        {child, 1, 1, kListIconStateChange, 0, 0, "row"},      // deeper rows stop quietly
        {top, 0, 1, 5, 0, 0, "renamed"},                       // not marked as an icon change
        {top, 0, 1, kListIconStateChange, 0, 1, "renamed"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(iconChange(test.id, test.slot, test.state, test.position), test.result) << test.slot << "/" << test.state;
        EXPECT_EQ(stored.state, test.storedState);
        EXPECT_STREQ(list().findRow(test.id)->item->text, test.text);
    }
}

TEST_F(ListCommands, ReparentMovesBetweenGroupsAndRefusesCycles)
{
    createList();
    int groupA = add("A", -1, -1, 1);
    int groupB = add("B", -1, -1, 1);
    int buddy = add("buddy", groupA);
    int sub = add("sub", buddy);
    setExpanded(groupA, 1);
    setExpanded(groupB, 1);
    auto reparent = [&](int32_t id, int32_t parentId) {
        ListItem command = item(nullptr);
        command.id = id;
        command.parentId = parentId;
        command.structureMask = kListStructureParent;
        return change(command);
    };
    // The group's 20 and buddy's 20. "sub" adds nothing because buddy is not expanded.
    EXPECT_EQ(list().findRow(groupA)->totalHeight, 40);
    EXPECT_EQ(reparent(buddy, groupB), 0);
    EXPECT_TRUE(list().findRow(groupA)->children.empty());
    EXPECT_EQ(list().findRow(groupA)->totalHeight, 20);
    EXPECT_EQ(list().findRow(groupB)->totalHeight, 40);
    EXPECT_EQ(list().findRow(buddy)->item->parentId, groupB);
    EXPECT_EQ(list().findRow(buddy)->parent, list().findRow(groupB));

    struct Case {
        int32_t id, parentId;
    };
    // In turn: under its own child, under itself, under a missing row, to the top level, and a
    // top-level group into another group.
    const Case refused[] = {{buddy, sub}, {buddy, buddy}, {buddy, 999}, {buddy, -1}, {groupA, groupB}};
    for (const Case& test : refused) {
        EXPECT_EQ(reparent(test.id, test.parentId), -3) << test.id << "->" << test.parentId;
        EXPECT_EQ(list().findRow(buddy)->parent, list().findRow(groupB));
        EXPECT_EQ(list().rows().size(), 2u);
    }
}

TEST_F(ListCommands, RemovingAGroupTakesItsRowsToolsAndSelection)
{
    record.selectOnClick = 1;
    createList();
    int group = add("group", -1, -1, 1);
    int child = add("child", group);
    int other = add("other");
    setExpanded(group, 1);
    // With the group open, the child occupies 20 to 40, so y 25 presses it.
    list().leftPress(50, 25);
    ASSERT_EQ(command(LIST_QUERY, LIST_QUERY_SELECTED, 0), child);
    EXPECT_EQ(remove(999), 0);
    EXPECT_EQ(remove(group), 1);
    EXPECT_EQ(list().findRow(child), nullptr);
    EXPECT_EQ(command(LIST_QUERY, LIST_QUERY_SELECTED, 0), -2);
    EXPECT_EQ(log.tools.count(group) + log.tools.count(child), 0u);
    EXPECT_EQ(log.tools.count(other), 1u);
    EXPECT_EQ(list().contentHeight(), 20);
    // The child went with its group, so removing it afterwards finds nothing and answers 0, as for
    // id 999.
    EXPECT_EQ(remove(child), 0);
}

TEST_F(ListCommands, OptionsMoveShowAndReplaceTheOwnerMenu)
{
    createList();
    EXPECT_FALSE(log.visible);
    ListCreateRecord options{};
    options.rect = RECT{5, 5, 55, 105};
    options.visible = 1;
    options.ownerMenu = reinterpret_cast<HMENU>(0x99);
    options.optionMask = LIST_OPTION_VISIBLE;
    EXPECT_EQ(command(LIST_ITEMS, LIST_ITEM_OPTIONS, reinterpret_cast<intptr_t>(&options)), 0);
    EXPECT_TRUE(log.visible);
    // The record holds a new rectangle too, but its bit is not set yet, so the right edge stays at
    // the 100 it was created with.
    EXPECT_EQ(log.rect.right, 100);
    options.optionMask = LIST_OPTION_MOVE;
    command(LIST_ITEMS, LIST_ITEM_OPTIONS, reinterpret_cast<intptr_t>(&options));
    EXPECT_EQ(log.rect.right, 55);
    // The new rectangle runs from 5 to 105, and the client height has to follow.
    EXPECT_EQ(list().port()->clientHeight(), 100);
}

}  // namespace
