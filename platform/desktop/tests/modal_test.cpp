// Message boxes and popup menus on the X server: windows a person sees,
// pixel for pixel as composed, and answers with the server's own keys and
// pointer while the program waits in its modal loop.
#include <future>
#include <thread>

#include "desktop_fixture.h"

#include <X11/keysym.h>

namespace desktop_test {
namespace {

// Runs each modal window from two sides: the test thread blocks in MessageBox or TrackPopupMenu,
// while a std::async task plays the person, reading X state through m_x and sending XTest input.
// What the task finds goes into locals captured by reference, which the test thread reads only
// after the task has been joined. Each scenario also closes a box or menu left open, because a
// person who gave up early would leave the modal call blocked. The fixture's owner window is
// viewable before any of this starts.
constexpr UINT kOpen = 10, kAway = 20, kBack = 21;

class Modal : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is checked again here
        // before any window is made.
        if (IsSkipped()) return;
        WNDCLASS c{};
        c.lpfnWndProc = DefWindowProc;
        c.lpszClassName = "Plain";
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        ASSERT_TRUE(RegisterClass(&c));
        m_owner = CreateWindowEx(0, "Plain", "Owner", WS_POPUP, 100, 100, 500, 400, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(m_owner, SW_SHOW);
        ASSERT_TRUE(waitUntil([&] { return viewable(m_owner); }));
    }

    // For the person beside the program's modal loop, on a thread of its
    // own (which alone uses the test's X connection meanwhile): a bounded
    // wait that leaves the pumping to the loop.
    static bool eventually(const std::function<bool()>& condition) {
        // 2000 tries with 5 ms sleeps give a limit of about ten seconds; the check after the loop
        // covers a change during the last sleep.
        for (int i = 0; i < 2000; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }
    void key(KeySym symbol) {
        // XTest takes keycodes, not symbols, so the symbol goes through the server's current
        // keyboard map.
        const KeyCode code = XKeysymToKeycode(m_x, symbol);
        XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, False, CurrentTime);
        XFlush(m_x);
    }
    // Whether another client holds the grab (a grab of our own is let go at once).
    bool grabbed(bool keyboard) {
        // Probes by trying to take the grab: only AlreadyGrabbed counts as held, so another
        // refusal, such as a window that is not viewable, reads as not grabbed.
        const Window root = DefaultRootWindow(m_x);
        const int result = keyboard ? XGrabKeyboard(m_x, root, False, GrabModeAsync, GrabModeAsync, CurrentTime)
                                    : XGrabPointer(m_x, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                                   None, None, CurrentTime);
        if (result == GrabSuccess) keyboard ? XUngrabKeyboard(m_x, CurrentTime) : XUngrabPointer(m_x, CurrentTime);
        // The round trip makes sure the server has handled the release before the next probe or
        // input.
        XSync(m_x, False);
        return result == AlreadyGrabbed;
    }
    // Retries because the X window may lag behind the composed pixels. The picture is saved
    // whatever the result, from a new screenshot taken after the comparison.
    bool showsAsComposed(HWND hwnd, const std::string& name) {
        const bool same = eventually([&] { return xScreenshot(hwnd).pixels == testapi::windowAsShown(hwnd).pixels; });
        testapi::savePixelsPng(xScreenshot(hwnd), "snapshots/" + name + ".png");
        return same;
    }
    std::string title(HWND hwnd) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(m_x, testapi::nativeWindowOf(hwnd), &name) && name) text = name;
        if (name) XFree(name);
        return text;
    }

    HWND m_owner = nullptr;
};

