// Painting: row heights, icon choice, colours, group boxes, cut texts and
// that only rows inside the view are drawn.
#include "list_fixture.h"

namespace {

// Records drawing as lines of text; 6 pixels per character.
class RecordingCanvas : public ListCanvas {
public:
    // There is no second colour here, so the recorded line ends in the default 0, as in "fill
    // 0,0,100,200 16777215 0".
    void fill(const RECT& r, COLORREF color) override { add("fill", r, color); }
    void box(const RECT& r, COLORREF pen, COLORREF brush) override { add("box", r, pen, brush); }
    // The brush is dropped, so a circle's last number is 0 whatever brush the list passes.
    void circle(const RECT& r, COLORREF pen, COLORREF) override { add("circle", r, pen); }
    void line(POINT from, POINT to, COLORREF) override
    {
        lines.push_back("line " + std::to_string(from.x) + "," + std::to_string(from.y) + "-" +
                        std::to_string(to.x) + "," + std::to_string(to.y));
    }
    // The source rectangle is not recorded. The handle is written as a number, which is why the
    // fixture's made-up handles show up as "image 1" to "image 3".
    void image(HBITMAP bitmap, const RECT&, int x, int y, int width, int height) override
    {
        lines.push_back("image " + std::to_string(reinterpret_cast<uintptr_t>(bitmap)) + " at " + std::to_string(x) +
                        "," + std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height));
    }
    int textWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    void text(int x, int y, const std::string& text, COLORREF color) override
    {
        lines.push_back("text '" + text + "' at " + std::to_string(x) + "," + std::to_string(y) + " color " +
                        std::to_string(color));
    }
    // rfind with start 0 can match only at the beginning of a line, so this is a prefix test. The
    // lines found keep their drawing order, which the tests rely on when they index the result.
    std::vector<std::string> matching(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    std::vector<std::string> lines;

private:
    void add(const char* what, const RECT& r, COLORREF a, COLORREF b = 0)
    {
        lines.push_back(std::string(what) + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                        std::to_string(r.right) + "," + std::to_string(r.bottom) + " " + std::to_string(a) + " " +
                        std::to_string(b));
    }
};

class ListPainting : public ListFixture {
protected:
    // Set before a test body calls createList, so rows without images come out 16 pixels high.
    ListPainting() { textHeight = 16; }
    std::vector<std::string> paint()
    {
        RecordingCanvas canvas;
        list().paint(canvas);
        return canvas.lines;
    }
    // Hands back the whole canvas so that one paint can be queried for several kinds of drawing.
    RecordingCanvas paintCanvas()
    {
        RecordingCanvas canvas;
        list().paint(canvas);
        return canvas;
    }

