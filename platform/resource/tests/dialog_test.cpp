// Dialogs from compiled templates: units, WM_INITDIALOG and focus, keyboard
// navigation, modal runs (with sends from other threads served), child
// pages and the test interface's answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/fixture_ids.h"
#include "internal/dialog_template.h"
#include "testapi/dialogs.h"
#include "testapi/gdi.h"
#include "testapi/user.h"
#include "windows.h"

namespace {

// What loginProc records for the running test. The fixture owns one and publishes its address
// through the global below, because a dialog procedure has no other route to the test object. The
// tests read it once the dialog call has returned.
struct Seen {
    // The last argument of CreateDialogParam or DialogBoxParam, as it arrived in WM_INITDIALOG.
    LPARAM initParam = 0;
    std::vector<std::pair<int, int>> commands;  // id, notification code
    // Text of the name field when IDOK or IDCANCEL last arrived. Despite the field's name a cancel
    // overwrites it too, so it reflects only the latest dialog.
    std::string nameAtOk;
};
// Null outside a test. loginProc checks it before each write, so the procedure also works with
// nothing recording.
Seen* seen = nullptr;

// Fills the server list and checks the first radio button at start, then ends the dialog with the
// id of whichever of OK and Cancel arrives. That id becomes DialogBoxParam's return value.
INT_PTR CALLBACK loginProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (seen) seen->initParam = lParam;
        SendDlgItemMessage(dialog, IDC_SERVER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("login.example"));
        SendDlgItemMessage(dialog, IDC_SERVER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("backup.example"));
        // Checks IDC_AIM and clears the rest of the range up to IDC_MSN. The arrow key and
        // painting tests start from this state.
        CheckRadioButton(dialog, IDC_AIM, IDC_MSN, IDC_AIM);
        return TRUE;
    case WM_COMMAND:
        if (seen) seen->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Holds 63 characters and the terminator; a longer name would be cut.
            char name[64];
            GetDlgItemText(dialog, IDC_NAME, name, sizeof name);
            if (seen) seen->nameAtOk = name;
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default: return FALSE;
    }
}

// The running executable, which the tests take as the home of the fixture templates.
HINSTANCE self() { return GetModuleHandle(nullptr); }

// What a message loop with IsDialogMessage does with a key press.
void press(HWND dialog, WPARAM key) {
    // Addressed to the window that has the focus now, so successive presses each continue from
    // where the last one left off.
    MSG msg{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    // In a void helper a failed ASSERT returns from the helper only: the failure is recorded, but
    // the calling test runs on.
    ASSERT_TRUE(IsDialogMessage(dialog, &msg));
}

// For a combo box the focus sits on its inner edit, so this gives the edit's id and not the combo
// box's. Tests that reach one compare window handles instead.
int focusedId() { return GetDlgCtrlID(GetFocus()); }

class Dialogs : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so the record starts empty every time.
    void SetUp() override { seen = &m_seen; }
    // The pointer is cleared before m_seen is destroyed with the fixture, and leftover answers are
    // dropped so that one queued by a failed test cannot drive a dialog of the next.
    void TearDown() override {
        seen = nullptr;
        testapi::clearDialogAnswers();
    }
    Seen m_seen;
};

// Dialog units scaled by the font's base units, rounded to the nearest pixel.
int scaled(int dialogUnits, LONG base, int per) { return (dialogUnits * static_cast<int>(base) + per / 2) / per; }