TEST_F(Modal, MessageBoxIsADialogWindowAnsweredWithTheKeyboard) {
    // Written by the person's thread. The defaults make the expectations fail if the person never
    // finds the box.
    struct Seen {
        std::string title;
        Window transientFor = 0;
        bool composed = false, focused = false;
    } seen;
    std::future<void> person = std::async(std::launch::async, [&] {
        HWND box = nullptr;
        // The assignment inside the condition leaves the handle in box for the steps below; on a
        // timeout the person leaves and the fallback ends the box.
        if (!eventually([&] { return (box = FindWindow("#32770", "Question")) && viewable(box); })) return;
        seen.title = title(box);
        XGetTransientForHint(m_x, testapi::nativeWindowOf(box), &seen.transientFor);
        seen.composed = showsAsComposed(box, "desktop_message_box");
        seen.focused = eventually([&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_x, &focus, &revert);
            return focus == testapi::nativeWindowOf(box);
        });
        key(XK_Tab);  // from Yes to No
        key(XK_Return);
    });
    // Starts counting only once the person is done, then gives the box about ten seconds to close
    // by itself before closing it, so that MessageBox below can return.
    std::future<void> fallback = std::async(std::launch::async, [&] {
        person.wait();
        if (!eventually([] { return testapi::openMessageBoxCount() == 0; })) testapi::closeMessageBox(-1);
    });
    const int answer = MessageBox(m_owner, "Delete the file?\nIt cannot be brought back.", "Question", MB_YESNO);
    // Joins both tasks, since the fallback itself waits for the person; seen may be read only
    // after this.
    fallback.get();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(seen.title, "Question");
    EXPECT_EQ(seen.transientFor, testapi::nativeWindowOf(m_owner));
    EXPECT_TRUE(seen.composed) << "the X window shows the box as composed";
    EXPECT_TRUE(seen.focused) << "the box has the keyboard";
    // A modal box disables its owner while it is open, so the owner has to be usable again
    // afterwards.
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(Modal, PopupMenuIsAnXPopupUsedWithThePointerAndTheKeys) {
    HMENU status = CreatePopupMenu();
    AppendMenu(status, MF_STRING, kAway, "&Away");
    AppendMenu(status, MF_STRING, kBack, "&Back");
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kOpen, "&Open");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(status), "Set &Status");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 30, "E&xit\tCtrl+X");

    // The open levels, front (the deepest) first, once the X server shows them.
    auto levels = [&](size_t count) {
        // Refilled on each try, and returned even when the count was never reached, so a caller
        // that indexes the result checks its size first.
        std::vector<HWND> found;
        eventually([&] {
            found.clear();
            for (const testapi::WindowInfo& w : testapi::windowTree())
                if (w.className == "#32768" && viewable(w.hwnd)) found.push_back(w.hwnd);
            return found.size() == count;
        });
        return found;
    };
    auto itemCentre = [&](HWND level, HMENU of, UINT position) {
        RECT r{};
        testapi::runOnWindowThread(level, [&] { GetMenuItemRect(nullptr, of, position, &r); });
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    struct Case {
        const char* name;
        std::function<void()> person;
        UINT chosen;
    } cases[] = {
        {"hover opens the submenu, a click chooses",
         [&] {
             std::vector<HWND> open = levels(1);
             // A failed ASSERT returns from this lambda only, so the surrounding task still goes
             // on to close the menu.
             ASSERT_EQ(open.size(), 1u);
             XWindowAttributes attributes{};
             XGetWindowAttributes(m_x, testapi::nativeWindowOf(open[0]), &attributes);
             EXPECT_TRUE(attributes.override_redirect) << "no window manager frame or focus";
             ASSERT_TRUE(eventually([&] { return grabbed(false); })) << "the menu holds the pointer";
             // Positions count the separator: Open is 0, the separator 1 and Set Status 2.
             const POINT set = itemCentre(open[0], menu, 2);
             pointerTo(set.x, set.y);
             open = levels(2);
             ASSERT_EQ(open.size(), 2u);
             EXPECT_TRUE(showsAsComposed(open[0], "desktop_popup_submenu")) << "the submenu, in front";
             // The deepest level comes first, so open[0] is now the submenu, where position 1 is
             // Back.
             const POINT back = itemCentre(open[0], status, 1);
             pointerTo(back.x, back.y);
             clickAt(back.x, back.y);
         },
         kBack},
        {"keys through the keyboard grab",
         [&] {
             levels(1);
             ASSERT_TRUE(eventually([&] { return grabbed(true); })) << "the menu holds the keyboard";
             // S is the mnemonic of Set Status and opens the submenu, Down goes from Away to Back,
             // and Return chooses it, giving 21.
             key(XK_s);
             key(XK_Down);
             key(XK_Return);
         },
         kBack},
        {"a click elsewhere dismisses",
         [&] {
             levels(1);
             ASSERT_TRUE(eventually([&] { return grabbed(false); }));
             clickAt(900, 700);
         },
         0},
    };
    for (const Case& c : cases) {
        std::future<void> person = std::async(std::launch::async, [&] {
            c.person();
            // A person who failed to end the menu: it is closed, for the test to go on.
            if (!eventually([] { return testapi::openPopupMenuCount() == 0; }))
                testapi::closePopupMenu(testapi::MenuChoice::byId(0xFFFF));
        });
        // TPM_RETURNCMD makes the call return the chosen item's id, or 0 when the menu is
        // dismissed.
        const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr));
        person.get();
        EXPECT_EQ(chosen, c.chosen) << c.name;
        settle();
        EXPECT_FALSE(grabbed(true) || grabbed(false)) << c.name << ": the grabs end with the menu";
    }
    // Destroys the submenu as well, since it was attached with MF_POPUP; status needs no call of
    // its own.
    DestroyMenu(menu);
}

}  // namespace
}  // namespace desktop_test
