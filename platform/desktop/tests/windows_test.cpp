// Windows on the X server: shapes from window regions, the pixels a person
// sees, and input from the X server's own devices reaching the right window.
#include <cstdio>
#include <vector>

#include "desktop_fixture.h"

namespace desktop_test {
namespace {

using platform::Region;

// Compares what the program holds for a window with what the X server has: its shape, pixels and
// position, and where clicks and keys arrive. Windows of the class Stripes paint a pattern that
// depends on height and control id, and those made by child() add their button messages to a
// Painted reached through GWLP_USERDATA. A test builds its windows, calls show(), which waits
// until the window is viewable and settled, and only then asks the server. Expected shapes come
// from windowRegion, which tests the region pixel by pixel.
struct Painted {
    std::vector<UINT> messages;
};

// A window that paints stripes of its own colour and records its mouse messages.
LRESULT CALLBACK stripes(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for top-level windows, and for a child until child() stores the pointer after creation,
    // hence the check before recording.
    auto* seen = reinterpret_cast<Painted*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client;
        GetClientRect(hwnd, &client);
        const int id = GetDlgCtrlID(hwnd);
        // Paints three rows out of six and leaves the class background between them. The colour
        // varies with row and id, so shifted or swapped children change pixels: id 1 at y 6 gives
        // RGB(100, 130, 249).
        for (int y = 0; y < client.bottom; y += 6) {
            RECT band{0, y, client.right, y + 3};
            HBRUSH brush = CreateSolidBrush(RGB((y * 5 + id * 70) & 0xFF, 90 + id * 40, 255 - y));
            FillRect(dc, &band, brush);
            DeleteObject(brush);
        }
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 4, 4, "Tessivar", 8);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (seen) seen->messages.push_back(message);
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

class Windows : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        WNDCLASS c{};
        c.lpfnWndProc = stripes;
        c.lpszClassName = "Stripes";
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        c.hCursor = LoadCursor(nullptr, IDC_ARROW);
        ASSERT_TRUE(RegisterClass(&c));
    }
    HWND popup(int x, int y, int width, int height) {
        return CreateWindowEx(0, "Stripes", "Shaped", WS_POPUP, x, y, width, height, nullptr, nullptr, nullptr,
                              nullptr);
    }
    HWND child(HWND parent, int id, RECT r, Painted* seen) {
        HWND made = CreateWindowEx(0, "Stripes", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                   nullptr, nullptr);
        SetWindowLongPtr(made, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(seen));
        return made;
    }
    void show(HWND hwnd) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        ASSERT_TRUE(waitUntil([&] { return viewable(hwnd); }));
        settle();
    }
};

// The window region as its pixels say, row spans joined.
Region windowRegion(HWND hwnd) {
    // GetWindowRgn copies into a region that must already exist, so an empty one is made for it.
    HRGN handle = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(hwnd, handle);
    // Only the size is used, since region coordinates count from the window's own top left corner.
    RECT window{};
    GetWindowRect(hwnd, &window);
    Region region;
    for (int y = 0; y < window.bottom - window.top; ++y)
        for (int x = 0; x < window.right - window.left;) {
            if (!PtInRegion(handle, x, y)) {
                ++x;
                continue;
            }
            // Ends one past the last pixel inside, as a RECT's right edge does: pixels 3 to 7 of
            // row y become {3, y, 8, y + 1}.
            int end = x;
            while (end < window.right - window.left && PtInRegion(handle, end, y)) ++end;
            region = region.combined(Region(RECT{x, y, end, y + 1}), Region::Op::Or);
            x = end;
        }
    DeleteObject(handle);
    return region;
}

TEST_F(Windows, WindowRegionIsTheBoundingAndInputShape) {
    HWND hwnd = popup(60, 50, 220, 160);
    HRGN outline = CreateRoundRectRgn(0, 0, 220, 160, 60, 60);
    HRGN hole = CreateEllipticRgn(80, 50, 140, 110);
    CombineRgn(outline, outline, hole, RGN_DIFF);
    DeleteObject(hole);
    // The window takes ownership of the region, so outline is not deleted here, unlike hole, which
    // was only needed for the combining.
    SetWindowRgn(hwnd, outline, TRUE);
    show(hwnd);
    const Region expected = windowRegion(hwnd);
    EXPECT_EQ(xShape(hwnd, ShapeBounding), expected);
    EXPECT_EQ(xShape(hwnd, ShapeInput), expected);

    // Without a region again, the whole window.
    SetWindowRgn(hwnd, nullptr, TRUE);
    settle();
    EXPECT_EQ(xShape(hwnd, ShapeBounding), Region(RECT{0, 0, 220, 160}));
}

