// The menu bar in the real host: Alt+letter opens a menu that the arrow keys
// walk and mnemonic letters choose from, the mouse opens and chooses, and
// every choice reaches the host's command handling; drop-downs are placed
// and drawn from "menu.xml"; a skin that cannot be read leaves no bar.
#include <filesystem>

#include "main_window_fixture.h"
#include "menu_bar.h"
#include "model/skin_document.h"

namespace {

using namespace main_window;

constexpr int kBar = 28;        // the default skin's bar height
constexpr int kFrameTop = 2;    // its drop-down frame's upper piece
const int kTitleX[] = {6, 46, 92, 132};
constexpr int kTitlesRight = 176;

COLORREF skinColour(const MainWindowProgram& program, const char* name) {
    skin::SkinDocument menuSkin(skin::menuRevision());
    menuSkin.setSkinDirectory(program.skinFile(""));
    menuSkin.setPath(program.skinFile("menu.xml"));
    EXPECT_EQ(menuSkin.loadSkin(), 0);
    const skin::SkinControl* colours = menuSkin.findControl("default-colors");
    return colours && colours->findColor(name) ? colours->findColor(name)->value() : CLR_INVALID;
}

struct Bar {
    HWND window = nullptr;
    RECT rect{};  // on the screen
    COLORREF hoverBack = 0;
    COLORREF litTitle[4] = {};  // a pixel of each title in the bar's "highlight" image

    // Whether menu n (1 to 4) is open: its title shows lit.
    bool open(int n) const {
        return testapi::screenPixel(rect.left + kTitleX[n - 1] + 3, rect.top + 6) == litTitle[n - 1];
    }
    // Where the open drop-down starts: the window's shape less the bar.
    int dropLeft() const {
        HRGN shape = CreateRectRgn(0, 0, 0, 0), barOnly = CreateRectRgn(0, 0, 2000, kBar);
        GetWindowRgn(window, shape);
        CombineRgn(shape, shape, barOnly, RGN_DIFF);
        RECT drop{};
        const bool found = GetRgnBox(shape, &drop) != NULLREGION;
        DeleteObject(shape);
        DeleteObject(barOnly);
        return found ? drop.left : -1;
    }
    // The open drop-down's hot item, from the rows its bar lights left of
    // the item texts; -1 when none is lit.
    int hotItem() const {
        const int x = dropLeft() + 3;
        int first = -1, rows = 0;
        for (int y = kBar; y < kBar + 200; ++y) {
            if (testapi::windowPixel(window, x, y) != hoverBack) {
                if (first >= 0) break;
                continue;
            }
            if (first < 0) first = y;
            ++rows;
        }
        return first < 0 ? -1 : (first - kBar - kFrameTop) / rows;
    }
};

Bar findBar(HWND main, const MainWindowProgram& program) {
    Bar bar;
    const testapi::WindowInfo info = childOfClass(main, "menu for tessivar");
    bar.window = info.hwnd;
    bar.rect = info.rect;
    bar.hoverBack = skinColour(program, "hover-back");
    SkinImage titles(program.skinFile("menubar.bmp"));
    for (int n = 0; n < 4; ++n) bar.litTitle[n] = titles.pixel(kTitleX[n] + 3, kBar + 6);
    return bar;
}

// Keys go through the host's message loop and its accelerator table, so
// they are pressed from beside it; Alt stays held, as a person holds it,
// until the loop has answered the letter.
void altLetter(char letter, const std::function<bool()>& answered) {
    testapi::keyDown(VK_MENU);
    testapi::keyDown(letter);
    waitUntil(answered);
    testapi::keyUp(letter);
    testapi::keyUp(VK_MENU);
}

TEST(Menu, AltLettersOpenMenusThatTheArrowKeysAndLettersWalk) {
    MainWindowProgram program;
    struct Step {
        const char* what;
        int open;  // 1 to 4
        int hot;
    };
    std::vector<Step> seen;
    bool preferencesOpened = false, closedAfterChoice = false, tLetterChoseNothing = false;
    EXPECT_EQ(program.run("", [&](HWND main) {
        Bar bar;
        onWindowThread(main, [&] { bar = findBar(main, program); });
        ASSERT_NE(bar.window, nullptr);
        auto state = [&](const char* what, int open, int hot) {
            EXPECT_TRUE(waitUntil([&] { return bar.open(open) && bar.hotItem() == hot; }))
                << what << ": menu " << open << " with item " << hot << " lit, found " << bar.hotItem();
            seen.push_back({what, open, hot});
        };
        altLetter('F', [&] { return bar.open(1); });
        state("Alt+F opens file with no hot item", 1, -1);
        testapi::pressKey(VK_DOWN);
        state("Down lights the first item", 1, 0);
        testapi::pressKey(VK_UP);
        state("Up from the first wraps to the last", 1, 2);
        testapi::pressKey(VK_RIGHT);
        state("Right goes to tools, the item kept", 2, 2);
        testapi::pressKey(VK_DOWN);
        state("Down", 2, 3);
        testapi::pressKey(VK_RIGHT);
        state("dcc has three items: the last one", 3, 2);
        testapi::pressKey(VK_RIGHT);
        state("help has one", 4, 0);
        testapi::pressKey(VK_RIGHT);
        state("Right from help wraps to file", 1, 0);
        testapi::pressKey(VK_LEFT);
        state("Left from file wraps to help", 4, 0);
        altLetter('T', [&] { return bar.open(2); });
        state("Alt+T opens tools", 2, -1);
        testapi::typeText("p");  // tools has no letters
        altLetter('F', [&] { return bar.open(1); });
        state("Alt+F again", 1, -1);
        // Served in order: the letter typed in tools came first.
        tLetterChoseNothing = !FindWindow("#32770", "Preferences");
        testapi::typeText("p");
        preferencesOpened = waitUntil([] { return FindWindow("#32770", "Preferences") != nullptr; });
        closedAfterChoice = waitUntil([&] { return !bar.open(1); });
    }), 0);
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_TRUE(tLetterChoseNothing);
    EXPECT_TRUE(preferencesOpened) << "P in file chose \"&Preferences\"";
    EXPECT_TRUE(closedAfterChoice);
}

TEST(Menu, TheMouseOpensAMenuAndItsChoiceReachesTheHost) {
    MainWindowProgram program;
    bool opened = false, lit = false, closed = false, pressOnBarClosed = false;
    Lines afterChoice;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            Bar bar = findBar(main, program);
            const int tools = kTitleX[1];
            auto barPoint = [&](int x, int y) { return POINT{bar.rect.left + x, bar.rect.top + y}; };
            // Over the title, pressed and released: the drop-down opens.
            advance(1000);
            POINT title = barPoint(tools + 20, 14);
            testapi::click(title.x, title.y);
            opened = bar.open(2);
            // A press on the bar closes it without choosing anything.
            advance(1000);
            testapi::click(title.x, title.y);
            pressOnBarClosed = !bar.open(2);
            advance(1000);
            testapi::click(title.x, title.y);
            // Down to the second item, "&Buddy List", and clicked.
            POINT second = barPoint(tools + 20, kBar + kFrameTop + 1);
            testapi::mouseMove(second.x, second.y);
            for (int y = second.y; bar.hotItem() != 1 && y < second.y + 60; ++y) testapi::mouseMove(second.x, y);
            lit = bar.hotItem() == 1;
            saveScreenSnapshot("menu_tools_open");
            recorderClear();
            advance(1000);
            testapi::mouseDown();
            testapi::mouseUp();
            afterChoice = recorderLines();
            closed = !bar.open(2);
        });
    }), 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(pressOnBarClosed);
    EXPECT_TRUE(lit);
    EXPECT_NE(std::find(afterChoice.begin(), afterChoice.end(), "buddy.toggleVisible()"), afterChoice.end())
        << "(\"tools\", \"&Buddy List\") reached the host, which toggles the buddy list";
    EXPECT_TRUE(closed);
}

