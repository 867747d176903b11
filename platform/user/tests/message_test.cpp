// Same-thread messages, queue order and filters, paint generation, focus,
// activation and capture.
#include "internal/window_paint.h"
#include "user_fixture.h"

namespace usertest {
namespace {

using MessageTest = UserTest;

TEST_F(MessageTest, SendMessageOnTheSameThreadCallsTheProcedureAtOnce) {
    HWND hwnd = popup(0, 0, 10, 10);
    setHandler([](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_USER) return static_cast<LRESULT>(wParam + lParam);
        return std::nullopt;
    });
    // The handler's sum comes straight back, without any pumping of the queue.
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 40, 2), 42);
    // InSendMessage is about messages sent from another thread, so a send within one thread leaves
    // it false.
    EXPECT_FALSE(InSendMessage());
}

TEST_F(MessageTest, PostedMessagesComeInOrderThenQuit) {
    HWND hwnd = popup(0, 0, 10, 10);
    // Clears what creating the window left behind, such as its first paint, so that only the
    // messages below are queued.
    testapi::pumpMessages();
    PostMessage(hwnd, WM_USER + 1, 1, 0);
    // A message posted to the thread has no window, and that is how it is told apart below.
    PostThreadMessage(GetWindowThreadProcessId(hwnd, nullptr), WM_USER + 2, 2, 0);
    PostMessage(hwnd, WM_USER + 3, 3, 0);
    // Quit is reported only when no posted messages are left, so it never overtakes them.
    PostQuitMessage(7);
    MSG msg;
    // Filters pick messages out of order and leave the others queued.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    // The window value -1 selects only messages without a window. It takes the second message out
    // while the first is still waiting.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(intptr_t{-1}), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(msg.hwnd, nullptr);
    std::vector<UINT> got;
    while (GetMessage(&msg, nullptr, 0, 0)) got.push_back(msg.message);
    // The third message is still here because the first peek left it in the queue. WM_QUIT ends
    // the loop and isn't collected.
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    // Quit is delivered once; after that the queue is empty.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(uintptr_t{0x999}), WM_USER, 0, 0));
}

TEST_F(MessageTest, PaintComesFromInvalidationAfterPostedMessages) {
    HWND hwnd = popup(0, 0, 100, 50);
    testapi::pumpMessages();
    EXPECT_TRUE(platform::window::updateRegion(hwnd).empty()) << "DefWindowProc validates";
    clearReceived();
    RECT area{10, 10, 20, 20};
    // The invalidation comes before the post, yet WM_PAINT arrives after WM_USER, because it is
    // generated only when nothing posted is waiting.
    InvalidateRect(hwnd, &area, TRUE);
    PostMessage(hwnd, WM_USER, 0, 0);
    RECT update;
    // Reading the update rectangle leaves it in place, so the paint is still due.
    EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_TRUE(EqualRect(&update, &area));
    testapi::pumpMessages();
    EXPECT_EQ(messagesOf(hwnd), (std::vector<UINT>{WM_USER, WM_PAINT}));
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
}

