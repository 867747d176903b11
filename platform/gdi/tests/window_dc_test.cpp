// Window painting: BeginPaint clipped to the update region, the class
// background erase, client and window DCs, window regions, the screen DC and
// the composed screen.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <functional>

#include "testapi/gdi.h"
#include "testapi/user.h"
#include "windows.h"

namespace {

// Paints windows through a replaceable hook and checks the pixels in the window, on the composed
// screen and in saved PNG files. paintingProc calls g_paint between BeginPaint and EndPaint, so a
// test chooses the drawing by assigning the hook before the paint messages are pumped. popup
// creates a window and pumps at once, which means a hook set earlier takes part in the first
// painting and one set later does not. Several tests fill the whole client area on purpose, so
// that whatever keeps its old colour was held back by clipping.
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// Shared by the windows of a test, children included, and cleared in set-up and tear-down. While
// empty, a window shows just its class background.
std::function<void(HWND, HDC)> g_paint;

// Covers the full client area whatever needs painting; the DC's clip decides which pixels change.
void fillClient(HWND hwnd, HDC dc, COLORREF colour) {
    RECT all;
    GetClientRect(hwnd, &all);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

LRESULT CALLBACK paintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // BeginPaint has erased the background by now, so the hook draws on top of it.
        if (g_paint) g_paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class WindowPaint : public testing::Test {
protected:
    void SetUp() override {
        testapi::resetUser();
        testapi::clearScreenOverlay();
        g_paint = nullptr;
        WNDCLASS wc{};
        wc.lpfnWndProc = paintingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "GdiPaintTest";
        ASSERT_TRUE(RegisterClass(&wc));
    }
    void TearDown() override {
        g_paint = nullptr;
        testapi::resetUser();
    }
    HWND popup(int x, int y, int width, int height, DWORD style = 0) {
        HWND hwnd = CreateWindowEx(0, "GdiPaintTest", "", WS_POPUP | WS_VISIBLE | style, x, y, width, height, nullptr,
                                   nullptr, nullptr, nullptr);
        testapi::pumpMessages();
        return hwnd;
    }
};

TEST_F(WindowPaint, PaintedWindowShowsAtChosenPixels) {
    g_paint = [](HWND, HDC dc) {
        RECT square{10, 10, 30, 30};
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(dc, &square, red);
        DeleteObject(red);
        // A stock pen is not owned by the test and needs no deletion, unlike the brush above.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        MoveToEx(dc, 0, 50, nullptr);
        LineTo(dc, 100, 50);
    };
    HWND hwnd = popup(50, 40, 100, 80);
    ASSERT_NE(hwnd, nullptr);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    struct Probe {
        // Window coordinates; adding the position (50, 40) gives the screen ones. (29, 29) is the
        // last pixel of the square and (30, 30) the first outside, as FillRect leaves out the
        // right and bottom edges.
        int x, y;
        COLORREF colour;
    } probes[] = {{5, 5, window}, {10, 10, kRed}, {29, 29, kRed}, {30, 30, window}, {60, 50, RGB(0, 0, 0)}, {99, 79, window}};
    for (const Probe& p : probes) {
        EXPECT_EQ(testapi::windowPixel(hwnd, p.x, p.y), p.colour) << p.x << "," << p.y;
        EXPECT_EQ(testapi::screenPixel(50 + p.x, 40 + p.y), p.colour) << p.x << "," << p.y;
    }
    EXPECT_EQ(testapi::screenPixel(49, 40), GetSysColor(COLOR_DESKTOP));
    // The window is 100 wide, so x = 100 is one past the last column.
    EXPECT_EQ(testapi::windowPixel(hwnd, 100, 0), CLR_INVALID);
    EXPECT_TRUE(testapi::saveScreenPng("screen.png"));
    EXPECT_TRUE(testapi::saveWindowPng(hwnd, "window.png"));
}

// The RGB pixel at (x, y) of a PNG file, CLR_INVALID when unreadable or outside.
COLORREF pngPixel(const char* path, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return CLR_INVALID;
    // Asks libpng to convert to three bytes per pixel whatever the file holds. It must be set
    // before the buffer size is computed, since that depends on the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    if (!read || x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height))
        return CLR_INVALID;
    // Rows follow each other without padding, as the row stride of 0 above requests: in a 60-wide
    // image, (15, 15) starts at (15 * 60 + 15) * 3 = 2745.
    const png_byte* p = &rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

TEST_F(WindowPaint, SavedWindowShowsItsChildren) {
    // Both windows use this hook; the popup has no parent and turns blue, the child red.
    g_paint = [](HWND window, HDC dc) { fillClient(window, dc, GetParent(window) ? kRed : kBlue); };
    HWND hwnd = popup(30, 20, 60, 40);
    // The child covers x 10 to 29 and y 10 to 19, so (15, 15) falls inside it.
    CreateWindowEx(0, "GdiPaintTest", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 10, hwnd, nullptr, nullptr, nullptr);
    testapi::pumpMessages();
    ASSERT_TRUE(testapi::saveWindowPng(hwnd, "with_child.png"));
    EXPECT_EQ(pngPixel("with_child.png", 5, 5), kBlue);
    EXPECT_EQ(pngPixel("with_child.png", 15, 15), kRed);
    EXPECT_EQ(pngPixel("with_child.png", 59, 39), kBlue);
}

TEST_F(WindowPaint, PaintingIsClippedToTheUpdateRegion) {
    // Created before the hook is set, so its first painting leaves the plain background that the
    // later checks rely on.
    HWND hwnd = popup(0, 0, 60, 40);
    g_paint = [](HWND window, HDC dc) { fillClient(window, dc, kBlue); };
    RECT part{10, 10, 20, 20};
    InvalidateRect(hwnd, &part, FALSE);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(hwnd, update, FALSE), SIMPLEREGION);
    // Lies apart from the first part, so the update region becomes two rectangles and is reported
    // as complex.
    HRGN more = CreateRectRgn(40, 0, 50, 5);
    EXPECT_TRUE(InvalidateRgn(hwnd, more, FALSE));
    EXPECT_EQ(GetUpdateRgn(hwnd, update, FALSE), COMPLEXREGION);
    // Validating takes this piece out again, which is why (45, 2) keeps the background colour.
    EXPECT_TRUE(ValidateRgn(hwnd, more));
    testapi::pumpMessages();
    EXPECT_EQ(testapi::windowPixel(hwnd, 15, 15), kBlue);
    EXPECT_EQ(testapi::windowPixel(hwnd, 5, 5), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(testapi::windowPixel(hwnd, 45, 2), GetSysColor(COLOR_WINDOW));
    // BeginPaint validated the remaining part, so nothing is left to update.
    EXPECT_EQ(GetUpdateRgn(hwnd, update, FALSE), NULLREGION);
    DeleteObject(update);
    DeleteObject(more);
}

TEST_F(WindowPaint, WindowRegionClipsPaintingAndTheScreen) {
    g_paint = [](HWND window, HDC dc) { fillClient(window, dc, kRed); };
    HWND hwnd = popup(100, 100, 40, 40);
    HRGN shape = CreateEllipticRgn(0, 0, 40, 40);
    // On success the system takes over the region, so the test must not use or delete shape
    // afterwards.
    EXPECT_TRUE(SetWindowRgn(hwnd, shape, TRUE));
    EXPECT_EQ(GetObjectType(shape), 0u);  // the window owns it now
    testapi::pumpMessages();
    EXPECT_EQ(testapi::screenPixel(120, 120), kRed);
    // The corner of the window lies outside the ellipse, so the desktop shows through.
    EXPECT_EQ(testapi::screenPixel(100, 100), GetSysColor(COLOR_DESKTOP));
    // GetWindowRgn copies into an existing region, which stays the test's to delete.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(hwnd, copy), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(copy, 0, 0));
    EXPECT_TRUE(PtInRegion(copy, 20, 20));

    // Drawing through a client DC cannot reach outside the shape either.
    HDC dc = GetDC(hwnd);
    EXPECT_EQ(SetPixel(dc, 0, 0, kBlue), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 20, 20, kBlue), kBlue);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    // A null region restores the full rectangle, and asking for the region then gives ERROR.
    SetWindowRgn(hwnd, nullptr, TRUE);
    EXPECT_EQ(GetWindowRgn(hwnd, copy), ERROR);
    DeleteObject(copy);
}

TEST_F(WindowPaint, ClientDcsStartAtTheClientAreaAndWindowDcsAtTheFrame) {
    HWND hwnd = popup(0, 0, 80, 60, WS_CAPTION);
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The distance from the window's corner to its client corner; it turns client (0, 0) into the
    // window coordinates that windowPixel takes.
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    ASSERT_GT(dy, 0);
    HDC clientDc = GetDC(hwnd), frameDc = GetWindowDC(hwnd);
    SetPixel(clientDc, 0, 0, kBlue);
    SetPixel(frameDc, 0, 0, kRed);
    EXPECT_EQ(testapi::windowPixel(hwnd, dx, dy), kBlue);
    EXPECT_EQ(testapi::windowPixel(hwnd, 0, 0), kRed);
    EXPECT_EQ(SetPixel(clientDc, 0, -1, kBlue), CLR_INVALID);  // the frame is not the client's
    GetClientRect(hwnd, &client);
    RECT box{};
    EXPECT_EQ(GetClipBox(clientDc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, client.right);
    EXPECT_EQ(WindowFromDC(clientDc), hwnd);
    ReleaseDC(hwnd, clientDc);
    ReleaseDC(hwnd, frameDc);
}

TEST_F(WindowPaint, ScreenDcRubberBandIsXoredOverTheWindows) {
    HWND hwnd = popup(10, 10, 50, 50);
    const COLORREF before = testapi::screenPixel(20, 20);
    HDC screen = GetDC(nullptr);
    RECT band{20, 20, 40, 40};
    // The rectangle is XORed onto the screen, so drawing it a second time at the same place
    // restores the pixels. The calls must stay paired with an unchanged band.
    DrawFocusRect(screen, &band);
    EXPECT_NE(testapi::screenPixel(20, 20), before);
    DrawFocusRect(screen, &band);
    EXPECT_EQ(testapi::screenPixel(20, 20), before);
    ReleaseDC(nullptr, screen);
    // Screen (20, 20) is (10, 10) in a window placed at (10, 10), so this reads the same spot from
    // the window's side.
    EXPECT_EQ(testapi::windowPixel(hwnd, 10, 10), before);
}

}  // namespace
