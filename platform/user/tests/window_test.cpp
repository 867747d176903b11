// Classes, window creation and destruction, longs, text, the tree, geometry,
// z-order, placement and hit testing.
#include "internal/window_paint.h"
#include "user_fixture.h"

namespace usertest {
namespace {

using WindowTest = UserTest;

// Exercises the window API with windows of the fixture's class, whose procedure records each
// message before it asks the test's handler. The tests then compare return values, queried state
// and recorded messages with exact expectations. Creating a window sends messages of its own, so
// tests that study one later step clear the record first. Steps within a test build on the state
// left by earlier ones, and changing their order changes the expected values.
TEST_F(WindowTest, ClassNamesIgnoreCaseAndCannotBeRegisteredTwice) {
    WNDCLASS wc{};
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = "testWINDOW";
    // The fixture has registered "TestWindow" with the same null instance, so a name that differs
    // only in case is refused.
    EXPECT_EQ(RegisterClass(&wc), 0);
    wc.hInstance = reinterpret_cast<HINSTANCE>(uintptr_t{0x5000});  // another module may use the name
    EXPECT_NE(RegisterClass(&wc), 0);
    HWND hwnd = CreateWindowEx(0, "TESTWINDOW", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    char name[32];
    // The window was asked for with a null instance, so it belongs to the fixture's class and
    // reports that spelling, not "testWINDOW". The length of 10 leaves out the terminator.
    EXPECT_EQ(GetClassName(hwnd, name, sizeof name), 10);
    EXPECT_STREQ(name, "TestWindow");
    EXPECT_FALSE(UnregisterClass(kClass, nullptr)) << "a class with windows stays";
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClass(kClass, nullptr));
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, CreationSendsNcCreateCreateSizeAndMoveWithTheCreateStruct) {
    // Only the address matters: it must arrive unchanged as lpCreateParams.
    int param = 0;
    std::string textInCreate;
    setHandler([&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            EXPECT_EQ(cs->lpCreateParams, &param);
            EXPECT_EQ(cs->x, 30);
            EXPECT_EQ(cs->cx, 640);
            char text[16];
            // Read inside WM_CREATE to show that the title is already in place before creation
            // returns.
            GetWindowText(hwnd, text, sizeof text);
            textInCreate = text;
        }
        return std::nullopt;
    });
    HWND hwnd = CreateWindowEx(0, kClass, "Tessivar", WS_POPUP | WS_VISIBLE, 30, 30, 640, 480, nullptr, nullptr,
                               nullptr, &param);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(textInCreate, "Tessivar");
    const std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    // The filter drops other messages, so this fixes the relative order of these four and that
    // each comes once.
    EXPECT_EQ(messagesOf(hwnd, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}), expected);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
}

