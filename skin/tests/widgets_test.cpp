// Skinned widgets in real windows: button states and capture, scroll bar
// arithmetic, paging and dragging, and painting checked pixel by pixel.
#include <gtest/gtest.h>

#include "bitmap_files.h"
#include "skin_test_support.h"
#include "testapi/clock.h"
#include "testapi/gdi.h"
#include "testapi/user.h"
#include "widgets/skin_button.h"
#include "widgets/skin_scroll_bar.h"

namespace skin {
namespace {

// Drives skinned buttons, scroll bars and bare child windows through simulated input and checks
// what they report and paint. The fixture owns a parent window at a known screen position and a
// skin whose three flat colours stand for the button states. Pointer positions are screen
// coordinates, so tests add the parent's origin to a widget's own place, while pixels are read in
// the widget's client coordinates. The two arithmetic tests set a bar's rectangle and range and
// never create a window.
constexpr int kParentX = 100;
constexpr int kParentY = 100;
constexpr COLORREF kFlat = RGB(200, 0, 0);
constexpr COLORREF kPush = RGB(0, 200, 0);
constexpr COLORREF kOver = RGB(200, 200, 0);

class Widgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock and the simulated desktop are process-wide, so they are set up before the
        // first window exists and TearDown puts both back for the next test.
        testapi::useVirtualClock();
        testapi::resetUser();
        WNDCLASSA parentClass{};
        parentClass.lpfnWndProc = DefWindowProcA;
        parentClass.lpszClassName = "widget test host";
        RegisterClassA(&parentClass);
        m_parent = CreateWindowExA(0, "widget test host", "host", WS_POPUP | WS_VISIBLE, kParentX, kParentY, 300, 200,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        // Three 30 x 20 images side by side: flat, push, over.
        std::vector<uint32_t> strip;
        // The pixels go in row by row: 20 rows of 30 + 30 + 30 make the 90 x 20 image. These
        // values keep red in the high byte, unlike a COLORREF, so 0xC80000 here is the same colour
        // as kFlat.
        for (int y = 0; y < 20; ++y) {
            for (uint32_t colour : {0xC80000u, 0x00C800u, 0xC8C800u})
                strip.insert(strip.end(), 30, colour);
        }
        test::writeBitmapFile("states.bmp", 90, 20, 24, strip);
        // The bitmap must already be on disk, because the skin names it by file only and finds it
        // through the scratch directory passed as the skin directory, which has to end in a
        // separator.
        m_skin = test::loadSkinText(R"(<s><bitmap name="states" file="states.bmp"/><prefs>
            <control name="full"><mainregion><region type="rectangle"><rect><right num="0" width="1"/><bottom num="0" height="1"/></rect></region></mainregion>
              <background name="flat"><source name="states" left="0" right="30" bottom="20"/><rect><right num="0" width="1"/><bottom num="0" height="1"/></rect></background>
              <background name="push"><source name="states" left="30" right="60" bottom="20"/><rect><right num="0" width="1"/><bottom num="0" height="1"/></rect></background>
              <background name="over"><source name="states" left="60" right="90" bottom="20"/><rect><right num="0" width="1"/><bottom num="0" height="1"/></rect></background>
            </control></prefs></s>)",
                                    hostRevision(), test::scratchDirectory().string() + "/");
    }

    void TearDown() override
    {
        testapi::resetUser();
        testapi::useRealClock();
    }

    // Presses far enough apart that no two make a double click.
    static void mouseDown()
    {
        testapi::advanceClock(1000);
        testapi::mouseDown();
    }

    static void click(int x, int y)
    {
        testapi::advanceClock(1000);
        testapi::click(x, y);
    }

    // Messages are pumped before reading so that a repaint still waiting in the queue has reached
    // the window. The coordinates count from the window's own client corner, not from the screen.
    static COLORREF pixel(HWND window, int x, int y)
    {
        testapi::pumpMessages();
        HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }

    HWND m_parent = nullptr;
    std::unique_ptr<SkinDocument> m_skin;
};

struct RecordingOwner : SkinButtonOwner {
    std::vector<std::string> events;
    void buttonPressed(SkinButton& button) override { events.push_back("press " + std::to_string(button.id())); }
    void buttonReleased(SkinButton& button, ReleasePlace place) override
    {
        // Indexed by the numeric value of the place, so the order of these names must match the
        // order of the ReleasePlace enumerators.
        static const char* const kPlaces[] = {"inside", "outside", "lost"};
        events.push_back(std::string("release ") + kPlaces[static_cast<int>(place)] + " " + std::to_string(button.id()));
    }
};