// A control's outer rectangle in the client coordinates of its dialog, which is the space template
// positions are given in.
RECT childRect(HWND dialog, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // A RECT is laid out as two consecutive POINTs, so a count of 2 converts both corners in one
    // call.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(Dialogs, ControlsArePlacedInDialogUnitsOfTheDialogFont) {
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 77);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(m_seen.initParam, 77);
    // Mapping 4 by 8 dialog units yields the base units themselves, since x is scaled by base/4
    // and y by base/8. The expectations below are therefore right for whatever font is actually
    // chosen.
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    EXPECT_GT(units.right, 2);
    EXPECT_GT(units.bottom, 8);
    HWND name = GetDlgItem(dialog, IDC_NAME);
    const RECT r = childRect(dialog, name);
    // The constants are the template's own units. With a base width of 6, left is (50 * 6 + 2) / 4
    // = 75 and the width is (100 * 6 + 2) / 4 = 150.
    EXPECT_EQ(r.left, scaled(50, units.right, 4));
    EXPECT_EQ(r.top, scaled(5, units.bottom, 8));
    EXPECT_EQ(r.right - r.left, scaled(100, units.right, 4));
    RECT client;
    GetClientRect(dialog, &client);
    // The template's size is that of the client area; caption and frame are added outside it.
    EXPECT_EQ(client.right, scaled(200, units.right, 4));
    EXPECT_EQ(client.bottom, scaled(120, units.bottom, 8));
    char caption[32];
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Sign On");
    // The control must have been given the same font handle the dialog uses, not merely a similar
    // font.
    EXPECT_EQ(SendMessage(name, WM_GETFONT, 0, 0), SendMessage(dialog, WM_GETFONT, 0, 0));
    DestroyWindow(dialog);
}

// Position and size round each on their own, so a control keeps its size in
// pixels wherever it starts (10 units at a base of 7 are 18 pixels, though
// the edges 50 and 60 map to 88 and 105).
TEST_F(Dialogs, PositionsAndSizesRoundToTheNearestPixelEachOnTheirOwn) {
    // Created without a dialog procedure, so placement depends on the template alone.
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_UNITS), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    const RECT label = childRect(dialog, GetDlgItem(dialog, 10));
    EXPECT_EQ(label.left, scaled(50, units.right, 4));
    EXPECT_EQ(label.right - label.left, scaled(10, units.right, 4));
    EXPECT_EQ(label.top, scaled(5, units.bottom, 8));
    EXPECT_EQ(label.bottom - label.top, scaled(10, units.bottom, 8));
    RECT client;
    GetClientRect(dialog, &client);
    // Odd sizes tell rounding from truncation: at a base width of 7, 61 units are 106.75 pixels,
    // which must become 107 and not 106.
    EXPECT_EQ(client.right, scaled(61, units.right, 4));
    EXPECT_EQ(client.bottom, scaled(31, units.bottom, 8));
    // MapDialogRect knows only edges and rounds each of the four. At a base of 7 the right edge is
    // 105 here, while the label of the same units ends at 88 + 18 = 106.
    RECT mapped{50, 5, 60, 15};
    MapDialogRect(dialog, &mapped);
    EXPECT_EQ(mapped.left, scaled(50, units.right, 4));
    EXPECT_EQ(mapped.right, scaled(60, units.right, 4));
    DestroyWindow(dialog);
}

// loginProc returns TRUE from WM_INITDIALOG, which leaves the choice of focus to the dialog
// manager. The label before the name field is no tab stop and is passed over.
TEST_F(Dialogs, InitDialogTrueFocusesTheFirstTabStop) {
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(focusedId(), IDC_NAME);
    // With no starting control and FALSE for "previous", the search gives the first tab stop.
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), GetDlgItem(dialog, IDC_NAME));
    DestroyWindow(dialog);
}

