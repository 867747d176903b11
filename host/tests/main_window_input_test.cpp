// The main window driven by the mouse in the real host: the drawer dragged
// and animated, the separator dragged, the body moved and resized by its
// edges, maximised and restored, the strip's parts, the drawer's scroll
// controls following and moving the channel list, and the body's menu.
#include "main_window_fixture.h"
#include "route_list.h"

#include <thread>

namespace main_window {
namespace {

constexpr int W = 640, H = 480, T = 14;

int drawerWidth(HWND main) {
    const RECT r = windowRect(main);
    return r.right - r.left - W;
}

TEST(MainWindowInput, TheDrawerDragsWithinItsLimitsAndAReleaseBetweenAnimates) {
    MainWindowProgram program;
    std::vector<int> closing, opening, doubleClicked;
    bool shownWhileClosing = true, shownBeforeOpen = true, shownWhenOpen = false;
    int widest = 0, narrowest = 0;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            // Grabbed by its tab, 109 pixels left of its right edge.
            dragFrom(main, W + 5, 300);
            moveTo(main, W + 360, 300);
            widest = drawerWidth(main);
            moveTo(main, W - 300, 300);
            narrowest = drawerWidth(main);
            moveTo(main, W - 49, 300);  // 60 wide: between the tab and the open width
            testapi::mouseUp();
            // It was open, so it closes, 10 pixels per 25 ms tick.
            for (int tick = 0; tick < 7; ++tick) {
                shownWhileClosing = shownWhileClosing && drawerList(main, true).visible;
                advance(25);
                closing.push_back(drawerWidth(main));
            }
            // From closed, a release between opens it to 109.
            dragFrom(main, W + 5, 300);
            moveTo(main, W + 51, 300);
            testapi::mouseUp();
            for (int tick = 0; tick < 7; ++tick) {
                if (drawerWidth(main) < 109) shownBeforeOpen = shownBeforeOpen && drawerList(main, true).visible;
                advance(25);
                opening.push_back(drawerWidth(main));
            }
            shownWhenOpen = drawerList(main, true).visible;
            saveScreenSnapshot("drawer_opened_by_animation");
            // A double click on the open drawer closes it.
            advance(1000);
            const POINT at = onScreen(main, W + 5, 300);
            testapi::click(at.x, at.y);
            testapi::click(at.x, at.y);
            for (int tick = 0; tick < 12; ++tick) {
                advance(25);
                doubleClicked.push_back(drawerWidth(main));
            }
        });
    }), 0);
    EXPECT_EQ(widest, 200) << "dragging beyond 200 pixels stops at 200";
    EXPECT_EQ(narrowest, T) << "dragging left of the tab stops at the tab's width";
    EXPECT_EQ(closing, (std::vector<int>{50, 40, 30, 20, T, T, T}));
    EXPECT_FALSE(shownWhileClosing) << "the channel list is hidden below 109 pixels";
    EXPECT_EQ(opening, (std::vector<int>{70, 80, 90, 100, 109, 109, 109}));
    EXPECT_FALSE(shownBeforeOpen);
    EXPECT_TRUE(shownWhenOpen) << "the channel list comes back at 109 pixels";
    EXPECT_EQ(doubleClicked.back(), T);
    EXPECT_EQ(doubleClicked.front(), 99);
    EXPECT_EQ(program.read(program.tessivarIni(), "Window Status", "Drawer Width"), std::to_string(T));
}

TEST(MainWindowInput, TheSeparatorDragsTheListsWithinItsLimits) {
    MainWindowProgram program;
    int cursorOnSeparator = 0;
    std::vector<LONG> channelTops, favoritesBottoms;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            const RECT window = windowRect(main);
            auto record = [&] {
                channelTops.push_back(drawerList(main, true).rect.top - window.top);
                favoritesBottoms.push_back(drawerList(main, false).rect.bottom - window.top);
            };
            moveTo(main, W + 30, 120);  // on the separator: S 100, 20 below the window's top
            cursorOnSeparator = testapi::currentCursorId();
            dragFrom(main, W + 30, 120);
            moveTo(main, W + 30, 200);
            record();
            moveTo(main, W + 30, 700);
            record();
            moveTo(main, W + 30, -100);
            record();
            testapi::mouseUp();
        });
    }), 0);
    EXPECT_EQ(cursorOnSeparator, 32645) << "the north-south sizing cursor";
    // The lists meet the separator piece, 12 pixels tall and centred on 20 + S.
    EXPECT_EQ(channelTops, (std::vector<LONG>{20 + 180 + 6, 20 + 364 + 6, 20 + 44 + 6}));
    EXPECT_EQ(favoritesBottoms, (std::vector<LONG>{20 + 180 - 6, 20 + 364 - 6, 20 + 44 - 6}));
    EXPECT_EQ(program.read(program.tessivarIni(), "Window Status", "Drawer Separator"), "44");
}