// The steps form one continuous story: each row starts from the state, capture and pointer
// position that the row before it left behind, so rows can't be reordered or dropped alone.
TEST_F(Widgets, ButtonFollowsHoverPressAndReleaseWithCaptureAndPaintsEachState)
{
    RecordingOwner owner;
    SkinButton button;
    button.setId(1);
    button.setControl(m_skin->findControl("full"));
    button.setOwner(&owner);
    button.moveTo(10, 10, 40, 30);
    ASSERT_TRUE(button.create(m_parent, nullptr, nullptr, "test button"));
    // The button covers 10..40 by 10..30 of the parent, so an offset of 15 lies 5 pixels inside it
    // on both axes, while 200,150 is outside the button but still over the parent.
    const int inX = kParentX + 15, inY = kParentY + 15, outX = kParentX + 200, outY = kParentY + 150;

    enum Action { Move, Down, Up };
    // A null event means that the step must not call the owner at all.
    const struct {
        Action action;
        int x, y;
        SkinButton::State state;
        bool captured;
        COLORREF painted;
        const char* event;
    } steps[] = {
        {Move, inX, inY, SkinButton::kHover, true, kOver, nullptr},
        {Move, outX, outY, SkinButton::kFlat, false, kFlat, nullptr},
        {Move, inX, inY, SkinButton::kHover, true, kOver, nullptr},
        {Down, inX, inY, SkinButton::kPushed, true, kPush, "press 1"},
        {Move, outX, outY, SkinButton::kFlat, true, kFlat, nullptr},  // leaving while pressed shows flat
        {Move, inX, inY, SkinButton::kPushed, true, kPush, nullptr},   // and coming back shows pushed
        {Up, inX, inY, SkinButton::kHover, true, kOver, "release inside 1"},
        {Down, inX, inY, SkinButton::kPushed, true, kPush, "press 1"},
        {Move, outX, outY, SkinButton::kFlat, true, kFlat, nullptr},
        {Up, outX, outY, SkinButton::kFlat, false, kFlat, "release outside 1"},
    };
    for (const auto& step : steps) {
        const std::size_t before = owner.events.size();
        // The pointer is moved for presses and releases too, so each button action happens at the
        // row's own coordinates.
        testapi::mouseMove(step.x, step.y);
        if (step.action == Down)
            mouseDown();
        else if (step.action == Up)
            testapi::mouseUp();
        SCOPED_TRACE(testing::Message() << "step at " << step.x << "," << step.y << " action " << step.action);
        EXPECT_EQ(button.state(), step.state);
        // Hovering already holds the capture, which is how the button gets to see the move that
        // takes the pointer off it. A pressed button keeps the capture even outside, so that the
        // release still arrives.
        EXPECT_EQ(GetCapture() == button.window(), step.captured);
        EXPECT_EQ(pixel(button.window(), 15, 10), step.painted);
        if (step.event) {
            // This has to stop the test on failure, since back() on an empty vector is undefined.
            ASSERT_EQ(owner.events.size(), before + 1);
            EXPECT_EQ(owner.events.back(), step.event);
        } else {
            EXPECT_EQ(owner.events.size(), before);
        }
    }
}

// State and picture are separate: a control without an "over" image still enters the hover state
// and merely falls back to its flat picture.
TEST_F(Widgets, ButtonWithoutOverImageShowsFlatWhileHoveredAndBlueWithoutControl)
{
    // Reuses the states.bmp that SetUp wrote, and declares the skin before the button so that the
    // control outlives it.
    auto skin = test::loadSkinText(R"(<s><bitmap name="states" file="states.bmp"/><prefs><control name="plain">
        <background name="flat"><source name="states" right="30" bottom="20"/><rect><right num="0" width="1"/><bottom num="0" height="1"/></rect></background>
      </control></prefs></s>)",
                                   hostRevision(), test::scratchDirectory().string() + "/");
    SkinButton plain;
    plain.setControl(skin->findControl("plain"));
    plain.moveTo(10, 10, 40, 30);
    ASSERT_TRUE(plain.create(m_parent, nullptr, nullptr, "plain button"));
    testapi::mouseMove(kParentX + 15, kParentY + 15);
    EXPECT_EQ(plain.state(), SkinButton::kHover);
    EXPECT_EQ(pixel(plain.window(), 5, 5), kFlat);

    SkinButton bare;
    // Starts at 50, clear of the first button's 10..40, so neither window covers the pixel read
    // from the other.
    bare.moveTo(50, 10, 80, 30);
    ASSERT_TRUE(bare.create(m_parent, nullptr, nullptr, "bare button"));
    EXPECT_EQ(pixel(bare.window(), 5, 5), RGB(0, 0, 255));  // colour value 0xFF0000 is blue
}