TEST_F(Dialogs, TabAndShiftTabFollowTabStopsAndSkipDisabledControls) {
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 0);
    ASSERT_NE(dialog, nullptr);
    // Takes the check box out of the cycle, so it is missing from the expected list below.
    EnableWindow(GetDlgItem(dialog, IDC_REMEMBER), FALSE);
    // The combo box's edit is a child window with id 1001, and that edit is what receives the
    // focus.
    HWND serverEdit = GetDlgItem(GetDlgItem(dialog, IDC_SERVER), 1001);
    // Seven presses make a full circle: the focus starts on the name field and comes back to it.
    // The radio group contributes a single stop, its checked button.
    std::vector<HWND> forward = {GetDlgItem(dialog, IDC_PASSWORD), GetDlgItem(dialog, IDC_AIM), serverEdit,
                                 GetDlgItem(dialog, IDC_ACCOUNTS), GetDlgItem(dialog, IDOK),
                                 GetDlgItem(dialog, IDCANCEL), GetDlgItem(dialog, IDC_NAME)};
    for (size_t i = 0; i < forward.size(); ++i) {
        press(dialog, VK_TAB);
        EXPECT_EQ(GetFocus(), forward[i]) << "tab " << i;
    }
    // The key message itself carries no modifier, so Shift has to be set in the simulated keyboard
    // state. It stays down for both presses and must be released again, or later Tab presses would
    // go backwards.
    testapi::keyDown(VK_SHIFT);
    // The loop above ended on the name field, the first stop, so going back wraps round to Cancel.
    press(dialog, VK_TAB);
    EXPECT_EQ(focusedId(), IDCANCEL);
    press(dialog, VK_TAB);
    EXPECT_EQ(focusedId(), IDOK);
    testapi::keyUp(VK_SHIFT);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ArrowsMoveAndCheckWithinTheRadioGroup) {
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 0);
    ASSERT_NE(dialog, nullptr);
    // The dialog opens with the focus on the name field, where arrows would not move through the
    // radio group.
    SetFocus(GetDlgItem(dialog, IDC_AIM));
    // Each step starts from the focus the previous one left. The third moves right from the last
    // button and wraps to the first; the fourth moves left from the first and wraps to the last.
    struct Step {
        WPARAM key;
        int focused;
    } steps[] = {{VK_RIGHT, IDC_ICQ}, {VK_DOWN, IDC_MSN}, {VK_RIGHT, IDC_AIM}, {VK_LEFT, IDC_MSN}, {VK_UP, IDC_ICQ}};
    for (const Step& step : steps) {
        press(dialog, step.key);
        EXPECT_EQ(focusedId(), step.focused);
        // Checks the whole group after each step, so a button that stayed checked after the focus
        // moved on would be caught.
        for (int id : {IDC_AIM, IDC_ICQ, IDC_MSN})
            EXPECT_EQ(IsDlgButtonChecked(dialog, id), id == step.focused ? BST_CHECKED : BST_UNCHECKED) << id;
    }
    DestroyWindow(dialog);
}

TEST_F(Dialogs, MnemonicsFocusLabelledControlsAndClickButtons) {
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 0);
    ASSERT_NE(dialog, nullptr);
    // Sends an Alt+letter to the focused window. Unlike press, it does not require the message to
    // be handled, so letters without a match can go through it too.
    auto alt = [&](char key) {
        MSG msg{GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(key), 0, 0, {}};
        IsDialogMessage(dialog, &msg);
    };
    alt('p');  // "&Password:" hands the focus to the edit after it
    EXPECT_EQ(focusedId(), IDC_PASSWORD);
    alt('R');  // "&Remember" is clicked
    EXPECT_EQ(focusedId(), IDC_REMEMBER);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_REMEMBER), BST_CHECKED);
    // The label "&Name:" cannot take the focus itself and passes it to the field that follows.
    alt('n');
    EXPECT_EQ(focusedId(), IDC_NAME);
    alt('q');  // no control marks it
    EXPECT_EQ(focusedId(), IDC_NAME);
    // A plain letter goes to an edit that has the focus, not to a mnemonic.
    MSG typed{GetFocus(), WM_CHAR, 'r', 0, 0, {}};
    // Sent as WM_CHAR without Alt, while the name field has the focus.
    IsDialogMessage(dialog, &typed);
    // Another click would have toggled the box off, so a box still checked shows that the letter
    // did not reach it.
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_REMEMBER), BST_CHECKED);
    char name[8];
    GetDlgItemText(dialog, IDC_NAME, name, sizeof name);
    // The 'q' above was also sent with this field focused, so finding "r" alone shows that Alt
    // letters type nothing.
    EXPECT_STREQ(name, "r");
    DestroyWindow(dialog);
}

