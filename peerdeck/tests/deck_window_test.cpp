// The DCC window in the running program: its place and visibility from
// peerdeck.ini and back, the cursors of its borders, moving and resizing
// with the mouse, the close button, always on top and a skin it cannot read.
#include "deck_program.h"

#include "component_exports.h"

namespace deck_test {
namespace {

// A window's place on the screen and its size.
struct Place {
    // Brace initialisers in the tests follow this order: {80, 60, 378, 177} is a window at 80,60
    // that is 378 wide.
    long left, top, width, height;
    bool operator==(const Place&) const = default;
};

// Lets a failed comparison print as "80,60 378x177" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Place& p)
{
    return out << p.left << "," << p.top << " " << p.width << "x" << p.height;
}

Place placeOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    // Right and bottom are exclusive, so the difference is the size: from 30 to 408 is 378.
    return Place{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

struct PlacementCase {
    const char* name;
    // Keys and values put into the ini file before the program starts; an empty list leaves it
    // unwritten.
    std::vector<std::pair<const char*, const char*>> written;
    // Checked on screen, and its left and width again in the ini file after shutdown.
    Place expected;
    bool visible;
};

TEST(DccWindow, PeerdeckIniPlacesTheWindowAndKeepsWhereItWas) {
    // In the second case -20 is pulled to 0 and 50x60 raised to 130x100, while the top of 40 is
    // kept. Keys left out fall back to the host's 30,30 and 378x177. The window shows when nothing
    // is written or for "TRUE" in capitals, but "yes" hides it.
    const PlacementCase cases[] = {
        {"nothing written: the host's place", {}, {30, 30, 378, 177}, true},
        {"off the screen and too small",
         {{"LocationX", "-20"}, {"LocationY", "40"}, {"Width", "50"}, {"Height", "60"}},
         {0, 40, 130, 100},
         true},
        {"visible in capitals", {{"Visible", "TRUE"}, {"LocationX", "200"}}, {200, 30, 378, 177}, true},
        {"visible as yes", {{"Visible", "yes"}}, {30, 30, 378, 177}, false},
    };
    for (const PlacementCase& c : cases) {
        // Each case gets its own directory, so what one case saves can't place the next one's
        // window.
        DeckProgram deck;
        for (const auto& [key, value] : c.written)
            deck.write("Window Status", key, value);
        Place placed{};
        bool visible = false;
        EXPECT_EQ(deck.run([&](Deck& running) {
            // Read inside the body, since the window is gone once run returns.
            placed = placeOf(running.window());
            visible = IsWindowVisible(running.window());
        }), 0) << c.name;
        EXPECT_EQ(placed, c.expected) << c.name;
        EXPECT_EQ(visible, c.visible) << c.name;
        // Shut down, the window wrote where it was.
        EXPECT_EQ(deck.read("Window Status", "visible"), c.visible ? "true" : "false") << c.name;
        // The saved value is the corrected one: a written -20 comes back as 0.
        EXPECT_EQ(deck.read("Window Status", "LocationX"), std::to_string(c.expected.left)) << c.name;
        EXPECT_EQ(deck.read("Window Status", "Width"), std::to_string(c.expected.width)) << c.name;
        if (!c.visible) {
            // The second run uses the same directory, and so starts from the ini file the first
            // one wrote.
            EXPECT_EQ(deck.run([&](Deck& running) { visible = IsWindowVisible(running.window()); }), 0);
            EXPECT_FALSE(visible) << "a window saved hidden starts hidden";
        }
    }
}

// Points inside the skin's rounded corners.
struct ZoneCase {
    int x, y;  // from the window's top-left; negative counts from the right or bottom
    LPCSTR cursor;
};

TEST(DccWindow, BordersShowTheirSizingCursors) {
    // Opposite corners share a cursor: top-left and bottom-right show NWSE, the other two NESW.
    // The two arrow points lie 10 and 12 pixels below the top, already in the body.
    const ZoneCase cases[] = {
        {-20, 10, IDC_ARROW},   {-5, 50, IDC_SIZEWE},  {4, 50, IDC_SIZEWE},     {50, 2, IDC_SIZENS},
        {50, -4, IDC_SIZENS},   {-5, 2, IDC_SIZENESW}, {4, -4, IDC_SIZENESW},  {-7, -7, IDC_SIZENWSE},
        {4, 3, IDC_SIZENWSE},   {100, 12, IDC_ARROW},
    };
    DeckProgram deck;
    // Mismatches are collected so that one run reports every wrong point, not just the first.
    std::vector<std::string> wrong;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.clickWindow(100, 10);  // brought in front of the main window
        const RECT r = running.screenRect(running.window());
        for (const ZoneCase& c : cases) {
            // With the right edge at 408, -5 means 403.
            const int x = c.x < 0 ? r.right + c.x : r.left + c.x;
            const int y = c.y < 0 ? r.bottom + c.y : r.top + c.y;
            testapi::mouseMove(x, y);
            // The IDC_ constants are numeric ids cast to pointers, so they are cast back for the
            // comparison.
            if (testapi::currentCursorId() != static_cast<int>(reinterpret_cast<intptr_t>(c.cursor)))
                wrong.push_back(std::to_string(c.x) + "," + std::to_string(c.y) + ": " +
                                std::to_string(testapi::currentCursorId()));
        }
    }), 0);
    EXPECT_EQ(wrong, Lines{});
}