TEST(Menu, AWideDropDownEndsOnTheLastTitlesRightEdge) {
    MainWindowProgram program;
    SkinImage frame(program.skinFile("menuframe.bmp"));
    COLORREF lastColumn = 0, pastIt = 0, bodyThere = 0, frameCorner = 0;
    int dropLeft = -1;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            Bar bar = findBar(main, program);
            const int y = bar.rect.top + kBar + 10;
            bodyThere = testapi::screenPixel(bar.rect.left + kTitlesRight + 2, y);
            advance(1000);
            testapi::click(bar.rect.left + kTitleX[3] + 10, bar.rect.top + 14);
            lastColumn = testapi::screenPixel(bar.rect.left + kTitlesRight - 1, y);
            pastIt = testapi::screenPixel(bar.rect.left + kTitlesRight + 2, y);
            for (int x = kTitleX[3]; x > 0 && testapi::screenPixel(bar.rect.left + x - 1, y) != bodyThere; --x)
                dropLeft = x - 1;
            frameCorner = testapi::screenPixel(bar.rect.left + kTitlesRight - 1, bar.rect.top + kBar);
            saveScreenSnapshot("menu_help_open");
        });
    }), 0);
    EXPECT_EQ(lastColumn, frame.pixel(39, 2 + (10 - 2) % 16)) << "the frame's right piece on the last title's right edge";
    EXPECT_EQ(frameCorner, frame.pixel(39, 0));
    EXPECT_EQ(pastIt, bodyThere) << "nothing of the menu beyond it";
    EXPECT_LT(dropLeft, kTitleX[3]) << "moved left of the title, as wide as \"&Contents\" needs";
}

TEST(Menu, ASkinThatCannotBeReadIsReportedAndLeavesNoBar) {
    MainWindowProgram program;
    std::filesystem::remove(program.root / "skins" / "Default" / "menu.xml");
    testapi::queueMessageBoxAnswer(IDOK);
    HWND bar = reinterpret_cast<HWND>(1);
    EXPECT_EQ(program.run("", [&](HWND main) {
        SendMessage(main, WM_COMMAND, 40001, 0);  // Alt+F's command: nothing to open
        onWindowThread(main, [&] { bar = childOfClass(main, "menu for tessivar").hwnd; });
    }), 0);
    EXPECT_EQ(bar, nullptr);
    auto boxes = testapi::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Skin file read error.");
    EXPECT_EQ(boxes[0].caption, "Menu error");
}

TEST(MenuPlacement, ADropDownWiderThanItsTitleEndsOnTheLastTitle) {
    const struct {
        int titleX, titleWidth, dropWidth, titlesRight;
        menu::DropDown placed;
    } cases[] = {
        {46, 46, 30, 176, {46, 46}},    // narrower: the title's own span
        {46, 46, 100, 176, {46, 100}},  // wider, still within the titles
        {132, 44, 70, 176, {106, 70}},  // would pass the last title: moved to end on it
        {132, 44, -1, 176, {132, 44}},  // no items
    };
    for (const auto& c : cases) {
        const menu::DropDown placed = menu::placeDropDown(c.titleX, c.titleWidth, c.dropWidth, c.titlesRight);
        EXPECT_EQ(placed.x, c.placed.x) << c.titleX << "/" << c.dropWidth;
        EXPECT_EQ(placed.width, c.placed.width) << c.titleX << "/" << c.dropWidth;
    }
}

}  // namespace