TEST_F(MessageTest, HiddenWindowsKeepTheirUpdateRegionUntilShown) {
    // A style of 0 leaves out WS_VISIBLE, so the window starts hidden.
    HWND hwnd = popup(0, 0, 100, 50, 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    testapi::pumpMessages();
    EXPECT_TRUE(messagesOf(hwnd, {WM_PAINT}).empty());
    // Shows the window without activating it. The region kept from before now brings exactly one
    // paint.
    ShowWindow(hwnd, SW_SHOWNA);
    testapi::pumpMessages();
    EXPECT_EQ(messagesOf(hwnd, {WM_PAINT}).size(), 1u);
}

TEST_F(MessageTest, UpdateWindowPaintsAtOnceAndValidateRectCancels) {
    HWND hwnd = popup(0, 0, 100, 50);
    testapi::pumpMessages();
    clearReceived();
    InvalidateRect(hwnd, nullptr, FALSE);
    // Delivers WM_PAINT straight to the procedure. The check below comes before any pumping, so
    // the queue plays no part.
    UpdateWindow(hwnd);
    EXPECT_EQ(messagesOf(hwnd), (std::vector<UINT>{WM_PAINT}));
    InvalidateRect(hwnd, nullptr, FALSE);
    // Validating empties the update region, and without one the pump generates no paint.
    ValidateRect(hwnd, nullptr);
    clearReceived();
    testapi::pumpMessages();
    EXPECT_TRUE(messagesOf(hwnd).empty());
}

TEST_F(MessageTest, PaintContractGivesSurfaceClientOriginAndUpdateRegion) {
    HWND hwnd = CreateWindowEx(0, kClass, "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr,
                               nullptr, nullptr);
    testapi::pumpMessages();
    platform::Surface* surface = platform::window::surface(hwnd);
    ASSERT_NE(surface, nullptr);
    // The surface covers the whole window with its caption, not only the client area, so drawing
    // has to be shifted by the client origin.
    EXPECT_EQ(surface->width, 120);
    EXPECT_EQ(surface->height, 80);
    const POINT origin = platform::window::clientOrigin(hwnd);
    POINT screen{0, 0};
    ClientToScreen(hwnd, &screen);
    // The window sits at screen (0, 0), so the client origin within the window and on the screen
    // are the same point.
    EXPECT_EQ(origin.x, screen.x);
    EXPECT_EQ(origin.y, screen.y);
    // Invalidation is clipped to the client area.
    platform::window::invalidate(hwnd, platform::Region(RECT{-50, -50, 10, 10}), true);
    bool erase = false;
    // Taking the region also empties it and hands over the erase flag, so one invalidation is
    // painted once.
    const platform::Region taken = platform::window::takeUpdateRegion(hwnd, &erase);
    EXPECT_TRUE(erase);
    // The part left of and above the client area is cut off, so -50 to 10 becomes 0 to 10 on both
    // axes.
    EXPECT_EQ(taken, platform::Region(RECT{0, 0, 10, 10}));
    EXPECT_TRUE(platform::window::updateRegion(hwnd).empty());
    EXPECT_EQ(platform::window::surface(reinterpret_cast<HWND>(uintptr_t{0x999})), nullptr);
}

TEST_F(MessageTest, FocusMovesWithKillFocusThenSetFocus) {
    HWND parent = popup(0, 0, 100, 100);
    HWND a = child(parent, 1, 0, 0, 10, 10);
    HWND b = child(parent, 2, 20, 0, 10, 10);
    // The popup got the focus when it was activated on creation, so it is the previous owner
    // returned here.
    EXPECT_EQ(SetFocus(a), parent);
    clearReceived();
    EXPECT_EQ(SetFocus(b), a);
    auto kills = received(WM_KILLFOCUS);
    auto sets = received(WM_SETFOCUS);
    ASSERT_EQ(kills.size(), 1u);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(kills[0].hwnd, a);
    // Each message names the other window: the loser learns who gains the focus, the gainer who
    // had it.
    EXPECT_EQ(reinterpret_cast<HWND>(kills[0].wParam), b);
    EXPECT_EQ(reinterpret_cast<HWND>(sets[0].wParam), a);
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
}

TEST_F(MessageTest, ActivationMovesBetweenTopLevelWindows) {
    HWND first = popup(0, 0, 10, 10);
    HWND second = popup(0, 0, 10, 10);
    // Creating a visible popup activates it, so the one created last is active.
    EXPECT_EQ(GetActiveWindow(), second);
    clearReceived();
    EXPECT_EQ(SetActiveWindow(first), second);
    auto activations = received(WM_ACTIVATE);
    // The old window is deactivated before the new one is activated, so the order of the two
    // records matters.
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].hwnd, second);
    EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
    EXPECT_EQ(activations[1].hwnd, first);
    EXPECT_EQ(LOWORD(activations[1].wParam), WA_ACTIVE);
    EXPECT_EQ(GetForegroundWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    // Destroying the active window must not leave the thread without one while another can take
    // its place.
    DestroyWindow(first);
    EXPECT_EQ(GetActiveWindow(), second) << "the next window takes over";
}

TEST_F(MessageTest, CaptureChangesAreReported) {
    HWND a = popup(0, 0, 10, 10);
    HWND b = popup(0, 0, 10, 10);
    EXPECT_EQ(SetCapture(a), nullptr);
    clearReceived();
    // Returns the previous holder, and that window is told it has lost the capture.
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(messagesOf(a, {WM_CAPTURECHANGED}).size(), 1u);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // Releasing counts as a change too, so the last holder is also told.
    EXPECT_EQ(messagesOf(b, {WM_CAPTURECHANGED}).size(), 1u);
}

TEST_F(MessageTest, SystemCommandsActByDefault) {
    // The box styles are present so that minimizing and maximizing are available to the window.
    HWND hwnd = popup(0, 0, 10, 10, WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hwnd));
    // Restore undoes whichever state is current, first minimized and later maximized.
    SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(hwnd));
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(hwnd));
    SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(hwnd));
    clearReceived();
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    // SC_CLOSE turns into WM_CLOSE, whose default handling destroys the window. A procedure can
    // therefore stop the close at that point.
    EXPECT_EQ(messagesOf(hwnd, {WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_NE(RegisterWindowMessage("TaskbarCreated"), 0u);
    // Names are compared without regard to case, and the same name gives the same number each
    // time.
    EXPECT_EQ(RegisterWindowMessage("taskbarcreated"), RegisterWindowMessage("TaskbarCreated"));
}

}  // namespace
}  // namespace usertest