    // These are not real bitmaps. They work only because the recording canvas turns a handle into
    // a number and never draws with it.
    HBITMAP images[3] = {reinterpret_cast<HBITMAP>(1), reinterpret_cast<HBITMAP>(2), reinterpret_cast<HBITMAP>(3)};
    RECT sources[3] = {{0, 0, 20, 20}, {0, 0, 12, 12}, {0, 0, 10, 10}};
};

// The 20 pixel image beats the 16 pixel text height. Smaller icons are centred in the row: the 10
// pixel one sits at y (20 - 10) / 2 = 5 and, in a client 100 wide, at x 100 - 10 = 90. The text
// starts 2 pixels after the left icon, at 22.
TEST_F(ListPainting, TallestImageSetsTheRowHeightAndIconsTakeTheirPlaces)
{
    createList();
    IconSlot left[2] = {{3, images, sources, {}, 0}, {3, images, sources, {}, -1}};
    IconSlot right[1] = {{3, images, sources, {}, 1}};
    ListItem row = item("Hi");
    row.leftIconCount = 2;
    row.leftIcons = left;
    row.rightIconCount = 1;
    row.rightIcons = right;
    int id = add(row);
    EXPECT_EQ(list().findRow(id)->ownHeight, 20);
    RecordingCanvas canvas = paintCanvas();
    // Left slot 0 shows image 0 at the row top; the hidden slot takes no room;
    // the right slot's state 1 is clamped to the last image.
    EXPECT_EQ(canvas.matching("image"), (std::vector<std::string>{"image 1 at 0,0 20x20", "image 3 at 90,5 10x10"}));
    EXPECT_EQ(canvas.matching("text"), (std::vector<std::string>{"text 'Hi' at 22,0 color 0"}));
    // The point lies in the row but not on an icon, and still the left slot changes to its second
    // image, 12 pixels high and so at y (20 - 12) / 2 = 4. The right slot is already at the last
    // image and stays.
    list().mouseMove(50, 5);
    canvas = paintCanvas();
    EXPECT_EQ(canvas.matching("image"), (std::vector<std::string>{"image 2 at 0,4 12x12", "image 3 at 90,5 10x10"}));
}

TEST_F(ListPainting, HoveredAndSelectedRowTakesTheHoverLook)
{
    record.selectOnClick = 1;
    createList();
    ListItem row = item("row");
    row.hoverTextColor = 0x111111;
    add(row);
    add("plain");
    // The press selects the row without a mouse move, so the first paint shows the selected look
    // alone: fill 16711680 and text 65535.
    list().leftPress(10, 3);
    RecordingCanvas canvas = paintCanvas();
    EXPECT_EQ(canvas.matching("fill"), (std::vector<std::string>{"fill 0,0,100,200 16777215 0",
                                                                 "fill 0,0,100,16 16711680 0"}));
    EXPECT_EQ(canvas.matching("text")[0], "text 'row' at 0,0 color 65535");
    // The row is still selected, but hovering wins: the fill becomes 65280 and the text takes the
    // row's own 0x111111, which is 1118481 in decimal.
    list().mouseMove(10, 3);
    canvas = paintCanvas();
    EXPECT_EQ(canvas.matching("fill")[1], "fill 0,0,100,16 65280 0");
    EXPECT_EQ(canvas.matching("text")[0], "text 'row' at 0,0 color 1118481");
    EXPECT_EQ(canvas.matching("text")[1], "text 'plain' at 0,16 color 0");
}

TEST_F(ListPainting, LongTextsAreCutWithDots)
{
    struct Case {
        int width;
        const char* text;
        const char* shown;
    };
    // At 6 pixels a character, "abcd" is exactly 24 wide and is still cut at 24, while the result
    // "a..." may fill all 24. At 23 not even one letter fits with three dots, so a single dot is
    // left. At 40, "abc..." takes 36 and one more letter would need 42.
    const Case cases[] = {
        {100, "short", "short"},
        {24, "abcd", "a..."},
        {23, "abcd", "."},
        {40, "abcdefghij", "abc..."},
        {10, "abc", "."},
    };
    for (const Case& test : cases) {
        std::string shown =
            shortenText(test.text, test.width, [](const std::string& text) { return 6 * static_cast<int>(text.size()); });
        EXPECT_EQ(shown, test.shown) << test.text << " in " << test.width;
    }
}

TEST_F(ListPainting, GroupBoxesShowPlusOrMinusAndChildrenIndent)
{
    record.groupBoxes = 1;
    createList();
    int group = add("group", -1, -1, 1);
    add("child", group);
    RecordingCanvas canvas = paintCanvas();
    // The box covers pixels 1 to 7 across and 4 to 10 down, as right and bottom are exclusive.
    // Both strokes cross at its centre, 4,7; the vertical one makes the plus and is gone once the
    // group is expanded.
    EXPECT_EQ(canvas.matching("box"), (std::vector<std::string>{"box 1,4,8,11 0 16777215"}));
    EXPECT_EQ(canvas.matching("line"), (std::vector<std::string>{"line 3,7-6,7", "line 4,6-4,9"}));
    EXPECT_EQ(canvas.matching("text"), (std::vector<std::string>{"text 'group' at 10,0 color 0"}));
    setExpanded(group, 1);
    canvas = paintCanvas();
    EXPECT_EQ(canvas.matching("line"), (std::vector<std::string>{"line 3,7-6,7"}));
    EXPECT_EQ(canvas.matching("text"), (std::vector<std::string>{"text 'group' at 10,0 color 0",
                                                                 "text 'child' at 10,16 color 0"}));
}

TEST_F(ListPainting, OnlyRowsInsideTheViewAreDrawn)
{
    createList();
    int group = add("group", -1, -1, 1);
    for (int i = 0; i < 100; ++i)
        add(("child " + std::to_string(i)).c_str(), group);
    setExpanded(group, 1);
    // Ten rows of 16 plus 8 pixels is 168. Row 0 is the group, so row 10 is child 9, drawn at 160
    // - 168 = -8. The thirteenth row from there starts at 184, and the next would start at 200,
    // just outside the view.
    command(LIST_VIEW, LIST_VIEW_SCROLL_TO, 16 * 10 + 8);
    RecordingCanvas canvas = paintCanvas();
    std::vector<std::string> texts = canvas.matching("text");
    // Child 9 is half hidden at the top; 200 pixels hold 13 rows from there.
    ASSERT_EQ(texts.size(), 13u);
    EXPECT_EQ(texts.front(), "text 'child 9' at 10,-8 color 0");
    EXPECT_EQ(texts.back(), "text 'child 21' at 10,184 color 0");
}

TEST_F(ListPainting, AutoscrollDrawsItsAnchorCircle)
{
    createList();
    list().middlePress(40, 60);
    // The circle reaches 10 pixels to each side of the pressed point 40,60.
    EXPECT_EQ(paintCanvas().matching("circle"), (std::vector<std::string>{"circle 30,50,50,70 0 0"}));
}

}  // namespace