TEST_F(WindowTest, CreateReturningMinusOneFailsAndDestroysTheWindow) {
    HWND created = nullptr;
    setHandler([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            // The caller gets a null handle from the failed creation, so the handler is the only
            // place to catch the real one.
            created = hwnd;
            // An answer from the handler is returned as it is, without a call to DefWindowProc, so
            // creation sees the -1.
            return -1;
        }
        return std::nullopt;
    });
    EXPECT_EQ(popup(0, 0, 10, 10), nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(IsWindow(created));
    // A window refused in WM_CREATE still hears both messages of its destruction, so its procedure
    // can release what it had set up.
    const std::vector<UINT> expected{WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(messagesOf(created, {WM_DESTROY, WM_NCDESTROY}), expected);
}

TEST_F(WindowTest, DestroyReachesTheParentFirstAndFinishesItLast) {
    HWND parent = popup(0, 0, 100, 100);
    HWND first = child(parent, 1, 0, 0, 10, 10);
    HWND grandchild = child(first, 2, 0, 0, 5, 5);
    HWND owned = popup(0, 0, 10, 10, WS_VISIBLE, 0, parent);
    // Drops the creation messages, leaving only those of the destruction.
    clearReceived();
    bool childAliveInParentDestroy = false;
    setHandler([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Sampled during the parent's WM_DESTROY, since afterwards all the handles are dead and
        // the moment can't be checked.
        if (hwnd == parent && message == WM_DESTROY) childAliveInParentDestroy = IsWindow(first);
        return std::nullopt;
    });
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_TRUE(childAliveInParentDestroy);
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : received(WM_DESTROY)) order.emplace_back(r.hwnd, WM_DESTROY);
    // The owned popup goes first, then WM_DESTROY runs from the top down: parent, child,
    // grandchild.
    const std::vector<std::pair<HWND, UINT>> destroys{
        {owned, WM_DESTROY}, {parent, WM_DESTROY}, {first, WM_DESTROY}, {grandchild, WM_DESTROY}};
    EXPECT_EQ(order, destroys);
    std::vector<HWND> finals;
    for (const Received& r : received(WM_NCDESTROY)) finals.push_back(r.hwnd);
    // WM_NCDESTROY runs the other way within the tree, so a window's children are finished before
    // it is. The owned popup is again ahead of them all.
    EXPECT_EQ(finals, (std::vector<HWND>{owned, grandchild, first, parent}));
    for (HWND h : {parent, first, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
    // A dead handle is harmless to use: the send gives 0 and a second destroy reports failure.
    EXPECT_EQ(SendMessage(parent, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTest, WindowLongsHoldPointersIdsStylesAndExtraBytes) {
    HWND parent = popup(0, 0, 100, 100);
    HWND hwnd = child(parent, 77, 0, 0, 10, 10);
    int object = 0;
    // The class asks for 4 extra bytes, as 32-bit code does for a pointer.
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(&object));
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtr(hwnd, 0)), &object);
    // Offset 8 lies past both the 4 bytes asked for and an 8-byte pointer stored at 0, so the read
    // gives 0.
    EXPECT_EQ(GetWindowLongPtr(hwnd, 8), 0) << "beyond the extra bytes";
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object));
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)), &object);
    // For a child window the menu argument of CreateWindowEx carries the id, which is how the
    // fixture passed 77.
    EXPECT_EQ(GetWindowLong(hwnd, GWL_ID), 77);
    EXPECT_EQ(GetDlgCtrlID(hwnd), 77);
    EXPECT_EQ(GetDlgItem(parent, 77), hwnd);
    clearReceived();
    // The call returns the style from before the change, so the border bit is missing in old and
    // present when read again.
    const LONG old = SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) | WS_BORDER);
    EXPECT_FALSE(old & WS_BORDER);
    EXPECT_TRUE(GetWindowLong(hwnd, GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(messagesOf(hwnd, {WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    SetWindowLong(parent, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    // Compared for equality, not by a bit test, because the call replaces the whole extended
    // style.
    EXPECT_EQ(GetWindowLong(parent, GWL_EXSTYLE), WS_EX_TOOLWINDOW);
}

// The procedure that was replaced, as returned by SetWindowLongPtr. subclassProc passes every
// message on to it.
WNDPROC g_original = nullptr;
int g_subclassed = 0;
LRESULT CALLBACK subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) ++g_subclassed;
    return CallWindowProc(g_original, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassingChainsToTheOriginalProcedure) {
    // The counter is a global and would otherwise keep its value when the test is repeated in one
    // process.
    g_subclassed = 0;
    HWND hwnd = popup(0, 0, 10, 10);
    g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
    EXPECT_EQ(g_original, recordingProc);
    clearReceived();
    SendMessage(hwnd, WM_USER + 1, 0, 0);
    EXPECT_EQ(g_subclassed, 1);
    // No filter is given, so this shows that the original procedure got the message exactly once
    // and nothing else with it.
    EXPECT_EQ(messagesOf(hwnd), (std::vector<UINT>{WM_USER + 1}));
}

TEST_F(WindowTest, TextGoesThroughSetTextAndGetText) {
    HWND hwnd = popup(0, 0, 10, 10);
    clearReceived();
    EXPECT_TRUE(SetWindowText(hwnd, "Buddy List"));
    EXPECT_EQ(GetWindowTextLength(hwnd), 10);
    char small[6];
    // Six bytes hold five characters and the terminator, so "Buddy List" is cut to "Buddy" and the
    // result counts only what was copied.
    EXPECT_EQ(GetWindowText(hwnd, small, sizeof small), 5);
    EXPECT_STREQ(small, "Buddy");
    // Each of the three calls reaches the window procedure as one message, so a window can answer
    // for its own text.
    EXPECT_EQ(messagesOf(hwnd), (std::vector<UINT>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}));
}

TEST_F(WindowTest, TreeQueriesFollowParentsOwnersAndZOrder) {
    HWND owner = popup(0, 0, 100, 100);
    HWND owned = popup(0, 0, 10, 10, WS_VISIBLE, 0, owner);
    HWND a = child(owner, 1, 0, 0, 10, 10);
    HWND b = child(owner, 2, 0, 0, 10, 10);
    HWND inner = child(a, 3, 0, 0, 5, 5);
    EXPECT_EQ(GetParent(a), owner);
    EXPECT_EQ(GetParent(owned), owner) << "a popup's parent is its owner";
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), owner);
    EXPECT_EQ(GetAncestor(owner, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsChild(owner, inner));
    // Ownership is not parenthood: GetParent names the owner for a popup, yet IsChild follows only
    // the child tree.
    EXPECT_FALSE(IsChild(owner, owned));
    EXPECT_EQ(GetWindow(owner, GW_CHILD), a) << "a new child starts at the bottom";
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    std::vector<HWND> seen;
    EnumChildWindows(
        owner,
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    // The walk goes depth first: inner, a child of a, comes before a's sibling b.
    EXPECT_EQ(seen, (std::vector<HWND>{a, inner, b}));
    HWND other = popup(0, 0, 10, 10);
    // SetParent returns the previous parent, here a.
    EXPECT_EQ(SetParent(inner, other), a);
    EXPECT_TRUE(IsChild(other, inner));
    EXPECT_FALSE(IsChild(a, inner));
    // By now inner lies below other, so this move would make other its own ancestor.
    EXPECT_EQ(SetParent(other, inner), nullptr) << "no cycles";

    EXPECT_EQ(CreateWindowEx(0, kClass, "", WS_CHILD, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "a child needs a parent";
    HWND popupChild = CreateWindowEx(0, kClass, "", WS_POPUP | WS_CHILD, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(popupChild, nullptr) << "a popup naming no parent is top-level";
    EXPECT_EQ(GetAncestor(popupChild, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(popupChild, GA_ROOT), popupChild);
}

// Takes each window's client size, lets AdjustWindowRectEx grow it by the frame, and expects the
// outer 300 by 200 back. Creation and adjustment must therefore agree on every frame width.
TEST_F(WindowTest, FramesTakeTheirShareOfTheWindowRectangle) {
    struct Case {
        DWORD style;
        DWORD exStyle;
    };
    const Case cases[] = {{WS_POPUP, 0},
                          {WS_POPUP | WS_BORDER, 0},
                          {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0},
                          {WS_OVERLAPPEDWINDOW, 0},
                          {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW},
                          {WS_POPUP | WS_DLGFRAME, WS_EX_CLIENTEDGE}};
    for (const Case& c : cases) {
        HWND hwnd = CreateWindowEx(c.exStyle, kClass, "", c.style, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                                   nullptr);
        RECT client;
        GetClientRect(hwnd, &client);
        RECT adjusted{0, 0, client.right, client.bottom};
        // The style is read back from the window, so that the frame is worked out from what the
        // window really has.
        AdjustWindowRectEx(&adjusted, GetWindowLong(hwnd, GWL_STYLE), FALSE, c.exStyle);
        EXPECT_EQ(adjusted.right - adjusted.left, 300) << std::hex << c.style;
        EXPECT_EQ(adjusted.bottom - adjusted.top, 200) << std::hex << c.style;
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        // adjusted.left is zero or negative, by the width of the left frame. With a frame of 3 it
        // would be -3, and the client area would start at 13.
        EXPECT_EQ(origin.x, 10 - adjusted.left);
        EXPECT_EQ(origin.y, 20 - adjusted.top);
        DestroyWindow(hwnd);
    }
    // With no frame bits, the client area is as large as the window.
    HWND borderless = popup(5, 5, 50, 40);
    RECT client, window;
    GetClientRect(borderless, &client);
    GetWindowRect(borderless, &window);
    EXPECT_EQ(client.right, 50);
    EXPECT_EQ(client.bottom, 40);
    EXPECT_EQ(window.left, 5);
}

TEST_F(WindowTest, ChildCoordinatesMapThroughTheParentsClientArea) {
    HWND parent = CreateWindowEx(0, kClass, "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND hwnd = child(parent, 1, 10, 20, 50, 50);
    POINT parentOrigin{0, 0};
    ClientToScreen(parent, &parentOrigin);
    RECT r;
    GetWindowRect(hwnd, &r);
    // A child's position counts from the parent's client origin, below the caption, and not from
    // the corner of the window at 100, 100.
    EXPECT_EQ(r.left, parentOrigin.x + 10);
    EXPECT_EQ(r.top, parentOrigin.y + 20);
    POINT pt{r.left + 3, r.top + 4};
    ScreenToClient(hwnd, &pt);
    EXPECT_EQ(pt.x, 3);
    EXPECT_EQ(pt.y, 4);
    POINT mapped{1, 2};
    // The child sits at 10, 20 in the parent, so 1, 2 becomes 11, 22. The caption plays no part
    // between two client areas.
    MapWindowPoints(hwnd, parent, &mapped, 1);
    EXPECT_EQ(mapped.x, 11);
    EXPECT_EQ(mapped.y, 22);
}

TEST_F(WindowTest, SetWindowPosKeepsTopmostWindowsInFront) {
    HWND a = popup(0, 0, 10, 10);
    HWND b = popup(0, 0, 10, 10);
    HWND c = popup(0, 0, 10, 10);
    // Lists the top-level windows from front to back. The exact comparisons rely on the fixture
    // having left no other windows.
    auto order = [] {
        std::vector<HWND> tops;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
        return tops;
    };
    // Each new popup goes to the front, so the order is the reverse of creation.
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // HWND_TOP lifts b above c, but only to the front of the ordinary windows; a is topmost and
    // stays ahead.
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
    HWND d = popup(0, 0, 10, 10);
    EXPECT_EQ(order(), (std::vector<HWND>{a, d, b, c})) << "new windows go below topmost ones";
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(d, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Losing the topmost state leaves a in front of the ordinary windows, and d has gone from
    // second place to the back.
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c, d}));
    // A window handle as the second argument means "directly behind this one", so d lands between
    // b and c.
    SetWindowPos(d, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, d, c}));
    BringWindowToTop(c);
    EXPECT_EQ(order().front(), c);
    // Unlike the SetWindowPos calls above, which pass SWP_NOACTIVATE, this one also activates the
    // window.
    EXPECT_EQ(GetActiveWindow(), c);
}

TEST_F(WindowTest, OwnedWindowsStayInFrontOfTheirOwner) {
    HWND owner = popup(0, 0, 200, 200);
    HWND dialog = popup(50, 50, 50, 50, WS_VISIBLE, 0, owner);
    HWND other = popup(0, 0, 300, 300);
    // The point lies in all three windows, so the answer tells which is in front: other, the last
    // one made.
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), other);
    // Activating the owner raises it above other, and its dialog has to come along and stay in
    // front.
    SetActiveWindow(owner);
    EXPECT_EQ(GetTopWindow(nullptr), dialog);
    EXPECT_EQ(GetWindow(dialog, GW_HWNDNEXT), owner);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), dialog);
    // Puts other in front again, so that the next call has to raise the owner and dialog without
    // activation.
    BringWindowToTop(other);
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(nullptr), dialog);

    // Made topmost, the owner takes its owned window along, still in front of it.
    SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(nullptr), dialog);
    EXPECT_EQ(GetWindow(dialog, GW_HWNDNEXT), owner);
    EXPECT_TRUE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The way back works alike: the dialog loses the topmost bit together with its owner.
    SetWindowPos(owner, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetTopWindow(nullptr), dialog);
}