TEST_F(Dialogs, EnterAndEscapeEndModalDialogs) {
    struct Case {
        const char* name;
        // Receives the open dialog and must do something that ends it, or the DialogBoxParam call
        // would not return.
        std::function<void(HWND)> drive;
        INT_PTR result;
    } cases[] = {
        {"enter in an edit presses the default button",
         [](HWND d) { testapi::typeText(d, IDC_NAME, "alice"); press(d, VK_RETURN); }, IDOK},
        {"escape cancels", [](HWND d) { press(d, VK_ESCAPE); }, IDCANCEL},
        {"enter on a focused push button presses it",
         [](HWND d) { SetFocus(GetDlgItem(d, IDCANCEL)); press(d, VK_RETURN); }, IDCANCEL},
        {"enter with the default id moved", [](HWND d) {
             // Moves the default from OK to Cancel. The focus is still on the name field, so Enter
             // falls to the default button.
             SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
             press(d, VK_RETURN);
         }, IDCANCEL},
        {"closing the window cancels", [](HWND d) { SendMessage(d, WM_CLOSE, 0, 0); }, IDCANCEL},
    };
    for (auto& c : cases) {
        // Has to be queued before the dialog opens, because DialogBoxParam blocks until the dialog
        // has ended.
        testapi::answerNextDialog(c.drive);
        EXPECT_EQ(DialogBoxParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 0), c.result) << c.name;
    }
    // The first case stored "alice", but each later one ended with an untouched name field and
    // overwrote it.
    EXPECT_EQ(m_seen.nameAtOk, "");
    testapi::answerNextDialog([](HWND d) { testapi::typeText(d, IDC_NAME, "bob"); press(d, VK_RETURN); });
    DialogBoxParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 0);
    EXPECT_EQ(m_seen.nameAtOk, "bob");
    // Each dialog used up one answer; a remainder would mean that a dialog did not open.
    EXPECT_EQ(testapi::pendingDialogAnswers(), 0);
    // A template that does not exist gives -1 at once, distinct from both button ids. No answer is
    // queued here, as no dialog appears to take one.
    EXPECT_EQ(DialogBoxParam(self(), MAKEINTRESOURCE(999), nullptr, loginProc, 0), -1);
}

// The GUI thread opens a modal dialog from a timer; another thread's send to
// the owner is served inside the dialog's loop, and then it ends the dialog.
constexpr UINT kWorkerSend = WM_USER + 1;
// Set by the GUI thread when the dialog starts and polled by the worker thread, hence atomic.
std::atomic<HWND> openDialog{nullptr};
// -1 until the worker's message reaches ownerProc, so a send that was not delivered cannot pass
// for a disabled owner, which is 0.
std::atomic<int> ownerEnabledDuringSend{-1};
// Written and read on the GUI thread only, so it needs no synchronisation.
INT_PTR modalResult = 0;

// Announces its window to the worker and then waits: the dialog ends only when the worker posts
// IDOK.
INT_PTR CALLBACK waitingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        openDialog = dialog;
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // 42 differs from IDOK, so the result shows that EndDialog's own value was passed back,
        // not the button id.
        EndDialog(dialog, 42);
        return TRUE;
    }
    return FALSE;
}