TEST(MainWindowInput, EdgesResizeTheBodyAndTheRestMovesTheWindow) {
    MainWindowProgram program;
    RECT start{}, leftDragged{}, cornerDragged{}, moved{};
    int leftCursor = 0, topCursor = 0;
    testapi::WindowInfo toolbar;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            start = windowRect(main);
            // The left edge: no narrower than the skin's 500 pixels; the right edge stays.
            moveTo(main, 3, 240);
            leftCursor = testapi::currentCursorId();
            dragFrom(main, 3, 240);
            moveTo(main, 400, 240);
            testapi::mouseUp();
            leftDragged = windowRect(main);
            // The lower right corner moves two edges (within the rounded corner).
            dragFrom(main, 500 - 8, H - 8);
            moveTo(main, 500 - 8 + 120, H - 8 + 60);
            testapi::mouseUp();
            cornerDragged = windowRect(main);
            toolbar = childOfClass(main, "toolbar for tessivar");
            // The top edge within 100 pixels of the corner moves the window.
            moveTo(main, 50, 3);
            topCursor = testapi::currentCursorId();
            dragFrom(main, 50, 3);
            const POINT at = onScreen(main, 50 + 30, 3 + 20);
            testapi::mouseMove(at.x, at.y);
            testapi::mouseUp();
            moved = windowRect(main);
            saveScreenSnapshot("main_window_resized_and_moved");
        });
    }), 0);
    EXPECT_EQ(leftCursor, 32644) << "west-east";
    EXPECT_EQ(leftDragged.right, start.right);
    EXPECT_EQ(leftDragged.right - leftDragged.left, 500 + 114);
    EXPECT_EQ(cornerDragged.left, leftDragged.left);
    // The dragged edges jump to the pointer, 8 pixels inside them at the press.
    EXPECT_EQ(cornerDragged.right - cornerDragged.left, 612 + 114);
    EXPECT_EQ(cornerDragged.bottom - cornerDragged.top, 532);
    // The toolbar keeps its place above the body's bottom.
    EXPECT_EQ(toolbar.rect.top - cornerDragged.top, 532 - 44);
    EXPECT_EQ(topCursor, 32512) << "the arrow: no resize zone";
    EXPECT_EQ(moved.left, cornerDragged.left + 30);
    EXPECT_EQ(moved.top, cornerDragged.top + 20);
    EXPECT_EQ(moved.right - moved.left, cornerDragged.right - cornerDragged.left);
    EXPECT_EQ(program.read(program.tessivarIni(), "Window Status", "Width"), "612");
}

TEST(MainWindowInput, DoubleClicksOnTheTopBandAndTheStripMaximiseAndRestore) {
    MainWindowProgram program;
    RECT start{}, maximised{}, restored{}, stripMaximised{}, stripRestored{};
    bool minimised = false;
    bool closed = false;
    auto doubleClickBand = [](HWND main) {
        advance(1000);
        const POINT band = onScreen(main, 470, 15);  // right of the menu bar, left of the strip
        testapi::click(band.x, band.y);
        testapi::click(band.x, band.y);
    };
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            start = windowRect(main);
            doubleClickBand(main);
            maximised = windowRect(main);
            saveScreenSnapshot("main_window_maximised");
            doubleClickBand(main);
            restored = windowRect(main);

            // The strip: minimise at x 0-16, maximise 18-34, close 36-52, at W - 67.
            const int strip = W - 67;
            clickAt(main, strip + 26, 20);
            stripMaximised = windowRect(main);
            const int maximisedStrip = stripMaximised.right - stripMaximised.left - 114 - 67;
            clickAt(main, maximisedStrip + 26, 20);
            stripRestored = windowRect(main);
            clickAt(main, strip + 8, 20);
            minimised = IsIconic(main);
            ShowWindow(main, SW_RESTORE);
            advance(1000);
        });
        // Closing ends the window thread's loop, so the click comes from here.
        const POINT close = onScreen(main, W - 67 + 44, 20);
        testapi::click(close.x, close.y);
        for (int i = 0; i < 5000 && IsWindow(main); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        closed = !IsWindow(main);
    }), 0);
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(EqualRect(&maximised, &work)) << "the whole work area";
    EXPECT_TRUE(EqualRect(&restored, &start)) << "the earlier rectangle comes back";
    EXPECT_EQ(stripMaximised.right - stripMaximised.left, 1024);
    EXPECT_TRUE(EqualRect(&stripRestored, &start));
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(closed) << "the close part ends the program";
}

TEST(MainWindowInput, APressedStripPartShowsItsPushedImage) {
    MainWindowProgram program;
    SkinImage widgets(program.skinFile("widgets.bmp"));
    COLORREF idle = 0, pressed = 0, draggedOff = 0;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            const int strip = W - 67;
            idle = pixelAt(main, strip + 44 + 3, 20);
            dragFrom(main, strip + 44, 20);
            pressed = pixelAt(main, strip + 44 + 3, 20);
            moveTo(main, strip + 44, 200);
            draggedOff = pixelAt(main, strip + 44 + 3, 20);
            testapi::mouseUp();  // released off the strip: nothing happens
        });
    }), 0);
    // The strip's "flat" and "push" images stand at rows 48 and 64 of widgets.bmp.
    EXPECT_EQ(idle, widgets.pixel(36 + 11, 48 + 8));
    EXPECT_EQ(pressed, widgets.pixel(36 + 11, 64 + 8));
    EXPECT_EQ(draggedOff, widgets.pixel(36 + 11, 48 + 8));
}