TEST_F(Widgets, DccButtonsDoNotCaptureOnHover)
{
    SkinButton button(dccWindowOptions(), dccButtonOptions());
    button.setControl(m_skin->findControl("full"));
    // Must come before create, which reads the style from the options. A plain visible child is
    // placed relative to the parent, so the pointer offsets used in the other tests hold here as
    // well.
    button.options().style = WS_CHILD | WS_VISIBLE;
    button.moveTo(10, 10, 40, 30);
    ASSERT_TRUE(button.create(m_parent, nullptr, nullptr, "dcc button"));
    testapi::mouseMove(kParentX + 15, kParentY + 15);
    EXPECT_EQ(button.state(), SkinButton::kHover);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(pixel(button.window(), 5, 5), kFlat);  // this revision has no "over" image
}

// A class stays registered after its window is gone. Host options never unregister, so a second
// registration of the name fails; the replacing options drop the old class first and succeed.
TEST_F(Widgets, HostClassNameServesOneWindowWhileOtherRevisionsReplaceIt)
{
    const struct {
        WindowOptions options;
        const char* className;
        bool secondCreated;
    } cases[] = {
        {hostWindowOptions(), "Tessivar Scroll Up Button", false},
        {menuWindowOptions(), "menu for tessivar", true},
    };
    for (const auto& c : cases) {
        {
            ChildWindow first(c.options);
            first.setParent(m_parent, nullptr);
            EXPECT_TRUE(first.create(c.className));
            // Even the replacing options fail here, because a class can't be unregistered while
            // one of its windows exists, and the registration that follows then meets a duplicate
            // name.
            ChildWindow whileFirstLives(c.options);
            whileFirstLives.setParent(m_parent, nullptr);
            EXPECT_FALSE(whileFirstLives.create(c.className));
            EXPECT_EQ(whileFirstLives.window(), nullptr);
        }
        testapi::pumpMessages();
        ChildWindow second(c.options);
        second.setParent(m_parent, nullptr);
        EXPECT_EQ(second.create(c.className), c.secondCreated) << c.className;
    }
    ChildWindow overlong;
    overlong.setParent(m_parent, nullptr);
    // One character over the limit is turned down by the length check before a class is
    // registered.
    EXPECT_FALSE(overlong.create(std::string(ChildWindow::kMaxClassName + 1, 'c')));
    EXPECT_EQ(overlong.window(), nullptr);
}

// Destroying the window directly, rather than through the object's destructor, lets WM_DESTROY
// reach the object, which posts the quit message; WM_NCDESTROY then clears the stored handle.
TEST_F(Widgets, DestroyingAHostWidgetEndsTheMessageLoop)
{
    SkinButton button;
    ASSERT_TRUE(button.create(m_parent, nullptr, nullptr, "doomed button"));
    // Drains what creation queued, so the later pump shows the effect of the destruction alone.
    testapi::pumpMessages();
    DestroyWindow(button.window());
    EXPECT_EQ(button.window(), nullptr);
    EXPECT_FALSE(testapi::pumpMessages());
}

