// The real program on an X server: its main window appears shaped by the
// default skin, and when the server goes away it ends as a session does,
// saving its settings, without hanging.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include "desktop_program.h"
#include "testapi/gdi.h"
#include "testapi/private_display.h"

#include <X11/extensions/shape.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace desktop_program;

bool exited(pid_t pid, int* status, std::chrono::seconds within) {
    const auto deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling a child process; no clock to move
    }
    return false;
}

class DesktopHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_display.start()) GTEST_SKIP() << "No display for the desktop tests: " << m_display.failure();
        m_x = XOpenDisplay(m_display.name().c_str());
        ASSERT_NE(m_x, nullptr);
        m_root = installProgram(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_pid = startProgram(m_root, m_display.name());
        ASSERT_GT(m_pid, 0);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!(m_window = mainWindow(m_x, m_pid)) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(m_window, 0u) << "the main window never appeared";
    }
    void TearDown() override {
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_x) XCloseDisplay(m_x);
        fs::remove_all(m_root);
    }

    testapi::PrivateDisplay m_display;
    Display* m_x = nullptr;
    fs::path m_root;
    pid_t m_pid = -1;
    Window m_window = 0;
};

// The window's bounding shape as rectangles, once it has more than one.
std::vector<XRectangle> outline(Display* x, Window window) {
    std::vector<XRectangle> found;
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (found.size() < 2 && Clock::now() < deadline) {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(x, window, ShapeBounding, &count, &ordering);
        found.assign(rects, rects + count);
        if (rects) XFree(rects);
        if (found.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return found;
}

TEST_F(DesktopHost, MainWindowAppearsShapedByTheDefaultSkin) {
    const std::vector<XRectangle> rects = outline(m_x, m_window);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_x, m_window, &attributes);
    // The picture once the first paints have landed: the skin shows in the
    // window's middle, and two reads in a row agree.
    const RECT area{attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height};
    auto painted = [](const testapi::Pixels& p) { return !p.pixels.empty() && p.at(p.width / 2, p.height / 2) != 0; };
    testapi::Pixels shot, previous;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    do {
        previous = std::move(shot);
        shot = m_display.screenshot(area);
        if (painted(shot) && shot.pixels == previous.pixels) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // another process paints; no clock to move
    } while (Clock::now() < deadline);
    ASSERT_FALSE(shot.pixels.empty());
    fs::create_directories("snapshots");
    testapi::savePixelsPng(shot, "snapshots/desktop_host_main_window.png");

    const auto black = std::count(shot.pixels.begin(), shot.pixels.end(), RGB(0, 0, 0));
    EXPECT_LT(black, static_cast<long>(shot.pixels.size() / 4))
        << "the window shows its skin, not a black screen (snapshots/desktop_host_main_window.png)";
    EXPECT_EQ(attributes.height, 480);
    EXPECT_GE(attributes.width, 640);
    ASSERT_GE(rects.size(), 2u) << "the main window is shaped by its skin's region";
    // The top-left corner lies outside the skin's rounded outline, the middle inside.
    auto inside = [&](int px, int py) {
        for (const XRectangle& r : rects)
            if (px >= r.x && py >= r.y && px < r.x + r.width && py < r.y + r.height) return true;
        return false;
    };
    EXPECT_FALSE(inside(0, 0));
    EXPECT_TRUE(inside(320, 240));
}

TEST_F(DesktopHost, ServerGoingAwayEndsTheSessionAndSavesSettings) {
    const fs::path ini = m_root / "users" / "default" / "tessivar.ini";
    // The test's own connection goes first: a close after the server is gone
    // would end this process too.
    XCloseDisplay(m_x);
    m_x = nullptr;
    m_display.kill();
    int status = 0;
    ASSERT_TRUE(exited(m_pid, &status, std::chrono::seconds(20))) << "the program hangs without its display";
    m_pid = -1;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a session's end is a clean exit";
    std::ifstream in(ini);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Window Status]"), std::string::npos) << text;
}

}  // namespace