TEST_F(WindowTest, MovingAndSizingReportOnlyWhatChanged) {
    HWND hwnd = popup(0, 0, 100, 100);
    clearReceived();
    // The size passed is the present one, so WM_MOVE is sent and WM_SIZE is not.
    MoveWindow(hwnd, 10, 20, 100, 100, TRUE);
    EXPECT_EQ(messagesOf(hwnd, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}));
    auto moves = received(WM_MOVE);
    EXPECT_EQ(moves.back().lParam, MAKELPARAM(10, 20));
    clearReceived();
    // SWP_NOMOVE makes the zero position meaningless: the window stays at 10, 20 and only WM_SIZE
    // follows.
    SetWindowPos(hwnd, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(messagesOf(hwnd, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_SIZE}));
    EXPECT_EQ(received(WM_SIZE).back().lParam, MAKELPARAM(200, 150));
    // The drawing surface has to follow the new size; the popup has no frame, so its width is the
    // full 200.
    EXPECT_EQ(platform::window::surface(hwnd)->width, 200);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 10);
    // The left edge kept at 10 plus the new width of 200.
    EXPECT_EQ(r.right, 210);
}

TEST_F(WindowTest, ShowWindowMinimisesMaximisesAndRestores) {
    // A style of 0 leaves out WS_VISIBLE, so the window starts hidden and the first ShowWindow
    // returns false.
    HWND hwnd = popup(50, 60, 300, 200, 0);
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW)) << "returns the previous visibility";
    EXPECT_TRUE(ShowWindow(hwnd, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_NE(GetActiveWindow(), hwnd);
    EXPECT_EQ(received(WM_SIZE).back().wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 50);
    // Restoring brings back the old place: top 60 plus height 200 is 260.
    EXPECT_EQ(r.bottom, 260);
    ShowWindow(hwnd, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(hwnd));
    EXPECT_EQ(received(WM_SIZE).back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(hwnd, &r);
    // A maximised window fills the work area exactly, not the whole screen.
    EXPECT_TRUE(EqualRect(&r, &work));
    ShowWindow(hwnd, SW_SHOWNORMAL);
    GetWindowRect(hwnd, &r);
    // The normal rectangle outlived the maximised one: left 50 plus width 300 is 350.
    EXPECT_EQ(r.right, 350);
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    // No other window exists that could take over the activation.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// Claims to be transparent at every point, so hit testing has to look further behind it.
LRESULT CALLBACK transparentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, WindowFromPointFollowsZOrderShapesAndTransparency) {
    HWND below = popup(0, 0, 200, 200);
    HWND above = popup(50, 50, 100, 100);
    // In screen coordinates inner covers 60 to 80 and hidden covers 90 to 110 on both axes, which
    // places the points tested below.
    HWND inner = child(above, 1, 10, 10, 20, 20);
    HWND hidden = child(above, 2, 40, 40, 20, 20, 0);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), below);
    EXPECT_EQ(WindowFromPoint(POINT{55, 55}), above);
    EXPECT_EQ(WindowFromPoint(POINT{65, 65}), inner);
    EXPECT_EQ(WindowFromPoint(POINT{95, 95}), above) << "hidden children are skipped";
    // This call takes client coordinates of the parent and counts hidden children: 45, 45 falls in
    // the child at 40 to 60. The Ex form with CWP_SKIPINVISIBLE falls back to the parent itself.
    EXPECT_EQ(ChildWindowFromPoint(above, POINT{45, 45}), hidden);
    EXPECT_EQ(ChildWindowFromPointEx(above, POINT{45, 45}, CWP_SKIPINVISIBLE), above);
    // The region is relative to the window, so it leaves 70 to 150 on the screen, and the point
    // 55, 55 now falls through.
    platform::window::setShape(above, platform::Region(RECT{20, 20, 100, 100}), false);
    EXPECT_EQ(WindowFromPoint(POINT{55, 55}), below) << "outside the window region";
    SetWindowLongPtr(above, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(transparentProc));
    // This point is 50, 50 within the window and so inside its region; only the new procedure's
    // answer lets it pass to the window below.
    EXPECT_EQ(WindowFromPoint(POINT{100, 100}), below);
    EXPECT_EQ(WindowFromPoint(POINT{300, 300}), nullptr);
}