TEST_F(Widgets, HandlersSeeTheMessageTheyServe)
{
    struct Probe : ChildWindow {
        MSG seen{};
        LRESULT onMouseMove(int, int) override
        {
            // Copied inside the handler because dispatch puts the previous message back as soon as
            // the handler returns.
            seen = currentMessage();
            return 0;
        }
    } probe;
    probe.setParent(m_parent, nullptr);
    ASSERT_TRUE(probe.create("probe window"));
    // SendMessageA runs the window procedure before it returns, so no pumping is needed before the
    // checks.
    SendMessageA(probe.window(), WM_MOUSEMOVE, 7, MAKELPARAM(3, 4));
    EXPECT_EQ(probe.seen.hwnd, probe.window());
    EXPECT_EQ(probe.seen.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(probe.seen.wParam, 7u);
    EXPECT_EQ(probe.seen.lParam, MAKELPARAM(3, 4));
}

// Each unit of range takes one percent of the bar's height off the thumb: a bar of 200 with range
// 50 keeps 200 * 50 / 100 = 100, not 150. Range 95 on a bar of 100 would leave 5 and is raised to
// the minimum of 10. A negative range counts as no overflow, and the huge one would overflow an
// int if multiplied by the height.
TEST(ScrollBarArithmetic, ThumbShrinksOnePercentPerUnitOfOverflowWithinItsLimits)
{
    const struct {
        int barHeight, range, thumb;
    } cases[] = {
        {100, 30, 70}, {100, 95, 10}, {100, 0, 100}, {100, -20, 100}, {100, 2000000000, 10}, {200, 50, 100},
        {6, 0, 6},  // a bar shorter than the smallest thumb is all thumb
    };
    for (const auto& c : cases) {
        SkinScrollBar bar;
        bar.moveTo(0, 0, 14, c.barHeight);
        bar.setRange(c.range);
        EXPECT_EQ(bar.thumb(), c.thumb) << c.barHeight << " " << c.range;
    }
}

// The thumb's top is its share of the free room: with 50 pixels of room and range 50, position 25
// gives 25. Positions beyond either end are clamped, so 500 gives 50 and -9 gives 0. Counting from
// the bottom mirrors this, and a range of 0 leaves no room, so the top stays at 0.
TEST(ScrollBarArithmetic, ThumbTopFollowsThePositionFromEitherEnd)
{
    const struct {
        PositionOrigin origin;
        int range, pos, top;
    } cases[] = {
        {PositionOrigin::Top, 50, 0, 0},     {PositionOrigin::Top, 50, 25, 25},  {PositionOrigin::Top, 50, 50, 50},
        {PositionOrigin::Top, 0, 7, 0},      {PositionOrigin::Top, 50, 500, 50}, {PositionOrigin::Top, 50, -9, 0},
        {PositionOrigin::Bottom, 50, 0, 50}, {PositionOrigin::Bottom, 50, 50, 0}, {PositionOrigin::Bottom, 0, 3, 0},
    };
    for (const auto& c : cases) {
        SkinScrollBar bar(hostWindowOptions(), c.origin);
        bar.moveTo(0, 0, 14, 100);
        bar.setRange(c.range);
        bar.setPos(c.pos);
        // Range 50 on a bar of 100 leaves a thumb of 50 and as much room, which makes one position
        // equal to one pixel in this table.
        const int expectedThumb = c.range == 0 ? 100 : 50;
        ASSERT_EQ(bar.thumb(), expectedThumb);
        EXPECT_EQ(bar.thumbTop(), c.top) << c.range << " " << c.pos;
    }
}

struct RecordingScrollOwner : ScrollBarOwner {
    std::vector<int> positions;
    void scrolledTo(SkinScrollBar&, int position) override { positions.push_back(position); }
};

TEST_F(Widgets, ScrollBarPagesOnAClickOutsideTheThumbAndDragsFromInsideIt)
{
    RecordingScrollOwner owner;
    SkinScrollBar bar;
    bar.setOwner(&owner);
    bar.setStep(10);
    bar.moveTo(200, 10, 214, 110);
    ASSERT_TRUE(bar.create(m_parent, nullptr, "test scroll bar"));
    bar.setRange(50);
    // Setting the position from code doesn't notify the owner: the list checked after the clicks
    // holds their three results and no leading 20.
    bar.setPos(20);
    ASSERT_EQ(bar.thumbTop(), 20);
    // The middle of the 14-pixel width, and the screen position of the bar's top edge, from which
    // the click offsets below are counted.
    const int x = kParentX + 207, top = kParentY + 10;

    click(x, top + 20);  // the thumb's top pixel pages up
    EXPECT_FALSE(bar.dragging());
    EXPECT_EQ(bar.pos(), 10);
    // The thumb now spans 10..60, so 90 is below it and one step of 10 leads back to 20.
    click(x, top + 90);  // below the thumb pages down
    EXPECT_EQ(bar.pos(), 20);
    bar.setStep(25);
    click(x, top + 5);  // 20 - 25 is clamped at 0
    EXPECT_EQ(bar.pos(), 0);
    EXPECT_EQ(owner.positions, (std::vector<int>{10, 20, 0}));

    owner.positions.clear();
    // One pixel down is the first row that starts a drag, since the thumb's top pixel pages
    // instead.
    testapi::mouseMove(x, top + 1);  // thumb spans 0..50
    mouseDown();
    EXPECT_TRUE(bar.dragging());
    EXPECT_EQ(GetCapture(), bar.window());
    // The thumb was grabbed 1 pixel below its top, so a pointer at 26 puts the top at 25, which is
    // position 25.
    testapi::mouseMove(x, top + 26);  // half way down the room of 50
    EXPECT_EQ(bar.pos(), 25);
    // Moves outside the bar keep arriving because the drag holds the capture; the position stops
    // at the range.
    testapi::mouseMove(x, top + 400);  // below the bar
    EXPECT_EQ(bar.pos(), 50);
    // This is 60 pixels above the bar, and a client y of -60 travels as the 16-bit value 65476.
    // Unless it is read as signed, the position would end at 50 instead of 0.
    testapi::mouseMove(x, kParentY - 50);  // above the bar
    EXPECT_EQ(bar.pos(), 0);
    testapi::mouseUp();
    EXPECT_FALSE(bar.dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(owner.positions, (std::vector<int>{25, 50, 0}));
}

// With range 0 the thumb fills the bar and the room to move is 0. A press still starts a drag, but
// the position must not be worked out by dividing by that room, and an unchanged position isn't
// reported.
TEST_F(Widgets, ScrollBarWithoutRoomToDragStaysAtTheStartWithoutReporting)
{
    RecordingScrollOwner owner;
    SkinScrollBar bar;
    bar.setOwner(&owner);
    bar.moveTo(200, 10, 214, 110);
    ASSERT_TRUE(bar.create(m_parent, nullptr, "full scroll bar"));
    bar.setRange(0);
    ASSERT_EQ(bar.thumb(), 100);
    testapi::mouseMove(kParentX + 207, kParentY + 50);
    mouseDown();
    ASSERT_TRUE(bar.dragging());
    testapi::mouseMove(kParentX + 207, kParentY + 90);
    testapi::mouseUp();
    EXPECT_EQ(bar.pos(), 0);
    EXPECT_TRUE(owner.positions.empty());
}

TEST_F(Widgets, ScrollBarPaintsTheDefaultSkinsTroughAndThumbPieces)
{
    // Depends on the program directory from the environment, or on the current directory when that
    // is unset; without the skin files there the load assertion ends the test.
    const std::string directory = test::defaultSkinDirectory();
    SkinDocument document;
    document.setSkinDirectory(directory);
    document.setPath(directory + "tessivar.xml");
    ASSERT_EQ(document.loadSkin(), 0);
    const SkinControl* control = document.findControl("scrollbar");
    ASSERT_NE(control, nullptr);

    SkinScrollBar bar;
    bar.setSkinElement(control);
    bar.moveTo(200, 10, 214, 110);
    ASSERT_TRUE(bar.create(m_parent, nullptr, "Tessivar Scroll Bar"));
    // 40 percent of 100 pixels remain for the thumb, and position 30 of 60 takes half of the 60
    // free pixels. The thumb therefore covers rows 30 to 69, which fixes the sample rows below.
    bar.setRange(60);  // a 40-pixel thumb
    bar.setPos(30);    // its top at 30

    RECT destination, trough, top, middle, bottom;
    // Only this bitmap handle is kept, so the comparison relies on all four pieces lying in the
    // same bitmap and differing just in their source rectangles.
    HBITMAP widgets = control->getBitmap("background", destination, trough, 14, 100);
    control->getBitmap("top_thumb_flat", destination, top, 14, 100);
    control->getBitmap("mid_thumb_flat", destination, middle, 14, 100);
    control->getBitmap("bot_thumb_flat", destination, bottom, 14, 100);
    ASSERT_NE(widgets, nullptr);
    const int troughHeight = trough.bottom - trough.top;
    const int topHeight = top.bottom - top.top;
    const int middleHeight = middle.bottom - middle.top;
    // Each sample pairs a window row with the row of the piece expected there. Trough and middle
    // repeat at their own height, while the bottom piece ends exactly on the thumb's last row.
    const struct {
        int y;
        RECT piece;
        int row;
    } samples[] = {
        {0, trough, 0},
        {troughHeight + 3, trough, 3},  // the trough repeats
        {29, trough, 29 % troughHeight},
        {30, top, 0},
        {30 + topHeight, middle, 0},
        {30 + topHeight + middleHeight + 1, middle, 1},
        {69, bottom, bottom.bottom - bottom.top - 1},
        {70, trough, (70 - 70) % troughHeight},  // the trough starts again under the thumb
    };
    for (const auto& sample : samples) {
        // Two columns at the same offset in window and piece show that the pieces are not shifted
        // or stretched sideways.
        for (int x : {1, 7}) {
            EXPECT_EQ(pixel(bar.window(), x, sample.y),
                      testapi::bitmapPixel(widgets, sample.piece.left + x, sample.piece.top + sample.row))
                << "at " << x << "," << sample.y;
        }
    }
}

}  // namespace
}  // namespace skin
