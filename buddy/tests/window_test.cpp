// The buddy list window: its place from buddy.ini, the close box, moving,
// resizing with its minimum, the settings written when the host hides it,
// the screen clamps, a skin that does not load, and how it looks.
#include <gtest/gtest.h>

#include "buddy_program.h"
#include "model/presence.h"
#include "window/window_geometry.h"

namespace {

using namespace buddy_test;
using buddy::kRecentTicks;

// Runs the real window on a simulated screen, moves and clicks the mouse at screen coordinates,
// and compares window rectangles as text. Starting places come from a buddy.ini written before
// run, and saved settings are read back once run has returned. Within a test the steps build on
// each other, since each drag starts from the rectangle the last one left. clampToScreen is tested
// on its own with plain numbers.
RECT rectOf(HWND window)
{
    RECT place{};
    GetWindowRect(window, &place);
    return place;
}

// Gives "left,top,right,bottom", so a failed comparison shows all four edges at once.
std::string text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(BuddyWindow, ItsPlaceAndLookComeFromBuddyIni)
{
    // The minimum is 130 by 100 and the screen 1024 by 768. Without a file the window is 130 by
    // 236 at 30,30. Centring that size gives (1024 - 130) / 2 = 447 and (768 - 236) / 2 = 266, and
    // the width of 300 from the file is not used. A place of -40,-5 with size 50 by 20 becomes 0,0
    // with the minimum size.
    const struct {
        const char* name;
        const char* ini;
        const char* rect;
        bool visible;
        DWORD extendedStyle;
    } cases[] = {
        {"no file: the host's place widened to the minimum", "", "30,30,160,266", true, 0},
        {"beyond the screen: centred with the size it had", "[Window Status]\r\nLocationX=5000\r\nWidth=300\r\n",
         "447,266,577,502", true, 0},
        {"too small and off the top left", "[Window Status]\r\nLocationX=-40\r\nLocationY=-5\r\nWidth=50\r\nHeight=20\r\n",
         "0,0,130,100", true, 0},
        {"as written", "[Window Status]\r\nLocationX=300\r\nLocationY=200\r\nWidth=180\r\nHeight=320\r\n",
         "300,200,480,520", true, 0},
        {"hidden", "[Window Status]\r\nVisible=FALSE\r\n", "30,30,160,266", false, 0},
        {"no taskbar button", "[Options]\r\nShow Taskbar Entry=0\r\n", "30,30,160,266", true, WS_EX_TOOLWINDOW},
    };
    for (const auto& c : cases) {
        // Each case starts a new program, because the place is taken from the file at startup.
        BuddyProgram program;
        program.writeUserFile("buddy.ini", c.ini);
        program.run([&](Session& session) {
            const testapi::WindowInfo info = testapi::windowInfo(session.buddyWindow());
            EXPECT_EQ(text(info.rect), c.rect) << c.name;
            EXPECT_EQ(info.visible, c.visible) << c.name;
            EXPECT_EQ(info.exStyle & WS_EX_TOOLWINDOW, c.extendedStyle) << c.name;
            EXPECT_EQ(info.parent, nullptr) << c.name;
            // The mask covers the caption bits and the popup bit, so equality means a popup window
            // without a system caption or border.
            EXPECT_EQ(info.style & (WS_CAPTION | WS_POPUP), static_cast<DWORD>(WS_POPUP)) << c.name;
            EXPECT_EQ(info.text, "Buddy List : Tessivar") << c.name;
        });
    }
}

TEST(BuddyWindow, TheCloseBoxHidesOnlyOnAReleaseInsideIt)
{
    BuddyProgram program;
    program.run([&](Session& session) {
        const RECT place = rectOf(session.buddyWindow());
        // A point 8 pixels in from the right edge and 9 below the top, taken from the real
        // rectangle so that it lies on the close box wherever the window opens.
        const POINT box{place.right - 8, place.top + 9};
        testapi::mouseMove(box.x, box.y);
        testapi::mouseDown();
        // The button goes down on the box and comes up 40 pixels away, which must cancel the close
        // without starting a drag.
        testapi::mouseMove(box.x - 40, box.y + 40);
        testapi::mouseUp();
        EXPECT_TRUE(IsWindowVisible(session.buddyWindow())) << "released outside";
        EXPECT_EQ(text(rectOf(session.buddyWindow())), text(place)) << "neither moved nor resized";
        testapi::click(box.x, box.y);
        EXPECT_FALSE(IsWindowVisible(session.buddyWindow()));
    });
    EXPECT_NE(program.readUserFile("buddy.ini").find("Visible=false"), std::string::npos);
}

TEST(BuddyWindow, ADragMovesItAndAResizeStopsAtTheMinimum)
{
    BuddyProgram program;
    program.writeUserFile("buddy.ini", "[Window Status]\r\nLocationX=200\r\nLocationY=100\r\nWidth=180\r\nHeight=300\r\n");
    program.run([&](Session& session) {
        HWND buddy = session.buddyWindow();
        testapi::mouseMove(260, 110);  // the title band, no resize zone
        testapi::mouseDown();
        // The pointer moves by 100 and 50, so the window goes from 200,100 to 300,150 and keeps
        // its size of 180 by 300.
        testapi::mouseMove(360, 160);
        testapi::mouseUp();
        EXPECT_EQ(text(rectOf(buddy)), "300,150,480,450");

        testapi::mouseMove(475, 445);  // the lower right corner, inside its rounding
        EXPECT_EQ(testapi::currentCursorId(), 32642) << "the north-west/south-east arrow";
        testapi::mouseDown();
        testapi::mouseMove(600, 100);  // above the window's top
        EXPECT_EQ(text(rectOf(buddy)), "300,150,480,450") << "only an outline follows";
        testapi::mouseUp();
        // The right edge lands on the pointer's 600, not on 605 as it would if the 5 pixels
        // between grip and edge were kept. The pointer is above the top edge at 150, so the height
        // stops at 100 and the bottom at 250.
        EXPECT_EQ(text(rectOf(buddy)), "300,150,600,250") << "no lower than the minimum";
        RECT list;
        GetWindowRect(session.listWindow(), &list);
        // The list keeps its margins of 20 pixels on the right and 30 at the bottom after the
        // resize.
        EXPECT_EQ(list.right, 600 - 20) << "the children follow the new size";
        EXPECT_EQ(list.bottom, 250 - 30);

        testapi::mouseMove(301, 200);  // the left edge
        EXPECT_EQ(testapi::currentCursorId(), 32644) << "the west/east arrow";
        testapi::mouseDown();
        // The pointer goes past the right edge at 600. That edge stays put and the left one stops
        // at 600 - 130 = 470.
        testapi::mouseMove(700, 200);
        testapi::mouseUp();
        EXPECT_EQ(text(rectOf(buddy)), "470,150,600,250") << "no narrower than the minimum";
    });
    // The place is the one after the last resize: 470,150 with width 600 - 470 = 130 and height
    // 100. The file written at the start had no [Options] section, so the values expected there
    // are the defaults.
    const std::string ini = program.readUserFile("buddy.ini");
    for (const char* line : {"[Options]", "Use Offline Folder=0", "Show Medium Icons=1", "Show Taskbar Entry=1",
                             "Supress Empty Buddy Entries=0", "[Window Status]", "Visible=true", "LocationX=470",
                             "LocationY=150", "Width=130", "Height=100"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
}

// The colour of the default skin's MSN medium icon.
constexpr COLORREF kMsnBlue = RGB(86, 140, 214);

TEST(BuddyWindow, ItShowsGroupsBuddiesStatesAndMediumsAsTheSkinDrawsThem)
{
    BuddyProgram program;
    program.writeUserFile("buddy.ini", "[Options]\r\nUse Offline Folder=1\r\n[Window Status]\r\nLocationX=40\r\n"
                                       "LocationY=40\r\nWidth=190\r\nHeight=330\r\n");
    program.writeUserFile("BuddyList.dat", "TESSIVAR_BUDDYLIST\r\n1 0\r\n");
    program.run([&](Session& session) {
        // The first two entries share group and buddy but differ in medium and key, so they become
        // two rows under one Alice, counted as 2 of 2.
        session.newEntry("Friends", "Alice", "1:alice:Alice", 1, "Alice");
        session.newEntry("Friends", "Alice", "3:alice@example.com", 3, "alice@msn");
        session.newEntry("Friends", "Bob", "2:12345", 2, "Bob ICQ");
        session.newEntry("Friends", "Carol", "4:carol", 4, "carol_y");
        session.newEntry("Work", "Dave", "3:dave@example.com", 3, "Dave");
        session.newEntry("Work", "Erin", "1:erin:Erin", 1, "Erin");
        session.presence(0, "1:alice:Alice", 1);
        session.presence(0, "3:alice@example.com", 3);
        // Going away counts only for a session that has signed on, so the sign-on above must come
        // first. Carol gets no event at all and therefore stays in the offline folder.
        session.presence(5, "3:alice@example.com", 3);
        session.presence(0, "2:12345", 2);
        session.presence(7, "2:12345", 2, 1, "Test", 20);
        session.presence(2, "3:dave@example.com", 3);
        session.presence(0, "1:erin:Erin", 1);
        // Runs out the recent-online time. Without it the entries that signed on would still show
        // <L4> instead of <L1>.
        session.ticks(kRecentTicks);
        // An entry in the offline folder stands directly below it, without a buddy row between.
        // Carol's own row stays under Friends and counts 0 of 1.
        EXPECT_EQ(session.rows(),
                  (std::vector<std::string>{"Friends", "  Alice (2/2)", "    Alice <L1> <R0>", "    alice@msn <L6> <R0>",
                                            "  Bob (1/1)", "    Bob ICQ <L1> <R0> #7e8a9c", "  Carol (0/1)", "Work",
                                            "  Dave (1/1)", "    Dave <L2> <R0>", "  Erin (1/1)", "    Erin <L1> <R0>",
                                            "Offline Buddies", "  carol_y <L0> <R0>"}));
        session.snapshot("buddy_list");
        EXPECT_TRUE(session.listShows(kOnlineGreen));
        EXPECT_TRUE(session.listShows(kAwayAmber));
        EXPECT_TRUE(session.listShows(kIdleText)) << "Bob is idle";
        EXPECT_TRUE(session.listShows(kMsnBlue)) << "medium icons";

        // Bob is the only idle entry, so ending his idle time must remove the idle colour from the
        // whole list.
        session.presence(8, "2:12345", 2);
        testapi::queuePopupMenuChoice(testapi::MenuChoice::byText("Show Medium Icons"));
        session.clickRow("Friends", testapi::MouseButton::Right);
        EXPECT_FALSE(session.listShows(kIdleText)) << "no one idle";
        EXPECT_FALSE(session.listShows(kMsnBlue)) << "medium icons hidden";
        // A right icon of -1 stands for none. The left icon is unchanged, so the menu choice
        // touches only the medium icons.
        EXPECT_EQ(rowOf(session.rows(), "Bob ICQ"), "Bob ICQ <L1> <R-1>");
        session.snapshot("buddy_list_plain");
    });
}

TEST(BuddyWindow, MovesKeepTheWindowOnTheScreenAndItsSize)
{
    // A width of 3000 is cut to 1024 while the left edge stays at 10, which puts the right one at
    // 1034. In the same way a height of 2000 becomes 768 and ends at 788. A window that starts at
    // 1100,900 lies beyond both far edges and goes to 0,0 with its size of 200 by 200.
    const struct {
        RECT asked;
        const char* placed;
    } cases[] = {
        {{10, 20, 3010, 220}, "10,20,1034,220"},      // no wider than the screen
        {{10, 20, 200, 2020}, "10,20,200,788"},       // no higher
        {{-2000, 20, -1800, 220}, "0,20,200,220"},    // a screen off to the left comes back, its size kept
        {{1100, 900, 1300, 1100}, "0,0,200,200"},     // beyond the right and the bottom
        {{-500, -300, -300, -100}, "-500,-300,-300,-100"},  // partly off is left as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(buddy::clampToScreen(c.asked, 1024, 768)), c.placed) << text(c.asked);
}

TEST(BuddyWindow, ASkinThatDoesNotLoadEndsTheProgram)
{
    // This style runs the test program anew for the child process instead of only forking, which
    // matters when threads may already be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The program is built, robbed of its skin file and run inside the child, so the exit ends
    // only that process. The file has to be removed before run, which loads the skin. Both the
    // exit code and the text on standard error must match.
    EXPECT_EXIT(
        {
            BuddyProgram program;
            fs::remove(program.program.root / "skins" / "Default" / "buddy.xml");
            program.run([](Session&) {});
        },
        ::testing::ExitedWithCode(250), "Buddy: Tessivar has had a catastrophic failure, exiting");
}

}  // namespace
