// Scroll arithmetic and the view commands, wheel, timer and autoscroll.
#include "list_fixture.h"

namespace {

class ListScrolling : public ListFixture {
protected:
    // Rows of 20 pixels filling content of the given height.
    void fill(int contentHeight)
    {
        createList();
        for (int i = 0; i < contentHeight / 20; ++i)
            add("row");
        events.events.clear();
    }
    bool down(int pixels) { return scrollDown(scrollState(), view(), pixels); }
    bool up(int pixels) { return scrollUp(scrollState(), view(), pixels); }
    ListScroll& scrollState() { return const_cast<ListScroll&>(list().scroll()); }
    ScrollContent view() { return ScrollContent{list().rows(), list().contentHeight(), 200}; }
};

TEST_F(ListScrolling, ContentOf500InAClientOf200StopsAt300)
{
    fill(500);
    EXPECT_TRUE(down(400));
    EXPECT_EQ(list().scroll().position, 300);
    // A row that ends exactly at the view's top stays first, wholly hidden.
    EXPECT_EQ(list().scroll().firstVisible, 14);
    EXPECT_EQ(list().scroll().hidden, 20);
    EXPECT_FALSE(down(10));
    EXPECT_TRUE(up(1000));
    EXPECT_EQ(list().scroll().position, 0);
    EXPECT_EQ(list().scroll().firstVisible, 0);
    EXPECT_EQ(list().scroll().hidden, 0);
    EXPECT_TRUE(down(35));
    EXPECT_EQ(list().scroll().firstVisible, 1);
    EXPECT_EQ(list().scroll().hidden, 15);
}

TEST_F(ListScrolling, ShortContentNeverScrolls)
{
    createList();
    for (int i = 0; i < 7; ++i)
        add("row");
    add("half");
    EXPECT_EQ(lastEvent(LIST_EVENT_CONTENT_HEIGHT), 0);
    EXPECT_FALSE(down(50));
    EXPECT_FALSE(up(50));
    EXPECT_EQ(list().scroll().position, 0);
    list().wheel(-120);
    EXPECT_TRUE(events.values(LIST_EVENT_SCROLLED).empty());
}

TEST_F(ListScrolling, ViewCommandsReportOnlyWhenThePositionMoves)
{
    fill(500);
    struct Case {
        int sub;
        intptr_t arg;
        int position;
        bool reported;
    };
    const Case cases[] = {
        {LIST_VIEW_SCROLL_TO, 10000, 300, false},
        {LIST_VIEW_SCROLL_TO, -5, 0, false},
        {LIST_VIEW_SCROLL_TO, 130, 130, false},
        {LIST_VIEW_SCROLL_START, 1, 129, true},   // up one pixel at once
        {LIST_VIEW_SCROLL_START, 0, 130, true},   // down one pixel
    };
    for (const Case& test : cases) {
        events.events.clear();
        command(LIST_VIEW, test.sub, test.arg);
        EXPECT_EQ(list().scroll().position, test.position) << test.arg;
        EXPECT_EQ(!events.values(LIST_EVENT_SCROLLED).empty(), test.reported) << test.arg;
    }
    EXPECT_EQ(list().scroll().firstVisible, 6);
    EXPECT_EQ(list().scroll().hidden, 10);
    EXPECT_TRUE(log.timer);
    list().timerTick();
    EXPECT_EQ(lastEvent(LIST_EVENT_SCROLLED), 133);
    command(LIST_VIEW, LIST_VIEW_SCROLL_STOP, 0);
    EXPECT_FALSE(log.timer);
}

TEST_F(ListScrolling, WheelMovesFourPixelsPerNotch)
{
    fill(500);
    command(LIST_VIEW, LIST_VIEW_SCROLL_TO, 100);
    struct Case {
        int delta;
        int position;
    };
    const Case cases[] = {{120, 96}, {29, 96}, {-29, 96}, {-120, 100}, {-600, 120}, {35, 119}};
    for (const Case& test : cases) {
        list().wheel(test.delta);
        EXPECT_EQ(list().scroll().position, test.position) << test.delta;
    }
    EXPECT_EQ(wheelPixels(-29), 0);
}

TEST_F(ListScrolling, ToolRectanglesFollowTheVisibleRows)
{
    fill(500);
    list().wheel(-120);
    auto rect = [this](int id) {
        RECT r = log.tools.at(id);
        return std::vector<int>{r.left, r.top, r.right, r.bottom};
    };
    // Ids 1..25 are rows 0..24 of 20 pixels, the view 4 pixels down.
    EXPECT_EQ(rect(1), (std::vector<int>{0, -4, 100, 16}));
    EXPECT_EQ(rect(2), (std::vector<int>{0, 16, 100, 36}));
    EXPECT_EQ(rect(11), (std::vector<int>{0, 196, 100, 216}));
    EXPECT_EQ(rect(12), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ListScrolling, MiddleButtonAutoscrollStepsByAThirdOfTheDistance)
{
    fill(500);
    list().middlePress(50, 100);
    EXPECT_TRUE(log.captured);
    list().mouseMove(50, 102);
    EXPECT_EQ(list().scroll().position, 0);
    list().mouseMove(50, 130);
    EXPECT_EQ(list().scroll().position, 10);
    list().mouseMove(50, 85);
    EXPECT_EQ(list().scroll().position, 5);
    list().middleRelease();
    EXPECT_FALSE(log.captured);
    list().mouseMove(50, 190);
    EXPECT_EQ(list().scroll().position, 5);
}

TEST_F(ListScrolling, RemovalBringsThePositionBackIntoRange)
{
    fill(500);
    command(LIST_VIEW, LIST_VIEW_SCROLL_TO, 300);
    // Rows ids 1..25; remove the last five rows.
    for (int id = 25; id > 20; --id)
        remove(id);
    EXPECT_EQ(list().scroll().position, 200);
    EXPECT_EQ(lastEvent(LIST_EVENT_SCROLLED), 200);
    EXPECT_EQ(list().scroll().firstVisible, 10);
    EXPECT_EQ(list().scroll().hidden, 0);
    EXPECT_EQ(lastEvent(LIST_EVENT_CONTENT_HEIGHT), 200);
}

// A new row repaints the list only when it lands in the view, or above it
// (which moves the rows in view down).
TEST_F(ListScrolling, AddRepaintsOnlyWhenTheNewRowShows)
{
    record.sortItems = 1;
    createList();
    add("top", -1, -1, 1);  // groups are appended, not sorted
    const int group = add("group", -1, -1, 1);
    setExpanded(group, 1);
    std::vector<int> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back(add(((i < 10 ? "b0" : "b") + std::to_string(i)).c_str(), group));
    setExpanded(rows[1], 1);
    add("entry", rows[1]);
    setExpanded(rows[28], 1);
    const int collapsed = add("collapsed", -1, -1, 1);
    // Rows of 20 in a client of 200: top at 0, group, b00, b01, its entry,
    // b02 at 100 ... b05 at 160, b06 at 180, b07 below the view.
    struct Case {
        int scrolledTo;
        const char* text;
        int parent;
        int position;
        bool repainted;
    };
    const Case cases[] = {
        {0, "b005", group, -1, true},  // sorted in after b00, at 60
        {0, "b051", group, -1, true},  // at 180, the last row in view
        {0, "b061", group, -1, false}, // at 200, just below it
        {0, "b25x", group, -1, false},
        {0, "second entry", rows[1], -1, true},
        {0, "deep entry", rows[28], -1, false},
        {0, "hidden", collapsed, -1, false},
        {340, "b005", group, -1, false},  // scrolled past within its group
        {340, "b161", group, -1, true},   // at 400 of the view's 340..540
        {340, "first", -1, -2, true},     // a top-level row above the view
        {340, "late", -1, -1, false},     // appended below it
    };
    for (const Case& test : cases) {
        command(LIST_VIEW, LIST_VIEW_SCROLL_TO, test.scrolledTo);
        const int before = log.repaints;
        const int id = add(test.text, test.parent, test.position, test.parent == -1 ? 1 : 0);
        EXPECT_EQ(log.repaints > before, test.repainted) << test.scrolledTo << " " << test.text;
        remove(id);
    }
}

}  // namespace
