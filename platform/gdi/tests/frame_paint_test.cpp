// Non-client painting: the frame and caption bar of captioned windows, in the
// active or inactive caption colours, repainted when the title changes.
#include <gtest/gtest.h>

#include "testapi/gdi.h"
#include "testapi/user.h"
#include "windows.h"

namespace {

// Creates real windows through the fixture, lets the message pump paint them, then reads back
// single pixels or counts pixels of one colour. Coordinates are relative to the window's outer
// corner, so (0, 0) is the frame and not the client area. The window procedure leaves non-client
// messages to DefWindowProc, which makes the frame and caption under test the default ones. User
// state is reset before and after each test, because the class registration and the active window
// would otherwise carry over.
constexpr int kWidth = 200, kHeight = 100;

// The BeginPaint and EndPaint pair validates the update region; without it WM_PAINT would keep
// coming back and the pump would not run dry. It also triggers the background erase that gives the
// client area its colour.
LRESULT CALLBACK paintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

class FramePaint : public testing::Test {
protected:
    void SetUp() override {
        testapi::resetUser();
        WNDCLASS wc{};
        wc.lpfnWndProc = paintingProc;
        // A system colour index is passed as a brush with 1 added, so that index 0 is not mistaken
        // for a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "FramePaintTest";
        ASSERT_TRUE(RegisterClass(&wc));
    }
    void TearDown() override { testapi::resetUser(); }

    HWND window(DWORD style, const char* title, int x = 10) {
        HWND hwnd = CreateWindowEx(0, "FramePaintTest", title, WS_POPUP | WS_VISIBLE | style, x, 10, kWidth, kHeight,
                                   nullptr, nullptr, nullptr, nullptr);
        // Painting happens while messages are dispatched, so pixels are read after this.
        testapi::pumpMessages();
        return hwnd;
    }
    // The caption bar of a dialog frame: below the frame, one caption high.
    static RECT captionBar() {
        const int edge = GetSystemMetrics(SM_CXDLGFRAME);
        return RECT{edge, edge, kWidth - edge, edge + GetSystemMetrics(SM_CYCAPTION)};
    }
    // Right and bottom are exclusive, as usual for a RECT; each comparison adds 0 or 1.
    static int count(HWND hwnd, const RECT& area, COLORREF colour) {
        int found = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) found += testapi::windowPixel(hwnd, x, y) == colour;
        return found;
    }
};

TEST_F(FramePaint, CaptionedWindowShowsItsTitleInTheCaptionColours) {
    HWND first = window(WS_CAPTION | WS_SYSMENU, "Hello there");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(GetActiveWindow(), first);
    const RECT bar = captionBar();
    // The left 100 pixels hold the title and stay clear of the close box at the other end.
    const RECT titleArea{bar.left, bar.top, bar.left + 100, bar.bottom};
    EXPECT_EQ(testapi::windowPixel(first, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(testapi::windowPixel(first, bar.right - 40, bar.top + 1), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_GT(count(first, titleArea, GetSysColor(COLOR_CAPTIONTEXT)), 10);
    // The close box sits at the caption's right end, where the hit test finds it.
    const POINT close{10 + bar.right - 4, 10 + bar.top + 4};
    EXPECT_EQ(SendMessage(first, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
    EXPECT_EQ(testapi::windowPixel(first, bar.right - 4, bar.top + 4), GetSysColor(COLOR_BTNFACE));

    // The first window spans x 10 to 210, so one at 300 takes the activation without covering it.
    HWND second = window(WS_CAPTION, "Second", 300);
    ASSERT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(testapi::windowPixel(first, bar.right - 40, bar.top + 1), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_GT(count(first, titleArea, GetSysColor(COLOR_INACTIVECAPTIONTEXT)), 10);
    EXPECT_EQ(count(first, titleArea, GetSysColor(COLOR_CAPTIONTEXT)), 0);
    // Without WS_SYSMENU the caption runs to the frame.
    EXPECT_EQ(testapi::windowPixel(second, bar.right - 4, bar.top + 4), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(FramePaint, RetitledWindowRepaintsItsCaption) {
    HWND hwnd = window(WS_CAPTION, "");
    const RECT bar = captionBar();
    const COLORREF text = GetSysColor(COLOR_CAPTIONTEXT);
    // An empty title gives a baseline of zero, so text pixels found later come from the new title.
    EXPECT_EQ(count(hwnd, bar, text), 0);
    SetWindowText(hwnd, "A new title");
    // No messages are pumped after SetWindowText: the caption has to be repainted within the call.
    EXPECT_GT(count(hwnd, bar, text), 10);
    SetWindowText(hwnd, "");
    EXPECT_EQ(count(hwnd, bar, text), 0);
    EXPECT_EQ(testapi::windowPixel(hwnd, bar.left + 8, bar.top + 8), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(FramePaint, FramesFollowTheStyle) {
    const COLORREF client = GetSysColor(COLOR_WINDOW);
    struct Case {
        DWORD style;
        // Expected colours at (0, 0) and (1, 1). A plain border is one pixel thick, so (1, 1) is
        // already client; a sizing frame continues with the button face colour.
        COLORREF corner, inside;
    } cases[] = {
        {0, client, client},
        {WS_BORDER, GetSysColor(COLOR_WINDOWFRAME), client},
        {WS_THICKFRAME, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE)},
    };
    for (const Case& c : cases) {
        HWND hwnd = window(c.style, "No caption");
        EXPECT_EQ(testapi::windowPixel(hwnd, 0, 0), c.corner) << c.style;
        EXPECT_EQ(testapi::windowPixel(hwnd, 1, 1), c.inside) << c.style;
        EXPECT_EQ(testapi::windowPixel(hwnd, kWidth / 2, kHeight / 2), client) << c.style;
        // Resizing repaints the frame along the new edges.
        SetWindowPos(hwnd, nullptr, 0, 0, kWidth + 20, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        testapi::pumpMessages();
        // The new width is 220, so x = 219 is the last column and must show the same colour as the
        // corner.
        EXPECT_EQ(testapi::windowPixel(hwnd, kWidth + 19, kHeight / 2), c.corner) << c.style;
        DestroyWindow(hwnd);
    }
}

}  // namespace