// Runs on the GUI thread for the timer and also for the worker's send, since a window's messages
// are handled by the thread that created it.
LRESULT CALLBACK ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        // Must come before the dialog opens. The dialog's loop dispatches timer messages too, and
        // a timer still running would enter this branch again and stack up dialogs.
        KillTimer(hwnd, 1);
        // Blocks inside the dispatch of WM_TIMER. From here on, only the dialog's own loop can
        // serve the worker's send.
        modalResult = DialogBoxParam(self(), MAKEINTRESOURCE(IDD_LOGIN), hwnd, waitingProc, 0);
        // Posted after the dialog has returned, to end the test's outer message loop.
        PostQuitMessage(0);
        return 0;
    }
    if (message == kWorkerSend) {
        // A modal dialog disables its owner, so this is expected to store FALSE.
        ownerEnabledDuringSend = IsWindowEnabled(hwnd);
        return 1234;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(Dialogs, ModalDialogFromATimerServesSendsFromOtherThreads) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ownerProc;
    wc.lpszClassName = "DialogTestOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "DialogTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // Cleared before the worker starts, or in a repeated run it would take the handle of the
    // previous dialog for a new one.
    openDialog = nullptr;
    // A plain variable is enough: the worker writes it before it ends, and this thread reads it
    // after the join.
    LRESULT sendResult = 0;
    std::thread worker([&] {
        while (!openDialog) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Returns only when the GUI thread has handled the message. If the dialog's loop did not
        // serve sends, both threads would wait for ever.
        sendResult = SendMessage(owner, kWorkerSend, 0, 0);
        // Posted only after the send has been answered, so the dialog is certain to be open while
        // the owner handles it.
        PostMessage(openDialog, WM_COMMAND, IDOK, 0);
    });
    // The dialog opens from within DispatchMessage in the loop below, nested in the handling of
    // another message.
    SetTimer(owner, 1, 10, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    // Makes the worker's sendResult visible here; a std::thread destroyed while still joinable
    // would end the program.
    worker.join();
    EXPECT_EQ(sendResult, 1234);
    EXPECT_EQ(ownerEnabledDuringSend, FALSE);
    EXPECT_EQ(modalResult, 42);
    // The owner has to be enabled again once the dialog is over.
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The variable still holds the old handle, which must no longer name a window.
    EXPECT_FALSE(IsWindow(openDialog));
    DestroyWindow(owner);
    UnregisterClass("DialogTestOwner", nullptr);
}

TEST_F(Dialogs, ChildPagesHoldCommonControlsAndJoinTheParentsTabOrder) {
    HWND parent = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 0);
    ASSERT_NE(parent, nullptr);
    HWND page = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_PAGE), parent, nullptr, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), parent);
    // A page's template caption and system menu are dropped: no title bar inside its parent.
    EXPECT_EQ(GetWindowLongPtr(page, GWL_STYLE) & (WS_CAPTION | WS_SYSMENU), 0);
    RECT frame, client;
    GetWindowRect(page, &frame);
    GetClientRect(page, &client);
    // Equal outer and client heights mean that no caption or border takes room.
    EXPECT_EQ(frame.bottom - frame.top, client.bottom);
    SetWindowPos(page, nullptr, 145, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(page, SW_SHOW);
    // The test interface looks through child pages as well, so a control is found from the outer
    // dialog.
    EXPECT_EQ(testapi::dialogItem(parent, IDC_TRAY), GetDlgItem(page, IDC_TRAY));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_ON_TOP)));
    CheckDlgButton(page, IDC_TRAY, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_TRAY), BST_CHECKED);
    // The page's controls follow the parent's own in its tab order.
    SetFocus(GetDlgItem(parent, IDCANCEL));
    // The key goes through the parent's IsDialogMessage, which has to descend into the page to
    // find the next stop.
    press(parent, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_TRAY));
    // Tab leaves a multi-line edit for the next tab stop.
    SetFocus(GetDlgItem(page, IDC_README));
    press(parent, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(page, 1100));
    DestroyWindow(parent);
    // The page was not destroyed by hand: it goes with its parent.
    EXPECT_FALSE(IsWindow(page));
}

TEST_F(Dialogs, AControlOfAnUnknownClassFailsTheDialogUnlessItTolerates) {
    // One control that cannot be created makes the whole call fail, and no dialog is returned.
    EXPECT_EQ(CreateDialogParam(self(), MAKEINTRESOURCE(IDD_BROKEN), nullptr, nullptr, 0), nullptr);
    HWND tolerant = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_TOLERANT), nullptr, nullptr, 0);
    ASSERT_NE(tolerant, nullptr);
    // In the tolerant dialog the control of the unknown class is simply absent, while the others
    // are created as usual.
    EXPECT_EQ(GetDlgItem(tolerant, 5), nullptr);
    EXPECT_NE(GetDlgItem(tolerant, IDOK), nullptr);
    DestroyWindow(tolerant);
}

