// The real host in this process on a private X server (started in main,
// before the platform chooses its backend): its main window in the default
// skin is one X window, shaped by its window region, whose pixels are the
// ones the window composes; the skin's corner sizes the X window under the
// server's own pointer.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "main_window_fixture.h"
#include "testapi/display.h"
#include "testapi/private_display.h"

// X last: its macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace {

using namespace main_window;

testapi::PrivateDisplay g_display;
std::string g_failure;  // why there is no display, empty when there is one
Display* g_x = nullptr;  // the test's own connection, as a person's screen and hands

// A bounded wait beside the program's message loop, which serves the window.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// The main window in the default skin: its body and, beside it, the drawer.
constexpr int kBodyWidth = 640, kDrawerWidth = 114, kHeight = 480;

Window xWindowOf(HWND hwnd) { return testapi::nativeWindowOf(hwnd); }

bool viewable(HWND hwnd) {
    XWindowAttributes attributes{};
    return xWindowOf(hwnd) && XGetWindowAttributes(g_x, xWindowOf(hwnd), &attributes) &&
           attributes.map_state == IsViewable;
}

// What the X server shows where the window is, as a person's screenshot.
testapi::Pixels screenshot(HWND hwnd) { return g_display.screenshot(windowRect(hwnd)); }

// The shown part of the window as composed: outside its shape the screen
// shows what lies below, which the composed window leaves out.
testapi::Pixels composedWithin(HWND hwnd, const testapi::Pixels& below) {
    testapi::Pixels composed = testapi::windowAsShown(hwnd);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(hwnd, shape) != ERROR;
    for (int y = 0; y < composed.height && shaped; ++y)
        for (int x = 0; x < composed.width; ++x)
            if (!PtInRegion(shape, x, y) && static_cast<size_t>(y * below.width + x) < below.pixels.size())
                composed.pixels[static_cast<size_t>(y) * composed.width + x] = below.at(x, y);
    DeleteObject(shape);
    return composed;
}

class DesktopMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!g_failure.empty()) GTEST_SKIP() << "No display for the desktop tests: " << g_failure;
        ASSERT_TRUE(testapi::usesDesktop());
        std::filesystem::create_directories("snapshots");
    }
};

TEST_F(DesktopMainWindow, TheXWindowIsShapedByTheSkinAndShowsWhatTheWindowComposes) {
    MainWindowProgram program;
    bool shown = false, same = false, shapeInside = false, cornerOutside = true;
    EXPECT_EQ(program.run("", [&](HWND main) {
        shown = eventually([&] { return viewable(main); });
        if (!shown) return;
        same = eventually([&] {
            const testapi::Pixels shot = screenshot(main);
            return shot.pixels == composedWithin(main, shot).pixels;
        });
        const testapi::Pixels shot = screenshot(main);
        testapi::savePixelsPng(shot, "snapshots/desktop_main_window.png");
        testapi::savePixelsPng(composedWithin(main, shot), "snapshots/desktop_main_window_composed.png");
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(g_x, xWindowOf(main), ShapeBounding, &count, &ordering);
        auto inside = [&](int px, int py) {
            for (int i = 0; i < count; ++i)
                if (px >= rects[i].x && py >= rects[i].y && px < rects[i].x + rects[i].width &&
                    py < rects[i].y + rects[i].height)
                    return true;
            return false;
        };
        cornerOutside = !inside(0, 0);  // the skin's rounded corner
        shapeInside = inside(320, 240);
        if (rects) XFree(rects);
    }), 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(same) << "the X screenshot equals the window as composed (snapshots/desktop_main_window*.png)";
    EXPECT_TRUE(cornerOutside);
    EXPECT_TRUE(shapeInside);
}

TEST_F(DesktopMainWindow, TheSkinsLowerRightCornerSizesTheXWindow) {
    MainWindowProgram program;
    bool shown = false, sized = false;
    XWindowAttributes attributes{};
    EXPECT_EQ(program.run("", [&](HWND main) {
        shown = eventually([&] { return viewable(main); });
        if (!shown) return;
        const RECT r = windowRect(main);
        // 8 pixels inside the body's lower right corner, dragged 60 right and 40 down.
        const int x = r.left + kBodyWidth - 8, y = r.top + kHeight - 8;
        const int screen = DefaultScreen(g_x);
        XTestFakeMotionEvent(g_x, screen, x, y, CurrentTime);
        XTestFakeButtonEvent(g_x, 1, True, CurrentTime);
        for (int step = 1; step <= 4; ++step)
            XTestFakeMotionEvent(g_x, screen, x + step * 15, y + step * 10, CurrentTime);
        XTestFakeButtonEvent(g_x, 1, False, CurrentTime);
        XFlush(g_x);
        // The dragged edges jump to the pointer.
        sized = eventually([&] {
            XGetWindowAttributes(g_x, xWindowOf(main), &attributes);
            return attributes.width == kBodyWidth - 8 + 60 + kDrawerWidth && attributes.height == kHeight - 8 + 40;
        });
        testapi::savePixelsPng(screenshot(main), "snapshots/desktop_main_window_sized.png");
    }), 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(sized) << attributes.width << "x" << attributes.height;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (g_display.start()) {
        setenv("DISPLAY", g_display.name().c_str(), 1);
        unsetenv("TESSIVAR_HEADLESS");
        g_x = XOpenDisplay(g_display.name().c_str());
        if (!g_x) g_failure = "Xvfb started on " + g_display.name() + " but does not answer";
    } else {
        g_failure = g_display.failure();
    }
    const int result = RUN_ALL_TESTS();
    if (g_x) XCloseDisplay(g_x);
    g_display.stop();
    return result;
}
