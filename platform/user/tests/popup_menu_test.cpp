// Popup menus as a person uses them: a window for each open level, items lit
// under the pointer, submenus, choices by the pointer and the keys,
// dismissal, the owner's notifications, placement on the screen and the
// system menu.
#include <filesystem>
#include <future>
#include <thread>

#include "internal/session.h"
#include "testapi/gdi.h"
#include "user_fixture.h"

namespace usertest {
namespace {

// None of the ids is 0, because TrackPopupMenu with TPM_RETURNCMD uses 0 for nothing chosen.
constexpr UINT kOpen = 10, kAway = 20, kBack = 21, kInvisible = 22, kExit = 30, kOptions = 40;

// "&Open", separator, "Set &Status" { "&Away" (radio-checked), "&Back" },
// "O&ptions" (checked, the default), "E&xit\tCtrl+X" (greyed).
struct SampleMenu {
    // The tests address items by position as well as by id: Open is 0, the separator 1, Set Status
    // 2, Options 3 and Exit 4; in the submenu Away is 0 and Back 1.
    HMENU menu = CreatePopupMenu();
    HMENU status = CreatePopupMenu();
    SampleMenu() {
        AppendMenu(status, MF_STRING | MF_CHECKED, kAway, "&Away");
        AppendMenu(status, MF_STRING, kBack, "&Back");
        MENUITEMINFO radio{};
        radio.cbSize = sizeof radio;
        // Naming the type alone in the mask leaves the item's text and its check mark as
        // AppendMenu set them.
        radio.fMask = MIIM_FTYPE;
        radio.fType = MFT_RADIOCHECK;
        SetMenuItemInfo(status, kAway, FALSE, &radio);
        AppendMenu(menu, MF_STRING, kOpen, "&Open");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        // With MF_POPUP the id parameter carries the submenu's handle. The submenu then belongs to
        // the parent menu and is destroyed with it.
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(status), "Set &Status");
        AppendMenu(menu, MF_STRING | MF_CHECKED, kOptions, "O&ptions");
        AppendMenu(menu, MF_STRING | MF_GRAYED, kExit, "E&xit\tCtrl+X");
        SetMenuDefaultItem(menu, kOptions, FALSE);
    }
};

// The open menu levels, front (the deepest) first.
std::vector<HWND> menuWindows() {
    std::vector<HWND> found;
    // #32768 is the window class the system uses for menus. Hidden windows are skipped, so the
    // size of the result is the number of levels on show.
    for (const testapi::WindowInfo& w : testapi::windowTree())
        if (w.className == "#32768" && w.visible) found.push_back(w.hwnd);
    return found;
}

// Polls for about five seconds at least, with one last look at the end. It does not pump messages,
// so the condition must be something that another thread brings about.
bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class PopupMenuTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        m_owner = popup(0, 0, 300, 200);
        SetActiveWindow(m_owner);
    }

    // Tracks the menu on this thread while `person`, on a thread of its own,
    // uses it with the pointer and the keys; what TrackPopupMenu returned.
    // A menu the person leaves open fails the test.
    UINT trackedByPerson(HMENU menu, UINT flags, POINT at, const std::function<void()>& person) {
        // The handler leaves the menu open without choosing, so that the input from the other
        // thread decides the outcome.
        testapi::setPopupMenuHandler([](const testapi::PopupMenuRecord&) { return testapi::MenuChoice::keepOpen(); });
        // Written by the other thread and read here after that thread's future has been awaited,
        // so it needs no atomic.
        bool leftOpen = false;
        std::future<void> used = std::async(std::launch::async, [&] {
            // Input sent before the menu is up would miss it, so the person starts once a menu is
            // counted as open.
            if (waitFor([] { return testapi::openPopupMenuCount() > 0; })) person();
            // Without this way out, a menu that ignored the person's input would keep
            // TrackPopupMenu, and with it the test, from ever returning.
            if (!waitFor([] { return testapi::openPopupMenuCount() == 0; }))
                leftOpen = testapi::closePopupMenu(testapi::MenuChoice::dismiss());
        });
        // Blocks in the menu's own loop until the menu closes, which is why the person has to be
        // started first.
        const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, flags, at.x, at.y, 0, m_owner, nullptr));
        awaitOrAbort(used, "the person at the menu");
        EXPECT_FALSE(leftOpen) << "the menu stayed open";
        return chosen;
    }

    // Where an item of an open menu lies on the screen (asked on the menu's thread).
    static RECT itemRect(HMENU menu, UINT position) {
        // Stays an empty rectangle at 0,0 when no menu is open.
        RECT r{};
        const std::vector<HWND> open = menuWindows();
        if (!open.empty()) testapi::runOnWindowThread(open.front(), [&] { GetMenuItemRect(nullptr, menu, position, &r); });
        return r;
    }
    static void pointAt(HMENU menu, UINT position) {
        const POINT p = centre(itemRect(menu, position));
        testapi::mouseMove(p.x, p.y);
    }
    static void keys(std::initializer_list<int> vks) {
        for (int vk : vks) testapi::pressKey(vk);
    }

    HWND m_owner = nullptr;
};