TEST(DccWindow, DraggingTheBodyMovesAndDraggingABorderResizes) {
    DeckProgram deck;
    Place moved{}, duringDrag{}, widened{}, narrowest{}, lowest{};
    int listWidth = 0;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.clickWindow(100, 10);
        const RECT start = running.screenRect(running.window());
        // A point where the cursor is an arrow, so the drag moves the window. The pointer goes 50
        // right and 30 down, which takes 30,30 to 80,60.
        testapi::mouseMove(start.right - 20, start.top + 10);
        testapi::mouseDown();
        testapi::mouseMove(start.right + 30, start.top + 40);
        testapi::mouseUp();
        moved = placeOf(running.window());

        // Read again after each drag, since the next grip is placed from the current edges.
        RECT r = running.screenRect(running.window());
        // Grips the border 5 pixels inside the edge and releases 95 beyond it. The edge lands on
        // the pointer, so the width grows by 95 to 473, not by the 100 travelled.
        testapi::mouseMove(r.right - 5, r.top + 50);
        testapi::mouseDown();
        testapi::mouseMove(r.right + 95, r.top + 50);
        // Taken before the button is released, to show that the window itself has not changed yet.
        duringDrag = placeOf(running.window());
        testapi::mouseUp();
        widened = placeOf(running.window());
        listWidth = running.screenRect(running.list()).right - running.screenRect(running.list()).left;
        running.snapshot("dcc_window_resized");

        r = running.screenRect(running.window());
        testapi::mouseMove(r.left + 4, r.top + 50);
        testapi::mouseDown();
        // Aims beyond the right edge, as the window is only 473 wide; the minimum width has to
        // stop the left edge.
        testapi::mouseMove(r.left + 500, r.top + 50);
        testapi::mouseUp();
        narrowest = placeOf(running.window());

        r = running.screenRect(running.window());
        testapi::mouseMove(r.left + 60, r.bottom - 4);
        testapi::mouseDown();
        // Aims 200 pixels above the window's top, so the minimum height has to stop the bottom
        // edge.
        testapi::mouseMove(r.left + 60, r.top - 200);
        testapi::mouseUp();
        lowest = placeOf(running.window());
    }), 0);
    EXPECT_EQ(moved, (Place{80, 60, 378, 177}));
    EXPECT_EQ(duringDrag, moved) << "only an outline follows the pointer until the release";
    EXPECT_EQ(widened, (Place{80, 60, 473, 177})) << "the right edge went to the pointer";
    // 473 - 8 - 22 = 443, the width between the list's two margins.
    EXPECT_EQ(listWidth, 473 - kListLeft - kListRightMargin) << "the children are laid out again";
    // The right edge stays at 553, so the left one stops at 553 - 130 = 423.
    EXPECT_EQ(narrowest, (Place{80 + 473 - 130, 60, 130, 177})) << "the left edge stops at the minimum width";
    EXPECT_EQ(lowest, (Place{423, 60, 130, 100})) << "and the bottom at the minimum height";
}

TEST(DccWindow, TheCloseButtonHidesItAndTheHostMenuBringsItBack) {
    DeckProgram deck;
    bool hiddenByButton = false, shownByMenu = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        const RECT r = running.screenRect(running.window());
        // clickWindow counts from the window's own corner, so the button is 12 pixels in from the
        // right: 378 - 12 = 366.
        running.clickWindow(r.right - r.left - 12, 10);
        hiddenByButton = !IsWindowVisible(running.window());
        // SendMessage returns only after the host has handled the choice, so visibility can be
        // read at once. The string pointers are valid because the test runs in the program's
        // process.
        SendMessage(running.main(), WM_MENU_COMMAND, reinterpret_cast<WPARAM>("tools"),
                    reinterpret_cast<LPARAM>("&DCC Manager"));
        shownByMenu = IsWindowVisible(running.window());
    }), 0);
    EXPECT_TRUE(hiddenByButton);
    EXPECT_TRUE(shownByMenu);
}

TEST(DccWindow, AlwaysOnTopFollowsTheHostWhateverTheNamesCase) {
    DeckProgram deck;
    bool onTop = false, offAgain = false, onByCapitals = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        // The first two checks go through the host's main window; the one in capitals calls the
        // component's export directly.
        SendMessage(running.main(), WM_SET_ALWAYS_ON_TOP, 0, 1);
        onTop = testapi::windowInfo(running.window()).topmost;
        SendMessage(running.main(), WM_SET_ALWAYS_ON_TOP, 0, 0);
        offAgain = !testapi::windowInfo(running.window()).topmost;
        // The path is that of the running component, so this yields the loaded module rather than
        // a second one, and FreeLibrary below drops only the reference added here.
        HMODULE module = LoadLibrary((deck.program.dir + "peerdeck.dll").c_str());
        auto set = reinterpret_cast<SetVariableBoolFn>(reinterpret_cast<void*>(GetProcAddress(module, "setVariableBool")));
        set("ALWAYS_ON_TOP", 1);
        onByCapitals = testapi::windowInfo(running.window()).topmost;
        FreeLibrary(module);
    }), 0);
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(offAgain);
    EXPECT_TRUE(onByCapitals);
}

TEST(DccWindowDeathTest, ASkinItCannotReadEndsTheProgram) {
    // The threadsafe style starts the test binary afresh for the child process instead of
    // continuing from a fork, which matters once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The skin file is removed after the constructor has copied it and before the program starts.
    // An exit status keeps only the low 8 bits, so -6 is seen as 250, and the message must appear
    // on standard error.
    EXPECT_EXIT(
        {
            DeckProgram deck;
            fs::remove(deck.program.root / "skins" / "Default" / "peerdeck.xml");
            deck.run([](Deck&) {});
        },
        ::testing::ExitedWithCode(static_cast<unsigned char>(-6)), "catastrophic failure");
}

}  // namespace
}  // namespace deck_test
