// Injected mouse and keyboard input: routing, capture, the caption drag,
// double clicks, mouse leave, the wheel, keys and characters.
#include "testapi/gdi.h"
#include "user_fixture.h"

namespace usertest {
namespace {

using InputTest = UserTest;

// Answers the hit test itself and hands everything else to recordingProc, so the moves and button
// messages of a drag are still recorded. Hit tests are not, because that branch returns first.
LRESULT CALLBACK captionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST) {
        // A skinned window: its top 20 pixels drag it.
        RECT r;
        GetWindowRect(hwnd, &r);
        // The hit-test point and GetWindowRect are both in screen coordinates, so no conversion is
        // needed. For a window whose top is 100, y 110 is caption and y 120 is already client
        // area.
        return GET_Y_LPARAM(lParam) < r.top + 20 ? HTCAPTION : HTCLIENT;
    }
    return recordingProc(hwnd, message, wParam, lParam);
}

TEST_F(InputTest, ClicksReachTheWindowUnderTheCursorInClientCoordinates) {
    HWND back = popup(0, 0, 300, 300);
    HWND front = popup(100, 100, 100, 100);
    HWND inner = child(front, 1, 10, 10, 30, 30);
    SetActiveWindow(back);
    // Raises front without activating it. Back stays active until the click, so the later check on
    // the active window measures the click alone.
    SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    clearReceived();
    // The child starts at 100 + 10 on both axes, so screen (115, 120) is (5, 10) in its client
    // area.
    testapi::click(115, 120);
    // A click is a move, a press and a release, and each of the three is preceded by its own
    // WM_SETCURSOR.
    EXPECT_EQ(messagesOf(inner, {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR,
                                 WM_LBUTTONUP}));
    auto down = received(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].lParam, MAKELPARAM(5, 10));
    EXPECT_EQ(down[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(GetActiveWindow(), front) << "a click activates its top-level window";
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
}

TEST_F(InputTest, CaptureTakesTheMouseEvenOutsideWithWrappedCoordinates) {
    HWND hwnd = popup(100, 100, 50, 50);
    HWND other = popup(0, 0, 90, 90);
    SetCapture(hwnd);
    clearReceived();
    // This point lies inside other and outside the capturing window. Measured from the capture
    // window's corner at (100, 100), it is (-60, -40).
    testapi::mouseMove(40, 60);
    EXPECT_TRUE(messagesOf(other, {WM_MOUSEMOVE, WM_SETCURSOR, WM_NCHITTEST}).empty());
    auto moves = received(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, hwnd);
    // LOWORD reads -60 as 65476, while GET_X_LPARAM sign-extends the same bits back to -60. Code
    // that handles captured moves has to use the signed form.
    EXPECT_EQ(LOWORD(moves[0].lParam), 65536 - 60) << "negative halves wrap as unsigned 16 bits";
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -60);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), -40);
    ReleaseCapture();
    clearReceived();
    testapi::mouseMove(41, 60);
    EXPECT_EQ(messagesOf(other, {WM_MOUSEMOVE}).size(), 1u);
}

TEST_F(InputTest, CaptionDragMovesTheWindowWhileTheButtonIsHeld) {
    HWND hwnd = popup(100, 100, 200, 150);
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(captionProc));
    // Grabs the window 50 pixels right of and 10 below its corner. The drag keeps that offset, and
    // y 110 falls within the 20 caption pixels.
    testapi::mouseMove(150, 110);
    testapi::mouseDown();
    clearReceived();
    testapi::mouseMove(180, 150);
    // The final position follows from the last point minus the grab offset: 200 - 50 = 150 and 170
    // - 10 = 160, however many moves came between.
    testapi::mouseMove(200, 170);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 160);
    EXPECT_EQ(r.right - r.left, 200);
    // Each drag step may send a WM_MOVE, so only the last one is compared with the final place.
    EXPECT_EQ(received(WM_MOVE).back().lParam, MAKELPARAM(150, 160));
    testapi::mouseUp();
    EXPECT_EQ(messagesOf(hwnd, {WM_EXITSIZEMOVE}).size(), 1u);
    testapi::mouseMove(300, 300);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 150) << "the drag ends with the button";
    // A frame with a caption drags the same way through DefWindowProc.
    HWND framed = CreateWindowEx(0, kClass, "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 500, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    testapi::mouseMove(520, 505);
    testapi::mouseDown();
    // The grab offset here is (20, 5), which puts the corner at 510 - 20 = 490 and 495 - 5 = 490.
    testapi::mouseMove(510, 495);
    testapi::mouseUp();
    GetWindowRect(framed, &r);
    EXPECT_EQ(r.left, 490);
    EXPECT_EQ(r.top, 490);
}