TEST_F(PopupMenuTest, ThePointerLightsItemsOpensSubmenusAndChooses) {
    SampleMenu sample;
    // Filled in while the menu is open and checked after it has closed, when its windows no longer
    // exist to be asked.
    RECT first{}, sub{}, statusItem{};
    bool subLit = false;
    const UINT chosen = trackedByPerson(sample.menu, TPM_RETURNCMD, POINT{40, 50}, [&] {
        pointAt(sample.menu, 2);
        ASSERT_TRUE(waitFor([] { return menuWindows().size() == 2; })) << "hovering Set Status opens its submenu";
        // The deepest level comes first in the list, so index 1 is the menu that was opened first
        // and index 0 its submenu.
        GetWindowRect(menuWindows()[1], &first);
        GetWindowRect(menuWindows()[0], &sub);
        statusItem = itemRect(sample.menu, 2);
        pointAt(sample.status, 1);
        const RECT back = itemRect(sample.status, 1);
        // The highlight is painted on the menu's thread some time after the pointer moves, so the
        // pixel is polled. It is taken two pixels in from the item's corner.
        subLit = waitFor([&] {
            return testapi::screenPixel(back.left + 2, back.top + 2) == GetSysColor(COLOR_HIGHLIGHT);
        });
        // Pumping on the menu's own thread first gets pending painting done before the picture is
        // taken.
        testapi::runOnWindowThread(menuWindows()[0], [] {
            testapi::pumpMessages();
            std::filesystem::create_directories("snapshots");
            EXPECT_TRUE(testapi::saveScreenPng("snapshots/popup_menu_with_submenu.png"));
        });
        const POINT p = centre(back);
        testapi::click(p.x, p.y);
    });
    EXPECT_EQ(chosen, kBack);
    EXPECT_EQ(first.left, 40);
    EXPECT_EQ(first.top, 50);
    // The submenu overlaps its parent by three pixels: a parent whose right edge is at 160 puts
    // the submenu's left edge at 157.
    EXPECT_EQ(sub.left, first.right - 3) << "the submenu opens beside its item";
    EXPECT_EQ(sub.top, statusItem.top - 3);
    EXPECT_TRUE(subLit) << "the item under the pointer is lit";
    EXPECT_TRUE(menuWindows().empty());
    EXPECT_TRUE(received(WM_COMMAND).empty()) << "TPM_RETURNCMD posts nothing";
}

TEST_F(PopupMenuTest, PointerChoicesAndDismissals) {
    SampleMenu sample;
    auto clickOn = [&](HMENU menu, UINT position, testapi::MouseButton button = testapi::MouseButton::Left) {
        // Captures by value, because the closure runs long after clickOn has returned. The item's
        // rectangle is looked up when it runs, since it can be asked for only while the menu is
        // open.
        return [=] {
            pointAt(menu, position);
            const POINT p = centre(itemRect(menu, position));
            testapi::click(p.x, p.y, button);
        };
    };
    struct Case {
        const char* name;
        UINT flags;
        std::function<void()> person;
        UINT chosen;
    } cases[] = {
        {"a click on an item", TPM_RETURNCMD, clickOn(sample.menu, 0), kOpen},
        {"a click outside dismisses", TPM_RETURNCMD, [] { testapi::click(900, 700); }, 0},
        {"a click on a greyed item leaves it open", TPM_RETURNCMD,
         [&] {
             clickOn(sample.menu, 4)();
             clickOn(sample.menu, 1)();  // and on the separator
             // Neither click closes the menu, so Escape has to; had the greyed item been chosen,
             // the result would be kExit and not 0.
             keys({VK_ESCAPE});
         },
         0},
        {"the right button chooses with TPM_RIGHTBUTTON", TPM_RETURNCMD | TPM_RIGHTBUTTON,
         clickOn(sample.menu, 3, testapi::MouseButton::Right), kOptions},
        {"and not without it", TPM_RETURNCMD,
         [&] {
             clickOn(sample.menu, 3, testapi::MouseButton::Right)();
             // The right click chose nothing and left the menu up, so the case needs its own way
             // to close it.
             keys({VK_ESCAPE});
         },
         0},
    };
    for (const Case& c : cases) EXPECT_EQ(trackedByPerson(sample.menu, c.flags, POINT{40, 50}, c.person), c.chosen) << c.name;

    // The click that dismisses a menu over the owner is the menu's, not the owner's.
    clearReceived();
    // The owner covers 0,0 to 300,200, so the click at 20,150 lies over it but left of the menu,
    // which opens at 200,20. If the click passed through, the owner would receive WM_LBUTTONDOWN.
    EXPECT_EQ(trackedByPerson(sample.menu, TPM_RETURNCMD, POINT{200, 20}, [] { testapi::click(20, 150); }), 0u);
    EXPECT_TRUE(received(WM_LBUTTONDOWN).empty());
}

