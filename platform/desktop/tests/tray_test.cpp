// Tray icons in a system tray on the X server: none without a tray (as
// without a shell), docked and drawn with one, clicks reaching the callback
// message, and the icon back when a vanished tray returns.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "desktop_fixture.h"
#include "test_tray.h"

namespace desktop_test {
namespace {

// Checks Shell_NotifyIcon against TestTray, which acts as the tray on its own connection and
// thread. The listener window records callback and TaskbarCreated messages through g_heard, which
// points at the fixture's m_heard, and the tests wait on those records and on the tray's docked
// list instead of on fixed times. A tray must have been noticed before NIM_ADD can succeed, so
// each test waits for TaskbarCreated first.
constexpr UINT kCallback = WM_USER + 1000;
constexpr UINT kIconId = 32517;

// The callbacks keep wParam, the icon's id, and lParam, the mouse message, in order of arrival.
struct Heard {
    std::vector<std::pair<WPARAM, LPARAM>> callbacks;
    int taskbarCreated = 0;
};
// A window procedure gets no fixture pointer, so it reaches the records through this global, which
// must be set before the messages it counts can arrive.
Heard* g_heard = nullptr;
// Registered messages get their number at run time, so the listener compares with a variable.
UINT g_taskbarCreated = 0;

LRESULT CALLBACK listener(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCallback) g_heard->callbacks.emplace_back(wParam, lParam);
    if (message == g_taskbarCreated) ++g_heard->taskbarCreated;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A red square icon with a transparent border.
HICON redIcon() {
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, color);
    RECT all{0, 0, 16, 16}, inside{2, 2, 14, 14};
    // The colour bitmap is black where the mask will be white, as other colours there would be
    // mixed into the background when the icon is drawn.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &inside, red);
    // In the mask white means transparent and black opaque, so the two-pixel border lets the tray
    // through and the 12 by 12 inside shows red.
    SelectObject(dc, mask);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc, &inside, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Takes the mask out of the device context before the icon is made from it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DeleteObject(red);
    ICONINFO info{TRUE, 0, 0, mask, color};
    return CreateIconIndirect(&info);
}

class Tray : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        g_heard = &m_heard;
        g_taskbarCreated = RegisterWindowMessage("TaskbarCreated");
        WNDCLASS c{};
        c.lpfnWndProc = listener;
        c.lpszClassName = "TrayListener";
        ASSERT_TRUE(RegisterClass(&c));
        m_window = CreateWindowEx(0, "TrayListener", "Tray owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
        m_data.cbSize = sizeof m_data;
        m_data.hWnd = m_window;
        m_data.uID = kIconId;
        m_data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
        m_data.uCallbackMessage = kCallback;
        m_data.hIcon = redIcon();
        std::snprintf(m_data.szTip, sizeof m_data.szTip, "Tessivar");
    }
    void TearDown() override {
        // Takes the icon away while its window still exists; the handle is null if SetUp was
        // skipped.
        if (m_window) Shell_NotifyIcon(NIM_DELETE, &m_data);
        DesktopTest::TearDown();
    }
    // The icon's pixels as the tray shows them.
    COLORREF iconPixel(Window icon, int x, int y) {
        XImage* image = XGetImage(m_x, icon, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return CLR_INVALID;
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        // Reads the pixel as 8 bits per channel with red on top, so 0xFF0000 becomes RGB(255, 0,
        // 0), whose red is in the low byte.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

    Heard m_heard;
    HWND m_window = nullptr;
    NOTIFYICONDATA m_data{};
};

TEST_F(Tray, IconDocksIsDrawnAndReportsClicks) {
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &m_data)) << "no tray yet";
    TestTray tray(std::getenv("DISPLAY"));
    ASSERT_TRUE(waitUntil([&] { return m_heard.taskbarCreated == 1; }));
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    ASSERT_TRUE(waitUntil([&] { return tray.docked().size() == 1; }));
    const Window icon = tray.docked()[0];
    // Drawn at the tray's size (24 pixels, the 16-pixel icon scaled), red inside, the tray's own colour around.
    EXPECT_TRUE(waitUntil([&] { return iconPixel(icon, 12, 12) == RGB(255, 0, 0); }));
    // Scaling by 24/16 widens the two-pixel border to three, so the corner lies outside the red
    // and (12, 12) well inside it.
    EXPECT_NE(iconPixel(icon, 0, 0), RGB(255, 0, 0));

    // The first icon sits in slot 0, four pixels below the tray's top, so its centre on the screen
    // is (712, 16).
    clickAt(TestTray::kLeft + 12, 4 + 12);
    ASSERT_TRUE(waitUntil([&] { return m_heard.callbacks.size() >= 2; }));
    EXPECT_EQ(m_heard.callbacks[0], (std::pair<WPARAM, LPARAM>{kIconId, WM_LBUTTONDOWN}));
    EXPECT_EQ(m_heard.callbacks[1], (std::pair<WPARAM, LPARAM>{kIconId, WM_LBUTTONUP}));
}

TEST_F(Tray, TrayThatVanishesAndReturnsGetsTheIconAgain) {
    auto tray = std::make_unique<TestTray>(std::getenv("DISPLAY"));
    ASSERT_TRUE(waitUntil([&] { return m_heard.taskbarCreated == 1; }));
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    ASSERT_TRUE(waitUntil([&] { return tray->docked().size() == 1; }));
    tray.reset();
    settle();
    // The icon stays the program's while no tray shows it.
    m_data.uFlags = NIF_TIP;
    std::snprintf(m_data.szTip, sizeof m_data.szTip, "Away");
    // Only the tip is flagged, so the icon and callback message must be kept from NIM_ADD.
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &m_data));
    tray = std::make_unique<TestTray>(std::getenv("DISPLAY"));
    // The new tray starts with an empty list, so one docked window means the icon came back
    // without a second NIM_ADD; the message count runs on from the first tray.
    ASSERT_TRUE(waitUntil([&] { return tray->docked().size() == 1 && m_heard.taskbarCreated == 2; }));
    EXPECT_TRUE(waitUntil([&] { return iconPixel(tray->docked()[0], 12, 12) == RGB(255, 0, 0); }));
}

}  // namespace
}  // namespace desktop_test