TEST_F(Dialogs, IconAndBitmapStaticsLoadTheirImagesFromTheTemplateModule) {
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_SPLASH), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(SendDlgItemMessage(dialog, 10, STM_GETIMAGE, IMAGE_ICON, 0), 0);
    auto bitmap = reinterpret_cast<HBITMAP>(SendDlgItemMessage(dialog, 11, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 3);
    // Item 12 is a text static, so it has no image to hand out.
    EXPECT_EQ(SendDlgItemMessage(dialog, 12, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    // DS_CENTER puts the dialog in the middle of the screen.
    RECT r;
    GetWindowRect(dialog, &r);
    // A tolerance of one pixel covers the halves lost when odd sizes are divided by two.
    EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    DestroyWindow(dialog);

    // The same template handed over in memory.
    HRSRC found = FindResource(self(), MAKEINTRESOURCE(IDD_SPLASH), RT_DIALOG);
    // LockResource gives a pointer to the module's own bytes. Nothing has to be unlocked or freed
    // afterwards.
    auto* t = static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(self(), found)));
    HWND copy = CreateDialogIndirectParam(self(), t, nullptr, nullptr, 0);
    ASSERT_NE(copy, nullptr);
    char text[16];
    GetDlgItemText(copy, 12, text, sizeof text);
    EXPECT_STREQ(text, "Loading");
    DestroyWindow(copy);
}

// A notification code private to this test; answeringProc reacts to this one and leaves the others
// unhandled.
constexpr UINT kQueryCode = 77;
// Created and deleted by the test. It has to live as long as the dialog, which paints with it.
HBRUSH labelBrush = nullptr;

// Shows the two ways a dialog procedure answers: most messages return only whether they were
// handled and leave the result in DWLP_MSGRESULT, while colour messages return the brush directly.
INT_PTR CALLBACK answeringProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == kQueryCode) {
        // Without this the sender would not see 0x5150, since the TRUE below says only that the
        // message was handled.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0x5150);
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(labelBrush);
    return message == WM_INITDIALOG;
}