TEST_F(PopupMenuTest, KeysChooseAndDismiss) {
    SampleMenu sample;
    struct Case {
        const char* name;
        std::vector<int> keys;
        UINT chosen;
    } cases[] = {
        {"Down lights the first item, Enter chooses it", {VK_DOWN, VK_RETURN}, kOpen},
        {"a mnemonic letter chooses", {'P'}, kOptions},
        {"a submenu's mnemonic opens it with its first item lit", {'S', VK_RETURN}, kAway},
        {"mnemonics through a submenu", {'S', 'B'}, kBack},
        {"Down skips the separator, Right opens, Down and Enter", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, kBack},
        {"Up goes round to the end; a greyed item is lit but not chosen", {VK_UP, VK_RETURN, 'X', VK_ESCAPE}, 0},
        {"Esc closes the submenu first", {'S', VK_ESCAPE, VK_UP, VK_RETURN}, kOpen},
        {"Left closes the submenu, Esc the menu", {'S', VK_LEFT, VK_ESCAPE}, 0},
        {"Home and End", {VK_END, VK_HOME, VK_RETURN}, kOpen},
    };
    // A new menu is tracked for each case, so no highlight carries over. In the case where Esc
    // closes the submenu first, S opens the submenu at position 2, Esc returns to the parent with
    // that item still lit, Up passes over the separator to position 0, and Enter chooses Open.
    for (const Case& c : cases) {
        const UINT chosen = trackedByPerson(sample.menu, TPM_RETURNCMD, POINT{40, 50}, [&] {
            for (int vk : c.keys) testapi::pressKey(vk);
        });
        EXPECT_EQ(chosen, c.chosen) << c.name;
    }
}

TEST_F(PopupMenuTest, TheOwnerIsToldAndGetsTheCommand) {
    SampleMenu sample;
    // The owner fills the submenu as it opens, as programs do.
    setHandler([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // The count of two makes the handler add the item once; opening the submenu again would
        // find three.
        if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == sample.status &&
            GetMenuItemCount(sample.status) == 2)
            AppendMenu(sample.status, MF_STRING, kInvisible, "&Invisible");
        return std::nullopt;
    });
    EXPECT_TRUE(trackedByPerson(sample.menu, 0, POINT{40, 50}, [] { keys({'S', 'I'}); }));
    testapi::pumpMessages();
    const std::vector<Received> commands = received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kInvisible, 0));
    const std::vector<Received> opened = received(WM_INITMENUPOPUP);
    // One for the menu itself and one for its submenu, in the order they opened.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(reinterpret_cast<HMENU>(opened[1].wParam), sample.status);
    EXPECT_EQ(LOWORD(opened[1].lParam), 2) << "the submenu's position";
    const std::vector<Received> selected = received(WM_MENUSELECT);
    ASSERT_FALSE(selected.empty());
    // A high word of 0xFFFF in WM_MENUSELECT is how the owner is told that the menu has closed.
    EXPECT_EQ(HIWORD(selected.back().wParam), 0xFFFF) << "the menu closed";
    EXPECT_EQ(messagesOf(m_owner, {WM_ENTERMENULOOP, WM_EXITMENULOOP}),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP}));
}