TEST_F(Windows, HostileRegionIsCutToTheWindowAndStillShown) {
    HWND hwnd = popup(20, 20, 400, 300);
    // Thousands of one-pixel rectangles and a huge one far out of the window.
    HRGN region = CreateRectRgn(-100000, 250, 100000000, 100000000);
    // 60 rows of 50 dots make 3000 rectangles, each three pixels wide and one high; the gaps keep
    // them from joining.
    for (int y = 0; y < 240; y += 4)
        for (int x = 0; x < 400; x += 8) {
            HRGN dot = CreateRectRgn(x, y, x + 3, y + 1);
            CombineRgn(region, region, dot, RGN_OR);
            DeleteObject(dot);
        }
    SetWindowRgn(hwnd, region, TRUE);
    show(hwnd);
    // windowRegion walks only the window's own pixels, so the part of the huge rectangle outside
    // is already cut off in the expected shape.
    const Region expected = windowRegion(hwnd);
    EXPECT_GT(expected.rects().size(), 2000u);
    EXPECT_EQ(xShape(hwnd, ShapeBounding), expected);
}

TEST_F(Windows, ScreenshotEqualsTheWindowAsComposed) {
    HWND hwnd = popup(100, 80, 260, 180);
    Painted seen;
    child(hwnd, 1, RECT{20, 30, 120, 90}, &seen);
    HWND second = child(hwnd, 2, RECT{140, 100, 250, 170}, &seen);
    // The ellipse fills the second child's 110 by 70 pixels, so the parent shows at that child's
    // corners.
    HRGN round = CreateEllipticRgn(0, 0, 110, 70);
    SetWindowRgn(second, round, TRUE);
    show(hwnd);
    const testapi::Pixels composed = testapi::windowAsShown(hwnd);
    const testapi::Pixels shot = xScreenshot(hwnd);
    testapi::savePixelsPng(composed, "snapshots/desktop_composed.png");
    testapi::savePixelsPng(shot, "snapshots/desktop_screenshot.png");
    // The sizes must agree before the loop, which uses one index for both pixel arrays.
    ASSERT_EQ(shot.width, composed.width);
    ASSERT_EQ(shot.height, composed.height);
    int different = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) different += shot.pixels[i] != composed.pixels[i];
    EXPECT_EQ(different, 0);

    // A repaint of one child reaches the screen by its damage alone.
    InvalidateRect(second, nullptr, TRUE);
    settle();
    EXPECT_EQ(xScreenshot(hwnd).pixels, testapi::windowAsShown(hwnd).pixels);
}

TEST_F(Windows, PointerAndKeysReachTheRightChildAndAnEdit) {
    HWND hwnd = popup(200, 150, 320, 200);
    Painted left, right;
    child(hwnd, 1, RECT{10, 10, 110, 60}, &left);
    child(hwnd, 2, RECT{160, 10, 260, 60}, &right);
    HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 100, 280, 24,
                               hwnd, reinterpret_cast<HMENU>(3), nullptr, nullptr);
    show(hwnd);
    // The window is at (200, 150), so this click falls on its point (200, 30), inside the second
    // child.
    clickAt(200 + 200, 150 + 30);
    ASSERT_TRUE(waitUntil([&] { return right.messages.size() == 2; }));
    EXPECT_EQ(right.messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_TRUE(left.messages.empty());

    clickAt(200 + 50, 150 + 110);
    // Typing has to wait for the focus, as keys go to the window that holds it.
    ASSERT_TRUE(waitUntil([&] { return GetFocus() == edit; }));
    typeKeys("Hi there!");
    char text[64] = {};
    // Each try reads the text again, so a failure prints what had arrived by the end.
    EXPECT_TRUE(waitUntil([&] {
        GetWindowText(edit, text, sizeof text);
        return std::string(text) == "Hi there!";
    })) << text;
    settle();
    testapi::savePixelsPng(xScreenshot(hwnd), "snapshots/desktop_typed.png");
}

TEST_F(Windows, CaptionDragMovesTheXWindow) {
    HWND hwnd = CreateWindowEx(0, "Stripes", "Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 300, 300, 240, 120,
                               nullptr, nullptr, nullptr, nullptr);
    show(hwnd);
    // Ten pixels below the top edge, to take hold of the window by its caption.
    pointerTo(300 + 60, 300 + 10);
    button(1, true);
    // Five steps of (10, 8) add up to (50, 40), which takes the window from (300, 300) to (350,
    // 340).
    for (int step = 1; step <= 5; ++step) pointerTo(300 + 60 + step * 10, 300 + 10 + step * 8);
    button(1, false);
    RECT r{};
    ASSERT_TRUE(waitUntil([&] {
        GetWindowRect(hwnd, &r);
        return r.left == 350 && r.top == 340;
    })) << r.left << "," << r.top;
    settle();
    XWindowAttributes attributes{};
    // The server reports the position relative to the parent window, so it matches screen
    // coordinates when that parent is the root.
    XGetWindowAttributes(m_x, testapi::nativeWindowOf(hwnd), &attributes);
    EXPECT_EQ(attributes.x, 350);
    EXPECT_EQ(attributes.y, 340);
}

}  // namespace
}  // namespace desktop_test