TEST_F(WindowTest, TheTestApiReadsTheWindowTreeFrontToBack) {
    HWND back = popup(0, 0, 100, 100, WS_VISIBLE, WS_EX_TOOLWINDOW);
    HWND front = popup(10, 10, 50, 50, WS_VISIBLE, WS_EX_TOPMOST);
    // Made hidden, since the tree must list invisible children too.
    HWND inner = child(front, 7, 5, 5, 10, 10, 0);
    EnableWindow(back, FALSE);
    ShowWindow(back, SW_MINIMIZE);
    const std::vector<testapi::WindowInfo> tree = testapi::windowTree();
    ASSERT_EQ(tree.size(), 2u);
    // The topmost window leads, followed by the minimised one, which stays in the list.
    EXPECT_EQ(tree[0].hwnd, front);
    EXPECT_TRUE(tree[0].topmost);
    ASSERT_EQ(tree[0].children.size(), 1u);
    const testapi::WindowInfo& c = tree[0].children[0];
    EXPECT_EQ(c.hwnd, inner);
    EXPECT_EQ(c.id, 7);
    EXPECT_EQ(c.parent, front);
    EXPECT_FALSE(c.visible);
    // Rectangles are in screen coordinates even for children: the parent's 10 plus the child's 5.
    EXPECT_EQ(c.rect.left, 15);
    EXPECT_EQ(c.className, kClass);
    EXPECT_TRUE(tree[1].minimized);
    EXPECT_FALSE(tree[1].enabled);
    EXPECT_EQ(testapi::windowInfo(back).exStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
    // A null handle gives an info whose own handle is null.
    EXPECT_EQ(testapi::windowInfo(nullptr).hwnd, nullptr);
}

TEST_F(WindowTest, RectangleHelpers) {
    RECT r;
    SetRect(&r, 10, 10, 20, 30);
    OffsetRect(&r, 5, -5);
    // The array only serves to give a temporary rectangle an address; it lives until the end of
    // the full expression.
    EXPECT_TRUE(EqualRect(&r, std::array<RECT, 1>{RECT{15, 5, 25, 25}}.data()));
    InflateRect(&r, 1, 2);
    // After the shift the rectangle is 15, 5, 25, 25. Growing it by 1 across and 2 down on each
    // side gives 14, 3, 26, 27.
    EXPECT_EQ(r.left, 14);
    EXPECT_EQ(r.bottom, 27);
    // This is the top left corner itself, which counts as inside.
    EXPECT_TRUE(PtInRect(&r, POINT{14, 3}));
    EXPECT_FALSE(PtInRect(&r, POINT{26, 3})) << "right edge excluded";
    struct Case {
        RECT a, b;
        bool intersects;
        RECT intersection, onion;
    };
    // The cases are an overlap, two rectangles that only share the edge at x = 10, and an empty
    // first rectangle. Touching is no intersection, and the union leaves out the empty one;
    // counting it would stretch the result to 0, 0.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}, {0, 0, 20, 10}},
        {{0, 0, 0, 0}, {2, 2, 4, 4}, false, {0, 0, 0, 0}, {2, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        RECT out;
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b) != 0, c.intersects);
        // When nothing intersects, the output must still be written, as all zeros.
        EXPECT_TRUE(EqualRect(&out, &c.intersection));
        UnionRect(&out, &c.a, &c.b);
        EXPECT_TRUE(EqualRect(&out, &c.onion));
    }
    SetRectEmpty(&r);
    EXPECT_TRUE(IsRectEmpty(&r));
    RECT copy;
    CopyRect(&copy, &r);
    EXPECT_TRUE(EqualRect(&copy, &r));
}

TEST_F(WindowTest, ScreenSizeAndWorkAreaAreConfigurable) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    testapi::setScreenSize(1280, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.right, 1280);
    // The work area has the full width but less than the full height of the screen, while the
    // desktop window below covers all 1024 rows.
    EXPECT_LT(work.bottom, 1024);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.bottom, 1024);
}

}  // namespace
}  // namespace usertest
