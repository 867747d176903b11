// Tests on a real X server: the process shows its windows on a private
// Xvfb (started in main, before the platform chooses its backend), and the
// test looks at them through a connection of its own, as a person's screen
// and hands would.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <windows.h>

#include "internal/region.h"
#include "testapi/display.h"
#include "testapi/gdi.h"
#include "testapi/private_display.h"
#include "testapi/user.h"

// X last: its macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace desktop_test {

// Why the display tests cannot run, empty when they can (set by main).
std::string& displayFailure();
Display* testConnection();
const testapi::PrivateDisplay& privateDisplay();

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!displayFailure().empty()) GTEST_SKIP() << "No display for the desktop tests: " << displayFailure();
        ASSERT_TRUE(testapi::usesDesktop());
        testapi::resetUser();
        m_x = testConnection();
        std::filesystem::create_directories("snapshots");
    }
    void TearDown() override {
        // Destroyed, not only forgotten by the reset: their controls free what they hold.
        for (const testapi::WindowInfo& w : testapi::windowTree())
            if (!w.parent && IsWindow(w.hwnd)) DestroyWindow(w.hwnd);
        testapi::resetUser();
        if (m_x) settle();
    }

    // Pumps and waits on the display until the condition holds (or 10 s pass).
    bool waitUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            testapi::pumpMessages();
            XSync(m_x, False);
            if (condition()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            testapi::waitOnDisplay(20);
        }
    }
    // Lets every pending push and event go through.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            testapi::pumpMessages();
            testapi::waitOnDisplay(5);
            XSync(m_x, False);
        }
    }
    bool viewable(HWND hwnd) {
        const Window xid = testapi::nativeWindowOf(hwnd);
        XWindowAttributes attributes{};
        return xid && XGetWindowAttributes(m_x, xid, &attributes) && attributes.map_state == IsViewable;
    }
    platform::Region xShape(HWND hwnd, int kind) {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(m_x, testapi::nativeWindowOf(hwnd), kind, &count, &ordering);
        platform::Region region;
        for (int i = 0; i < count; ++i)
            region = region.combined(platform::Region(RECT{rects[i].x, rects[i].y, rects[i].x + rects[i].width,
                                                           rects[i].y + rects[i].height}),
                                     platform::Region::Op::Or);
        if (rects) XFree(rects);
        return region;
    }
    // What the X server shows of the window, as a person's screenshot.
    testapi::Pixels xScreenshot(HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return privateDisplay().screenshot(r);
    }
    void pointerTo(int x, int y) {
        XTestFakeMotionEvent(m_x, DefaultScreen(m_x), x, y, CurrentTime);
        XFlush(m_x);
    }
    void button(unsigned which, bool down) {
        XTestFakeButtonEvent(m_x, which, down, CurrentTime);
        XFlush(m_x);
    }
    void clickAt(int x, int y) {
        pointerTo(x, y);
        button(1, true);
        button(1, false);
    }
    void typeKeys(const std::string& text);

    Display* m_x = nullptr;
};

}  // namespace desktop_test
