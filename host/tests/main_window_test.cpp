// The main window as it looks: the real host with the built components and
// the default skin at two sizes, drawer open and closed, checked pixel by
// pixel against the skin's pieces; the splash; and broken skins and
// settings that still give a sound window.
#include <filesystem>
#include <fstream>
#include <mutex>

#include "main_window_fixture.h"
#include "testapi/dialogs.h"

namespace main_window {
namespace {

struct Look {
    int width, height, drawer;
    const char* name;
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

class MainWindowLook : public ::testing::TestWithParam<Look> {};

TEST_P(MainWindowLook, FrameDrawerMenuToolbarAndLogoComeFromTheSkin) {
    const Look look = GetParam();
    MainWindowProgram program;
    testapi::setScreenSize(1600, 1200);  // room for the widest window beside its centred default place
    program.setting("Window Status", "Width", std::to_string(look.width));
    program.setting("Window Status", "Height", std::to_string(look.height));
    program.setting("Window Status", "Drawer Width", std::to_string(look.drawer));
    SkinImage frame(program.skinFile("frame.bmp")), drawer(program.skinFile("drawer.bmp")),
        menuBar(program.skinFile("menubar.bmp")), toolbar(program.skinFile("toolbar.bmp")),
        logo(program.skinFile("logo.bmp"));
    ASSERT_TRUE(frame && drawer && menuBar && toolbar && logo);
    const int W = look.width, H = look.height;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            testapi::pumpMessages();
            saveScreenSnapshot(std::string("main_window_") + look.name);
            const RECT placed = windowRect(main);
            EXPECT_EQ(placed.right - placed.left, W + look.drawer);
            EXPECT_EQ(placed.bottom - placed.top, H);
            const COLORREF desktop = testapi::screenPixel(0, 0);
            const struct {
                const char* what;
                int x, y;
                COLORREF expected;
            } samples[] = {
                // The upper frame piece, tiled from x 120 in 16-pixel copies.
                {"frame", W / 2, 45, frame.pixel(120 + (W / 2 - 120) % 16, 45)},
                {"frame corner", W - 10, H - 10, frame.pixel(frame.size().cx - 10, frame.size().cy - 10)},
                {"menu bar", 12 + 200, 12 + 3, menuBar.pixel(200, 3)},
                {"toolbar", 130 + 5, H - 44 + 3, toolbar.pixel(5, 3)},
                {"logo", 5 + 60, H - 62 + 2, logo.pixel(60, 2)},
                {"drawer tab", W + 3, 20 + 200, drawer.pixel(3, 200)},
                // The window's shape: rounded corners, nothing above the drawer.
                {"rounded corner", 0, 0, desktop},
                {"above the drawer", W + 5, 5, desktop},
            };
            for (const auto& sample : samples)
                EXPECT_EQ(pixelAt(main, sample.x, sample.y), sample.expected) << look.name << ": " << sample.what;
            const bool open = look.drawer >= 109;
            EXPECT_EQ(drawerList(main, true).visible, open) << "the channel list shows only in an open drawer";
            EXPECT_EQ(drawerList(main, false).visible, open);
            // The right-hand column tiled down from below the separator row (S 100).
            if (open) {
                EXPECT_EQ(pixelAt(main, W + look.drawer - 5, 300), drawer.pixel(195, 380 + (300 - 126) % 16));
            }
        });
    }), 0);
    EXPECT_TRUE(testapi::shownMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(TwoSizes, MainWindowLook,
                         ::testing::Values(Look{640, 480, 114, "640x480_drawer_open"},
                                           Look{640, 480, 14, "640x480_drawer_closed"},
                                           Look{820, 560, 200, "820x560_drawer_open"},
                                           Look{820, 560, 14, "820x560_drawer_closed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindow, TheSplashIsABorderlessPictureWithTheNameAndAGrowingBar) {
    MainWindowProgram program;
    const HINSTANCE host = GetModuleHandle(nullptr);
    HBITMAP splashPicture = LoadBitmap(host, MAKEINTRESOURCE(158));
    HBITMAP bar = LoadBitmap(host, MAKEINTRESOURCE(159));
    const POINT splashAt{1024 / 2 - 93, 768 / 2 - 35};
    DWORD style = 0;
    RECT shown{};
    std::vector<COLORREF> atStart, atStageThree;
    auto sampleBar = [&](std::vector<COLORREF>& into) {
        for (int x : {10, 59 + 2, 59 + 50, 59 + 52, 59 + 118})
            into.push_back(testapi::screenPixel(splashAt.x + x, splashAt.y + 48));
    };
    // The clock stands from before the splash's timer is set until its first
    // picture is taken: a quarter second moved on meanwhile would end it.
    std::unique_lock<std::mutex> clock = program.holdClock();
    testapi::answerNextDialog([&](HWND splash) {
        testapi::pumpMessages();
        style = static_cast<DWORD>(GetWindowLong(splash, GWL_STYLE));
        shown = windowRect(splash);
        sampleBar(atStart);
        saveScreenSnapshot("splash_at_start");
        clock.unlock();
    });
    // The DCC manager is set up in stage 3: the splash as it stands then.
    recorderWatch([&](const std::string& line) {
        if (line == "peerdeck.initControl(0)") {
            sampleBar(atStageThree);
            saveScreenSnapshot("splash_at_stage_3");
        }
    });
    EXPECT_EQ(program.run(""), 0);
    recorderWatch(nullptr);

    EXPECT_EQ(style & (WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME), 0u) << "no frame and no caption";
    EXPECT_EQ(shown.left, splashAt.x);
    EXPECT_EQ(shown.top, splashAt.y);
    EXPECT_EQ(shown.right - shown.left, 187);
    EXPECT_EQ(shown.bottom - shown.top, 71);
    // Before the first stage the picture shows whole; by stage 3 the bar is 51 pixels long.
    const std::vector<COLORREF> picture = {testapi::bitmapPixel(splashPicture, 10, 48),
                                           testapi::bitmapPixel(splashPicture, 61, 48),
                                           testapi::bitmapPixel(splashPicture, 109, 48),
                                           testapi::bitmapPixel(splashPicture, 111, 48),
                                           testapi::bitmapPixel(splashPicture, 177, 48)};
    EXPECT_EQ(atStart, picture);
    ASSERT_EQ(atStageThree.size(), 5u);
    EXPECT_EQ(atStageThree[1], testapi::bitmapPixel(bar, 2, 3));
    EXPECT_EQ(atStageThree[2], testapi::bitmapPixel(bar, 50, 3));
    EXPECT_EQ(atStageThree[3], picture[3]) << "the bar ends at 3 x 17 pixels";
    DeleteObject(splashPicture);
    DeleteObject(bar);
}

// Replaces the one place of 'from' in the file with 'to'.
void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << text;
}

// A skin whose files are missing, empty, pointless or oversized, and
// settings out of every range: the window still comes up whole, and what it
// stores is sound.
TEST(MainWindow, BrokenSkinsAndSettingsStillGiveASoundWindow) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path& skin)> breakIt;
    } skins[] = {
        {"missing_bitmaps", [](const auto& skin) {
             for (const char* file : {"frame.bmp", "drawer.bmp", "widgets.bmp", "menubar.bmp", "logo.bmp"})
                 std::filesystem::remove(skin / file);
         }},
        {"empty_bitmaps", [](const auto& skin) {
             for (const char* file : {"frame.bmp", "drawer.bmp", "toolbar.bmp", "logo.bmp"})
                 std::ofstream(skin / file, std::ios::trunc) << "BM";
         }},
        {"zero_sized_bitmaps", [](const auto& skin) {
             // Whole headers that promise no pixels at all.
             const uint32_t header[] = {54, 0, 54, 40, 0, 0, 1 | 24u << 16, 0, 0, 2835, 2835, 0, 0};
             for (const char* file : {"frame.bmp", "drawer.bmp", "widgets.bmp", "menubar.bmp", "toolbar.bmp", "logo.bmp"}) {
                 std::ofstream bitmap(skin / file, std::ios::binary | std::ios::trunc);
                 bitmap << "BM";
                 bitmap.write(reinterpret_cast<const char*>(header), sizeof header);
             }
         }},
        {"oversized", [](const auto& skin) {
             // A tab, a toolbar, a scroll button and a menu bar millions of
             // pixels large: the window and its children stay on the screen.
             replaceIn(skin / "tessivar.xml", R"(name="tab"><source name="drawer" left="0" top="0" right="14")",
                       R"(name="tab"><source name="drawer" left="0" top="0" right="3000000")");
             replaceIn(skin / "tessivar.xml", R"(<right num="410"/>)", R"(<right num="4000000"/>)");
             replaceIn(skin / "tessivar.xml",
                       R"(name="scrollup" source="scrollup" visible="1"><rect><left num="0"/><right num="14"/>)",
                       R"(name="scrollup" source="scrollup" visible="1"><rect><left num="0"/><right num="3000000"/>)");
             replaceIn(skin / "menu.xml", R"(width="417" height="28")", R"(width="2000000" height="2000000")");
         }},
        {"no_pieces", [](const auto& skin) {
             std::ofstream(skin / "tessivar.xml", std::ios::trunc)
                 << R"(<skin><component name="Main Interface" minx="-40" miny="99999"/><component name="Drawer">
                       <icontrol name="channels" source="channels"/><icontrol name="scrollup" source="nothing"/>
                       </component></skin>)";
         }},
    };
    for (const auto& broken : skins) {
        MainWindowProgram program;
        broken.breakIt(program.root / "skins" / "Default");
        program.setting("Window Status", "Drawer Width", "5000");
        program.setting("Window Status", "Drawer Separator", "-700");
        testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return IDOK; });
        bool shown = false;
        SIZE windowSize{}, childrenSize{};
        EXPECT_EQ(program.run("", [&](HWND main) {
            onWindowThread(main, [&] {
                testapi::pumpMessages();
                shown = IsWindowVisible(main);
                const RECT placed = windowRect(main);
                windowSize = {placed.right - placed.left, placed.bottom - placed.top};
                for (const testapi::WindowInfo& child : testapi::windowInfo(main).children)
                    childrenSize = {std::max(childrenSize.cx, child.rect.right - child.rect.left),
                                    std::max(childrenSize.cy, child.rect.bottom - child.rect.top)};
                saveScreenSnapshot(std::string("broken_skin_") + broken.name);
                // Input still finds a window that answers it.
                clickAt(main, 300, 200);
                dragFrom(main, 3, 200);
                moveTo(main, 200, 200);
                testapi::mouseUp();
            });
        }), 0) << broken.name;
        testapi::setMessageBoxHandler(nullptr);
        EXPECT_TRUE(shown) << broken.name;
        EXPECT_LE(windowSize.cx, 1024 + 200) << broken.name;
        EXPECT_LE(childrenSize.cx, 1024) << broken.name << ": no child wider than the screen";
        EXPECT_LE(childrenSize.cy, 768) << broken.name;
        const std::string drawerWidth = program.read(program.tessivarIni(), "Window Status", "Drawer Width");
        EXPECT_LE(std::stoi(drawerWidth), 200) << broken.name;
        EXPECT_GE(std::stoi(drawerWidth), 0) << broken.name;
        const int separator = std::stoi(program.read(program.tessivarIni(), "Window Status", "Drawer Separator"));
        EXPECT_GE(separator, 32) << broken.name << ": kept below the drawer's upper corners";
        EXPECT_LE(separator, 408 - 32) << broken.name;
    }
}

}  // namespace
}  // namespace main_window