TEST_F(Dialogs, ProceduresAnswerThroughMsgResultAndColourMessages) {
    labelBrush = CreateSolidBrush(RGB(200, 0, 0));
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, answeringProc, 0);
    ASSERT_NE(dialog, nullptr);
    NMHDR query{GetDlgItem(dialog, IDC_ACCOUNTS), IDC_ACCOUNTS, kQueryCode};
    EXPECT_EQ(SendMessage(dialog, WM_NOTIFY, IDC_ACCOUNTS, reinterpret_cast<LPARAM>(&query)), 0x5150);
    // One code higher, so the procedure returns FALSE and the sender gets the default result, 0.
    NMHDR other{query.hwndFrom, IDC_ACCOUNTS, kQueryCode + 1};
    EXPECT_EQ(SendMessage(dialog, WM_NOTIFY, IDC_ACCOUNTS, reinterpret_cast<LPARAM>(&other)), 0);
    HWND label = GetWindow(dialog, GW_CHILD);  // "&Name:", the first control
    EXPECT_EQ(SendMessage(dialog, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(label)),
              reinterpret_cast<LRESULT>(labelBrush));
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    // Lets the pending messages run before pixels are read from the screen.
    testapi::pumpMessages();
    RECT r;
    GetWindowRect(label, &r);
    // Close to the label's right edge, so that background is sampled and not a letter.
    // GetWindowRect already gives the screen coordinates that screenPixel takes.
    EXPECT_EQ(testapi::screenPixel(r.right - 2, r.top + 1), RGB(200, 0, 0));  // the label painted on the dialog's brush

    // Blanks around a number are accepted, and reading stops at the first character that is no
    // digit, so "12ab" gives 12. Values beyond the range fail with 0: 4294967296 is one more than
    // an unsigned 32-bit number holds, 2147483648 one more than a signed one.
    struct IntCase {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    } ints[] = {{"42", FALSE, 42, TRUE},     {" -7 ", TRUE, static_cast<UINT>(-7), TRUE}, {"-7", FALSE, 0, FALSE},
                {"12ab", FALSE, 12, TRUE}, {"", FALSE, 0, FALSE},  {"x1", FALSE, 0, FALSE},  {"4294967295", FALSE, 4294967295u, TRUE},
                {"4294967296", FALSE, 0, FALSE}, {"2147483648", TRUE, 0, FALSE}};
    for (const IntCase& c : ints) {
        SetDlgItemText(dialog, IDC_NAME, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the comparison.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, IDC_NAME, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    // The signed flag decides the text: the same bits read as unsigned would give 4294967281.
    SetDlgItemInt(dialog, IDC_NAME, static_cast<UINT>(-15), TRUE);
    char text[16];
    EXPECT_EQ(GetDlgItemText(dialog, IDC_NAME, text, sizeof text), 3u);
    EXPECT_STREQ(text, "-15");
    // For a control that does not exist the length is 0 and the buffer is emptied; it still held
    // "-15" before the call.
    EXPECT_EQ(GetDlgItemText(dialog, 4242, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    DestroyWindow(dialog);
    // Comes after DestroyWindow, when nothing can paint with the brush any more.
    DeleteObject(labelBrush);
}

TEST_F(Dialogs, PaintInSystemColoursWithTheChecksShown) {
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 0);
    ASSERT_NE(dialog, nullptr);
    testapi::typeText(dialog, IDC_PASSWORD, "pw");
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    testapi::pumpMessages();
    // Reads a pixel given in a window's client coordinates, which screenPixel needs as screen
    // coordinates.
    auto pixelIn = [](HWND hwnd, int x, int y) {
        POINT at{x, y};
        ClientToScreen(hwnd, &at);
        return testapi::screenPixel(at.x, at.y);
    };
    EXPECT_EQ(pixelIn(dialog, 2, 2), GetSysColor(COLOR_BTNFACE));
    HWND name = GetDlgItem(dialog, IDC_NAME);
    RECT client;
    GetClientRect(name, &client);
    // The name field is empty, so a point near its right edge shows plain background.
    EXPECT_EQ(pixelIn(name, client.right - 3, client.bottom / 2), GetSysColor(COLOR_WINDOW));
    // The radio button checked in WM_INITDIALOG shows its dot; the others do not.
    HWND aim = GetDlgItem(dialog, IDC_AIM), icq = GetDlgItem(dialog, IDC_ICQ);
    GetClientRect(aim, &client);
    int middle = client.bottom / 2;
    // Six pixels in at half height lies within the button's circle, where the dot is drawn if it
    // is checked.
    EXPECT_EQ(pixelIn(aim, 6, middle), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(pixelIn(icq, 6, middle), GetSysColor(COLOR_WINDOW));
    DestroyWindow(dialog);
}

// Whether a colour shows in part of a control (client coordinates) of the
// dialog as it was shown.
bool shows(const testapi::Pixels& shown, HWND dialog, HWND control, const RECT& area, COLORREF colour) {
    // The picture starts at the window's outer corner, frame included, so screen positions are
    // made relative to that. With the window at (100, 50) and the control's client origin at (120,
    // 90), client point (4, 8) is read at (24, 48).
    RECT window;
    GetWindowRect(dialog, &window);
    POINT origin{0, 0};
    ClientToScreen(control, &origin);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (shown.at(origin.x + x - window.left, origin.y + y - window.top) == colour) return true;
    return false;
}

TEST_F(Dialogs, GroupedControlsComboArrowsAndScrollArrowsShow) {
    HWND dialog = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_LOGIN), nullptr, loginProc, 0);
    ASSERT_NE(dialog, nullptr);
    // Widened so that the page, placed at x = 360 below, lies beside the dialog's own controls and
    // not over them.
    SetWindowPos(dialog, nullptr, 0, 0, 720, 340, SWP_NOMOVE | SWP_NOZORDER);
    HWND page = CreateDialogParam(self(), MAKEINTRESOURCE(IDD_PAGE), dialog, nullptr, 0);
    ASSERT_NE(page, nullptr);
    SetWindowPos(page, nullptr, 360, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(page, SW_SHOW);
    for (const char* name : {"one", "two", "three", "four", "five", "six"})
        SendDlgItemMessage(dialog, IDC_ACCOUNTS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    testapi::pumpMessages();
    // Creates the folder under the working directory and is content if it exists already.
    std::filesystem::create_directories("snapshots");
    EXPECT_TRUE(testapi::saveWindowPng(dialog, "snapshots/dialog_controls.png"));
    // Taken once, before the click below. All later colour checks read this picture, so they do
    // not see what the click changes.
    const testapi::Pixels shown = testapi::windowAsShown(dialog);

    // The check box inside the group box shows its white box and takes the click.
    HWND tray = GetDlgItem(page, IDC_TRAY);
    RECT client;
    GetClientRect(tray, &client);
    // A strip four pixels wide and one high, at the middle of the box. One pixel in the window
    // colour is enough.
    EXPECT_TRUE(shows(shown, dialog, tray, RECT{4, client.bottom / 2, 8, client.bottom / 2 + 1}, GetSysColor(COLOR_WINDOW)));
    POINT at{6, client.bottom / 2};
    ClientToScreen(tray, &at);
    // Goes in at screen coordinates, so the check box must win over the group box drawn around it.
    testapi::click(at.x, at.y);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_TRAY), BST_CHECKED);

    // WS_VSCROLL is the combo box's list's: the field keeps its arrow button, with the arrow drawn.
    HWND server = GetDlgItem(dialog, IDC_SERVER);
    RECT frame;
    GetWindowRect(server, &frame);
    GetClientRect(server, &client);
    EXPECT_EQ(client.right, frame.right - frame.left) << "no scroll bar strip";
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    // Searches the rightmost strip of the field, as wide as a scroll bar and two pixels in from
    // the border, for a pixel of the arrow.
    EXPECT_TRUE(shows(shown, dialog, server, RECT{client.right - button, 2, client.right - 2, client.bottom - 2},
                      GetSysColor(COLOR_BTNTEXT)));

    // The list box's own bar shows an arrow in each button.
    HWND accounts = GetDlgItem(dialog, IDC_ACCOUNTS);
    // Unlike the combo box, the list box has its bar outside the client area, so the searched
    // areas begin to the right of client.right.
    GetClientRect(accounts, &client);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // With a bar of 16 and a client area of 100 by 80, this covers x 101 to 114 and y 1 to 14, the
    // upper button without its edge. The check after it covers y 65 to 78, the lower one.
    EXPECT_TRUE(shows(shown, dialog, accounts, RECT{client.right + 1, 1, client.right + bar - 1, bar - 1}, text));
    EXPECT_TRUE(shows(shown, dialog, accounts,
                      RECT{client.right + 1, client.bottom - bar + 1, client.right + bar - 1, client.bottom - 1}, text));
    DestroyWindow(dialog);
}

TEST_F(Dialogs, TemplatesParseBackFromTheirResource) {
    HRSRC found = FindResource(self(), MAKEINTRESOURCE(IDD_LOGIN), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(self(), found)));
    // The parser gets the resource's exact size along with its bytes, which is what lets it notice
    // a template that ends too early.
    auto t = platform::dialog::parseTemplate({data, SizeofResource(self(), found)});
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->extended);
    EXPECT_EQ(t->caption, "Sign On");
    EXPECT_EQ(t->faceName, "MS Sans Serif");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->style, static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT));
    ASSERT_EQ(t->items.size(), 12u);
    // A class is held either as a number or as a string. 0x81 is the predefined number for the
    // edit control, and std::get throws if the other kind is stored.
    EXPECT_EQ(std::get<uint16_t>(t->items[1].className), 0x81);
    EXPECT_EQ(t->items[1].id, static_cast<DWORD>(IDC_NAME));
    EXPECT_EQ(t->items[1].style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL));
    EXPECT_EQ(t->items[6].style & WS_TABSTOP, 0u);
    EXPECT_EQ(std::get<std::string>(t->items[0].text), "&Name:");
    // Cut short anywhere, the template is refused rather than read past its end.
    for (DWORD size : {4u, 20u, SizeofResource(self(), found) - 1})
        EXPECT_FALSE(platform::dialog::parseTemplate({data, size})) << size;
}

}  // namespace