TEST(MainWindowInput, ARightClickOnTheBodyOpensTheHostsMenu) {
    MainWindowProgram program;
    testapi::queuePopupMenuChoice(testapi::MenuChoice::dismiss());
    EXPECT_EQ(program.run("", [&](HWND main) { onWindowThread(main, [&] { clickAt(main, 300, 200, testapi::MouseButton::Right); }); }),
              0);
    auto menus = testapi::shownPopupMenus();
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_FALSE(menus[0].items.empty());
    EXPECT_EQ(menus[0].items[0].text, "&Connection Manager...");
}

// Rows added to the channel list as the conversation component would.
void addChannels(HWND main, int32_t listId, int count) {
    for (int i = 0; i < count; ++i) {
        std::string text = "#channel" + std::to_string(i);
        ListItem item{};
        item.text = text.data();
        item.position = -1;
        item.parentId = -1;
        item.id = -1;
        item.hoverTextColor = item.selectedTextColor = item.textColor = kListWindowColor;
        ListCommand add{listId, LIST_ITEM_ADD, reinterpret_cast<INT_PTR>(&item)};
        route(main, "list", LIST_ITEMS, 0, reinterpret_cast<intptr_t>(&add));
    }
}

// The scroll bar's rows that show its thumb rather than its trough, which
// the default skin tiles from rows 28 to 43 of widgets.bmp.
std::vector<int> thumbRows(const testapi::WindowInfo& bar, const SkinImage& widgets) {
    std::vector<int> rows;
    for (int y = 0; y < bar.rect.bottom - bar.rect.top; ++y)
        if (testapi::windowPixel(bar.hwnd, 3, y) != widgets.pixel(3, 28 + y % 16)) rows.push_back(y);
    return rows;
}

int thumbTop(const testapi::WindowInfo& bar, const SkinImage& widgets) {
    std::vector<int> rows = thumbRows(bar, widgets);
    return rows.empty() ? -1 : rows.front();
}

// The channel list's id, as the host told the conversation component.
int32_t channelListId() {
    for (const std::string& line : recorderLines())
        if (line.starts_with("talk.setYoureOn(")) return std::stoi(line.substr(16));
    return -1;
}

TEST(MainWindowInput, TheScrollControlsFollowTheChannelListAndMoveIt) {
    MainWindowProgram program;
    SkinImage widgets(program.skinFile("widgets.bmp"));
    int emptyThumb = 0, fullThumb = 0, topAtStart = -1, topAfterScrolling = -1, topAfterRelease = -1,
        topAfterDrag = -1, track = 0;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            const testapi::WindowInfo bar = childOfClass(main, "Tessivar Scroll Bar");
            track = bar.rect.bottom - bar.rect.top;
            emptyThumb = static_cast<int>(thumbRows(bar, widgets).size());
            addChannels(main, channelListId(), 60);
            testapi::pumpMessages();
            fullThumb = static_cast<int>(thumbRows(bar, widgets).size());
            topAtStart = thumbTop(bar, widgets);
            // Holding the scroll-down button scrolls the list until it is let go.
            const testapi::WindowInfo down = childOfClass(main, "Tessivar Scroll Down Button");
            advance(1000);
            testapi::mouseMove(down.rect.left + 5, down.rect.top + 5);
            testapi::mouseDown();
            for (int i = 0; i < 20; ++i) advance(50);
            topAfterScrolling = thumbTop(bar, widgets);
            testapi::mouseUp();
            for (int i = 0; i < 20; ++i) advance(50);
            topAfterRelease = thumbTop(bar, widgets);
            saveScreenSnapshot("drawer_channel_list_scrolled");
            // Dragging the thumb to the top scrolls the list back.
            testapi::mouseMove(bar.rect.left + 7, bar.rect.top + topAfterRelease + 3);
            advance(1000);
            testapi::mouseDown();
            testapi::mouseMove(bar.rect.left + 7, bar.rect.top - 200);
            testapi::mouseUp();
            topAfterDrag = thumbTop(bar, widgets);
        });
    }), 0);
    EXPECT_EQ(emptyThumb, track) << "an empty list: the thumb fills the bar";
    EXPECT_LT(fullThumb, track) << "the list's overflow shortens the thumb";
    EXPECT_EQ(topAtStart, 0);
    EXPECT_GT(topAfterScrolling, 0) << "the list reported its scrolling to the bar";
    EXPECT_EQ(topAfterRelease, topAfterScrolling) << "letting go stops the scrolling";
    EXPECT_EQ(topAfterDrag, 0);
}

}  // namespace
}  // namespace main_window