TEST_F(PopupMenuTest, MenusStayOnTheScreenAlignedAsAsked) {
    SampleMenu sample;
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    struct Case {
        POINT at;
        UINT flags;
        POINT corner;  // which corner of the menu sits at the point: -1 left/top, 0 centre, 1 right/bottom
    } cases[] = {
        {{100, 100}, 0, {-1, -1}},
        {{work.right - 4, work.bottom - 4}, 0, {1, 1}},  // no room right or below: opens to the other side
        {{500, 400}, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {1, 1}},
        {{500, 400}, TPM_CENTERALIGN | TPM_VCENTERALIGN, {0, 0}},
    };
    for (const Case& c : cases) {
        RECT r{};
        // The handler does its measuring while the menu is on the screen and then dismisses it, so
        // this test needs no second thread.
        testapi::setPopupMenuHandler([&](const testapi::PopupMenuRecord&) {
            GetWindowRect(menuWindows().front(), &r);
            // Called from inside the open menu's handler, so it must be refused at once and not
            // start a second menu loop.
            EXPECT_FALSE(TrackPopupMenu(sample.menu, 0, 0, 0, 0, m_owner, nullptr)) << "one menu at a time";
            return testapi::MenuChoice::dismiss();
        });
        TrackPopupMenu(sample.menu, c.flags, c.at.x, c.at.y, 0, m_owner, nullptr);
        // Picks the coordinate that should sit at the requested point: for edges 450 and 550, -1
        // gives 450, 1 gives 550 and 0 gives the middle, 500.
        auto place = [](int side, LONG low, LONG high) { return side < 0 ? low : side > 0 ? high : (low + high) / 2; };
        // The tolerance of one pixel allows for halving an odd width or height.
        EXPECT_NEAR(place(c.corner.x, r.left, r.right), c.at.x, 1) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(place(c.corner.y, r.top, r.bottom), c.at.y, 1) << c.at.x << "," << c.at.y;
    }
}

TEST_F(PopupMenuTest, TheSessionEndingTakesAnOpenMenuAway) {
    SampleMenu sample;
    // The session is ended from the person's thread while this one is inside TrackPopupMenu, which
    // must then return 0. A menu that stayed would be reported by trackedByPerson.
    EXPECT_EQ(trackedByPerson(sample.menu, TPM_RETURNCMD, POINT{40, 50}, [] { platform::session::end(); }), 0u);
}

TEST_F(PopupMenuTest, SystemMenuOpensFromAltSpaceAndTheCaptionAndSendsSystemCommands) {
    const std::function<void(HWND)> ways[] = {
        [](HWND) {
            // Alt is held down around the Space, so that the key arrives as a system key and not
            // as plain typing.
            testapi::keyDown(VK_MENU);
            testapi::pressKey(VK_SPACE);
            testapi::keyUp(VK_MENU);
        },
        [](HWND window) {
            RECT r{};
            GetWindowRect(window, &r);
            testapi::click(r.left + 40, r.top + 8, testapi::MouseButton::Right);
        },
    };
    for (const auto& open : ways) {
        // The style decides which items are grey below: there is a maximise box, but no minimise
        // box and no sizing frame. Each pass needs a new window, because choosing Close destroys
        // it.
        HWND window = popup(200, 200, 300, 200, WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX);
        SetActiveWindow(window);
        // Queued before the menu opens, because the menu runs its own loop and this thread cannot
        // choose once it is inside.
        testapi::queuePopupMenuChoice(testapi::MenuChoice::byText("Close"));
        open(window);
        testapi::pumpMessages();
        EXPECT_FALSE(IsWindow(window)) << "Close sent SC_CLOSE";
        const std::vector<testapi::PopupMenuRecord> shown = testapi::shownPopupMenus();
        ASSERT_FALSE(shown.empty());
        // Looks through the menu shown last, as the list may still hold the one from the first
        // pass. The search is for part of the text, so Restore is found even with a mnemonic mark
        // in front, while a mark inside a word has to be spelled out.
        auto state = [&](const char* text) {
            for (const testapi::PopupMenuItem& item : shown.back().items)
                if (item.text.find(text) != std::string::npos) return static_cast<UINT>(item.state & MF_GRAYED);
            // Differs from both 0 and MF_GRAYED, so a missing item fails whichever state is
            // expected.
            return UINT{0xFFFF};
        };
        EXPECT_EQ(state("Restore"), static_cast<UINT>(MF_GRAYED)) << "not minimised or maximised";
        EXPECT_EQ(state("Ma&ximize"), 0u);
        EXPECT_EQ(state("Mi&nimize"), static_cast<UINT>(MF_GRAYED)) << "no minimise box";
        EXPECT_EQ(state("Size"), static_cast<UINT>(MF_GRAYED)) << "no sizing frame";
        EXPECT_EQ(state("Close"), 0u);
    }
}

}  // namespace
}  // namespace usertest