TEST_F(InputTest, NonClientMessagesCarryTheHitCodeAndScreenPoint) {
    HWND hwnd = CreateWindowEx(0, kClass, "", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 100, 100, 200, 200, nullptr,
                               nullptr, nullptr, nullptr);
    clearReceived();
    // One pixel in from the left edge and halfway down the height, so the hit is the left border
    // and not a corner.
    testapi::mouseMove(101, 200);
    auto nc = received(WM_NCMOUSEMOVE);
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].wParam, static_cast<WPARAM>(HTLEFT));
    // Non-client mouse messages carry the screen point unchanged, unlike the client messages,
    // which are relative to the client area.
    EXPECT_EQ(nc[0].lParam, MAKELPARAM(101, 200));
    EXPECT_EQ(testapi::currentCursorId(), 32644) << "the sizing cursor";
    testapi::mouseDown(testapi::MouseButton::Right);
    testapi::mouseUp(testapi::MouseButton::Right);
    EXPECT_EQ(messagesOf(hwnd, {WM_NCRBUTTONDOWN, WM_NCRBUTTONUP}),
              (std::vector<UINT>{WM_NCRBUTTONDOWN, WM_NCRBUTTONUP}));
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndCloseClicks) {
    // The zeroed structure leaves the style without CS_DBLCLKS, so windows of this class get a
    // second plain press however quick it is.
    WNDCLASS wc{};
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = "NoDoubleClicks";
    RegisterClass(&wc);
    HWND plain = CreateWindowEx(0, "NoDoubleClicks", "", WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
    HWND hwnd = popup(0, 0, 100, 100);
    struct Case {
        HWND window;
        // Screen x of the first click: 10 falls in the window at 0, and 410 in the plain one at
        // 400.
        int originX;
        uint64_t gapMs;
        int distance;
        bool doubled;
    };
    // The cases sit on both sides of the limits: 2 pixels apart still pairs and 3 does not, and
    // 501 ms is just past the 500 ms double-click time.
    const Case cases[] = {
        {hwnd, 10, 100, 0, true},  {hwnd, 10, 100, 2, true},  {hwnd, 10, 501, 0, false},
        {hwnd, 10, 100, 3, false}, {plain, 410, 100, 0, false},
    };
    for (const Case& c : cases) {
        // Waits longer than the double-click time, so the last click of one case can't pair with
        // the first click of the next.
        testapi::advanceClock(1000);
        clearReceived();
        testapi::click(c.originX, 10);
        testapi::advanceClock(c.gapMs);
        testapi::click(c.originX + c.distance, 10);
        const size_t doubles = messagesOf(c.window, {WM_LBUTTONDBLCLK}).size();
        const size_t downs = messagesOf(c.window, {WM_LBUTTONDOWN}).size();
        EXPECT_EQ(doubles, c.doubled ? 1u : 0u) << c.gapMs << " ms, " << c.distance << " px";
        // A double click replaces the second WM_LBUTTONDOWN. A doubled pair therefore shows one
        // press and one double click, an undoubled pair two presses.
        EXPECT_EQ(downs, c.doubled ? 1u : 2u);
    }
    EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(InputTest, MouseLeaveComesOnceAfterTrackMouseEvent) {
    HWND hwnd = popup(0, 0, 100, 100);
    // Asks for a leave message on every move, as controls with a hover state do. Repeated requests
    // while the cursor stays inside must not produce a leave.
    setHandler([](HWND target, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_MOUSEMOVE) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, target, 0};
            TrackMouseEvent(&track);
        }
        return std::nullopt;
    });
    testapi::mouseMove(10, 10);
    testapi::mouseMove(20, 20);
    EXPECT_TRUE(messagesOf(hwnd, {WM_MOUSELEAVE}).empty());
    setHandler(nullptr);
    // Both points are outside the window. The first uses up the tracking request, so the second
    // brings no further WM_MOUSELEAVE.
    testapi::mouseMove(200, 200);
    testapi::mouseMove(210, 200);
    EXPECT_EQ(messagesOf(hwnd, {WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(InputTest, WheelGoesToTheFocusWindowAndUpToItsParent) {
    HWND parent = popup(0, 0, 100, 100);
    HWND focus = child(parent, 1, 0, 0, 50, 50);
    SetFocus(focus);
    // The cursor is over the parent but outside the 50 by 50 child, so the wheel can reach the
    // child only through the focus.
    testapi::mouseMove(70, 70);
    clearReceived();
    testapi::mouseWheel(-WHEEL_DELTA);
    auto wheels = received(WM_MOUSEWHEEL);
    // The child leaves the message unhandled, and default processing passes it to the parent. One
    // turn is therefore recorded twice, child first.
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].hwnd, focus);
    EXPECT_EQ(wheels[1].hwnd, parent);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -WHEEL_DELTA);
    EXPECT_EQ(wheels[0].lParam, MAKELPARAM(70, 70));
}

TEST_F(InputTest, KeysReachTheFocusWindowAndTranslateToCharacters) {
    HWND parent = popup(0, 0, 100, 100);
    HWND edit = child(parent, 1, 0, 0, 50, 20);
    SetFocus(edit);
    clearReceived();
    testapi::pressKey('A');
    testapi::keyDown(VK_SHIFT);
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    testapi::pressKey('B');
    testapi::pressKey('1');
    testapi::keyUp(VK_SHIFT);
    testapi::keyDown(VK_CONTROL);
    testapi::pressKey('C');
    testapi::keyUp(VK_CONTROL);
    testapi::typeText("ok");
    std::string chars;
    for (const Received& r : received(WM_CHAR)) chars.push_back(static_cast<char>(r.wParam));
    // Without Shift, A gives a small letter; with it, B and 1 give a capital and an exclamation
    // mark; Ctrl+C gives the control code 3. The hex escape ends at the o because that is not a
    // hex digit; a letter from a to f there would become part of it.
    EXPECT_EQ(chars, std::string("aB!\x03ok"));
    EXPECT_EQ(messagesOf(edit, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}).front(), static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(messagesOf(edit, {WM_KEYDOWN, WM_CHAR, WM_KEYUP})[1], static_cast<UINT>(WM_CHAR));
    clearReceived();
    testapi::keyDown(VK_MENU);
    testapi::pressKey('F');
    testapi::keyUp(VK_MENU);
    // Alt itself and the F pressed under it both arrive as WM_SYSKEYDOWN, and F translates to
    // WM_SYSCHAR. No plain WM_KEYDOWN appears while Alt is held.
    EXPECT_EQ(messagesOf(edit, {WM_SYSKEYDOWN, WM_SYSCHAR, WM_KEYDOWN}),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR}));
    EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);
}

}  // namespace
}  // namespace usertest
