// The standard controls' state and notifications, driven by messages and
// by input as a person gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "testapi/dialogs.h"
#include "testapi/gdi.h"
#include "testapi/user.h"
#include "windows.h"

namespace {

// Drives the standard window classes with messages and simulated input, then checks their state,
// text, pixels and what they report to their parent. parentProc appends each WM_COMMAND and scroll
// code to two file-wide vectors, and the tests compare those with the expected sequence. The
// fixture builds a fresh parent and empties both vectors for each test, while make empties only
// the notifications. A test therefore creates its control first, acts on it, and clears the
// vectors itself between phases.
struct Notification {
    int id;
    int code;
    bool operator==(const Notification&) const = default;
};
std::vector<Notification> notifications;
std::vector<int> scrollCodes;

// The low word of WM_COMMAND's wParam is the control id and the high word its notification code.
// For scroll messages only the code is kept; a thumb position in the high word is dropped.
LRESULT CALLBACK parentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) notifications.push_back({LOWORD(wParam), HIWORD(wParam)});
    if (message == WM_VSCROLL || message == WM_HSCROLL) scrollCodes.push_back(LOWORD(wParam));
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class Controls : public ::testing::Test {
protected:
    // Also called by hand in StandardClassesSurviveAWindowManagerReset, so it has to build the
    // class and the parent from nothing. The vectors are emptied last, which discards whatever
    // creating the parent produced.
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = parentProc;
        wc.lpszClassName = "ControlsTestParent";
        RegisterClass(&wc);
        m_parent = CreateWindowEx(0, "ControlsTestParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
        notifications.clear();
        scrollCodes.clear();
    }
    // The window goes before its class, since a class cannot be unregistered while a window of it
    // exists. Destroying the parent also destroys the controls a test left behind.
    void TearDown() override {
        DestroyWindow(m_parent);
        UnregisterClass("ControlsTestParent", nullptr);
    }
    // Creates a visible child 150 wide at (10, 10). For a child window the menu argument carries
    // the control id, which comes back in the low word of WM_COMMAND.
    HWND make(const char* className, DWORD style, const char* text = "", int id = 100, int height = 20) {
        HWND control = CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 150, height, m_parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and so cannot be
        // used in a function that returns one.
        EXPECT_NE(control, nullptr) << className;
        // Drops messages sent during creation, but also anything earlier controls reported, so
        // check those before making another control.
        notifications.clear();
        return control;
    }
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const Notification& n : notifications) out.push_back(n.code);
        return out;
    }
    HWND m_parent = nullptr;
};

std::string textOf(HWND hwnd) {
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// The auto styles change their own check on a click, while the plain ones leave it to the program
// and stay at 0. BS_AUTO3STATE goes from unchecked to checked, then indeterminate, then back to
// unchecked.
TEST_F(Controls, ButtonsChangeStateOnClicksByType) {
    struct Case {
        DWORD style;
        std::vector<LRESULT> afterClicks;  // BM_GETCHECK after each of three clicks
    } cases[] = {
        {BS_PUSHBUTTON, {0, 0, 0}},
        {BS_CHECKBOX, {0, 0, 0}},
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_3STATE, {0, 0, 0}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_RADIOBUTTON, {0, 0, 0}},
        {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED, BST_CHECKED}},
    };
    for (const Case& c : cases) {
        HWND button = make("Button", c.style, "b");
        for (size_t i = 0; i < c.afterClicks.size(); ++i) {
            SendMessage(button, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), c.afterClicks[i]) << c.style << " click " << i;
        }
        // Every style reports each click once, whether or not its check changed.
        EXPECT_EQ(notifications, std::vector<Notification>(3, Notification{100, BN_CLICKED})) << c.style;
        DestroyWindow(button);
    }
    HWND twoState = make("Button", BS_CHECKBOX);
    // A two-state box has no indeterminate state, so it stores the value as checked.
    SendMessage(twoState, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(twoState, BM_GETCHECK, 0, 0), BST_CHECKED);
    EnableWindow(twoState, FALSE);
    SendMessage(twoState, BM_CLICK, 0, 0);
    // Nothing has arrived since make cleared the list, so neither BM_SETCHECK nor a click on the
    // disabled box is reported.
    EXPECT_TRUE(notifications.empty());
    HWND group = make("Button", BS_GROUPBOX, "Options");
    EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

// WS_GROUP starts a new group, which makes {a, b} one group and {c} another. c is clicked first so
// that the later clicks on a and b would clear it if the group border were ignored.
TEST_F(Controls, AutoRadioButtonsClearTheirGroupOnly) {
    HWND a = make("Button", BS_AUTORADIOBUTTON | WS_GROUP, "a", 1);
    HWND b = make("Button", BS_AUTORADIOBUTTON, "b", 2);
    HWND c = make("Button", BS_AUTORADIOBUTTON | WS_GROUP, "c", 3);
    SendMessage(c, BM_CLICK, 0, 0);
    SendMessage(a, BM_CLICK, 0, 0);
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Controls, EditTypingSelectionAndLimits) {
    // Each case acts on a new edit and then states the expected text and selection. Equal start
    // and end mean a bare caret at that position.
    struct Case {
        const char* name;
        DWORD style;
        std::function<void(HWND)> act;
        const char* text;
        DWORD start, end;
    } cases[] = {
        {"typing inserts at the caret", 0, [](HWND e) { for (char ch : std::string("abc")) SendMessage(e, WM_CHAR, ch, 0); },
         "abc", 3, 3},
        {"backspace and delete", 0, [](HWND e) {
             // With the caret in "he|llo", backspace takes the 'e' and leaves "h|llo"; delete then
             // takes the 'l' after the caret and leaves "h|lo", with the caret at 1.
             SetWindowText(e, "hello");
             SendMessage(e, EM_SETSEL, 2, 2);
             SendMessage(e, WM_CHAR, '\b', 0);
             SendMessage(e, WM_KEYDOWN, VK_DELETE, 0);
         }, "hlo", 1, 1},
        {"replace the selection", 0, [](HWND e) {
             SetWindowText(e, "hello world");
             // The range 0 to 5 covers "hello". The replacement has 7 characters, so the caret
             // ends at 7.
             SendMessage(e, EM_SETSEL, 0, 5);
             SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("goodbye"));
         }, "goodbye world", 7, 7},
        {"select to the end with -1", 0, [](HWND e) { SetWindowText(e, "abcdef"); SendMessage(e, EM_SETSEL, 2, -1); },
         "abcdef", 2, 6},
        {"reversed selection reads in order", 0, [](HWND e) { SetWindowText(e, "abcdef"); SendMessage(e, EM_SETSEL, 5, 1); },
         "abcdef", 1, 5},
        {"the limit stops typing and pasting", 0, [](HWND e) {
             // The fourth typed character is refused at the limit of 3, and EM_REPLACESEL then
             // finds no room for any of "xyz".
             SendMessage(e, EM_LIMITTEXT, 3, 0);
             for (char ch : std::string("abcd")) SendMessage(e, WM_CHAR, ch, 0);
             SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("xyz"));
         }, "abc", 3, 3},
        {"number edits refuse letters", ES_NUMBER, [](HWND e) { for (char ch : std::string("1a2")) SendMessage(e, WM_CHAR, ch, 0); },
         "12", 2, 2},
        {"upper case", ES_UPPERCASE, [](HWND e) { for (char ch : std::string("aB")) SendMessage(e, WM_CHAR, ch, 0); }, "AB", 2, 2},
        {"read-only ignores keys", ES_READONLY, [](HWND e) {
             // ES_READONLY stops the user's keys but not the program, so SetWindowText still works
             // and leaves the caret at 0.
             SetWindowText(e, "fixed");
             SendMessage(e, WM_CHAR, 'x', 0);
             SendMessage(e, WM_KEYDOWN, VK_DELETE, 0);
         }, "fixed", 0, 0},
        {"shift and arrows extend the selection", 0, [](HWND e) {
             SetWindowText(e, "abcd");
             SendMessage(e, WM_KEYDOWN, VK_END, 0);
             // WM_KEYDOWN for an arrow does not say whether shift is held, so the key state is set
             // separately. End puts the caret at 4 and two shifted lefts move it to 2, which
             // selects 2 to 4. Shift is released again so that later cases do not run with it
             // held.
             testapi::keyDown(VK_SHIFT);
             SendMessage(e, WM_KEYDOWN, VK_LEFT, 0);
             SendMessage(e, WM_KEYDOWN, VK_LEFT, 0);
             testapi::keyUp(VK_SHIFT);
         }, "abcd", 2, 4},
        {"multi-line enter breaks the line", ES_MULTILINE, [](HWND e) {
             // Enter arrives as '\r' but is stored as "\r\n", so the text has 5 characters and the
             // caret counts both halves of the break.
             for (char ch : std::string("ab\rc")) SendMessage(e, WM_CHAR, ch, 0);
         }, "ab\r\nc", 5, 5},
    };
    for (const Case& c : cases) {
        HWND edit = make("Edit", c.style);
        c.act(edit);
        EXPECT_EQ(textOf(edit), c.text) << c.name;
        DWORD start = 0, end = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
        DestroyWindow(edit);
    }
}

// A change is reported as EN_UPDATE followed by EN_CHANGE, and the order is part of what is
// checked.
TEST_F(Controls, EditNotifiesUpdateThenChangeAndMaxText) {
    HWND edit = make("Edit", 0);
    SendMessage(edit, WM_CHAR, 'a', 0);
    EXPECT_EQ(codes(), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    notifications.clear();
    // The edit already holds one character, so at a limit of 1 the 'b' is refused; EN_MAXTEXT then
    // comes alone, without an update or change.
    SendMessage(edit, EM_LIMITTEXT, 1, 0);
    SendMessage(edit, WM_CHAR, 'b', 0);
    EXPECT_EQ(codes(), (std::vector<int>{EN_MAXTEXT}));
    notifications.clear();
    SetWindowText(edit, "set");  // single-line edits report a set text
    EXPECT_EQ(codes(), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    // Setting the text reports a change yet leaves the modify flag clear.
    EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), FALSE);

    HWND multi = make("Edit", ES_MULTILINE);
    // Unlike the single-line edit above, a multi-line edit reports nothing when its text is set.
    SetWindowText(multi, "a\r\nb");
    EXPECT_TRUE(notifications.empty());
}

// The mask concerns display only: GetWindowText still returns what was typed. The 100 passed to
// typeText is the id make gives by default.
TEST_F(Controls, PasswordEditsShowStarsButKeepTheirText) {
    HWND edit = make("Edit", ES_PASSWORD);
    testapi::typeText(m_parent, 100, "secret");
    EXPECT_EQ(textOf(edit), "secret");
    EXPECT_EQ(SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
}

// Works on pixels in two passes: the first finds the rectangle that encloses the highlight colour,
// the second counts text colours inside it.
TEST_F(Controls, SelectedTextReadsInTheHighlightsTextColour) {
    HWND edit = make("Edit", 0, "127.0.0.1");
    // An edit normally hides its selection without the focus, so the focus has to come before the
    // paint.
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    // Paints at once, so the pixels read below already show the selection.
    UpdateWindow(edit);
    RECT client;
    GetClientRect(edit, &client);
    // Starts inside out, so the first matching pixel sets all four sides. If none matches, left
    // stays above right and the assertion after the loop fails.
    RECT band{client.right, client.bottom, -1, -1};
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            if (testapi::windowPixel(edit, x, y) != GetSysColor(COLOR_HIGHLIGHT)) continue;
            band = {std::min<LONG>(band.left, x), std::min<LONG>(band.top, y), std::max<LONG>(band.right, x),
                    std::max<LONG>(band.bottom, y)};
        }
    }
    ASSERT_LT(band.left, band.right) << "the selection is highlighted";
    int highlightText = 0, usualText = 0;
    for (int y = band.top; y <= band.bottom; ++y) {
        for (int x = band.left; x <= band.right; ++x) {
            const COLORREF pixel = testapi::windowPixel(edit, x, y);
            // Only exact colours count, each adding 0 or 1; blended shades at the edges of glyphs
            // fall in neither total.
            highlightText += pixel == GetSysColor(COLOR_HIGHLIGHTTEXT);
            usualText += pixel == GetSysColor(COLOR_WINDOWTEXT);
        }
    }
    EXPECT_GT(highlightText, 0) << "the selected digits show in the highlight's text colour";
    EXPECT_EQ(usualText, 0) << "nothing on the highlight is drawn in the usual text colour";
}

// Follows the first visible line through direct scrolling, caret scrolling, the wheel and typing,
// including the limits at both ends.
TEST_F(Controls, MultiLineEditsScrollByLines) {
    HWND edit = make("Edit", ES_MULTILINE | ES_AUTOVSCROLL, "", 100, 40);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetWindowText(edit, text.c_str());
    // Twenty lines that each end in a break leave an empty one after the last, which makes 21.
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 21);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 2, 0), 16);  // "line 0\r\n" is 8 characters
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 16, 0), 6);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 17, 0), 2);
    SendMessage(edit, EM_LINESCROLL, 0, 5);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
    SendMessage(edit, EM_LINESCROLL, 0, -50);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    int length = GetWindowTextLength(edit);
    SendMessage(edit, EM_SETSEL, length, length);
    SendMessage(edit, EM_SCROLLCARET, 0, 0);
    int first = static_cast<int>(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(first, 10);
    EXPECT_LE(first, 20);
    SendMessage(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    // One wheel notch moves three lines. The bound is 20, the last line's index, so the wheel may
    // bring the last line to the top of the view.
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), std::min(first + 3, 20));
    // Typing past the last visible line scrolls as it goes.
    SendMessage(edit, EM_LINESCROLL, 0, -50);
    // The view was just sent back to the top. Typing at the end must bring it to the same first
    // line that EM_SCROLLCARET gave; length is still right because no text has changed since it
    // was read.
    SendMessage(edit, EM_SETSEL, length, length);
    SendMessage(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), first);
    HWND single = make("Edit", 0);
    // A single-line edit refuses to scroll by lines and answers FALSE.
    EXPECT_FALSE(SendMessage(single, EM_LINESCROLL, 0, 3));
}

// Without ES_AUTOHSCROLL a multi-line edit wraps at its width; with it, a line grows sideways and
// only real breaks count.
TEST_F(Controls, MultiLineEditsWrapWordsAtTheirWidth) {
    const char* text = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
    HWND wrapping = make("Edit", ES_MULTILINE, text, 100, 60);
    LRESULT lines = SendMessage(wrapping, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 2);
    for (LRESULT line = 1; line < lines; ++line) {
        LRESULT start = SendMessage(wrapping, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        EXPECT_EQ(text[start - 1], ' ') << "line " << line << " starts after a space";
    }
    HWND scrolling = make("Edit", ES_MULTILINE | ES_AUTOHSCROLL, text, 101, 60);
    EXPECT_EQ(SendMessage(scrolling, EM_GETLINECOUNT, 0, 0), 1);
    // With no space to break at, 200 letters in an edit 150 wide must be split inside the word.
    std::string word(200, 'w');
    SetWindowText(scrolling, word.c_str());
    SetWindowText(wrapping, word.c_str());
    EXPECT_GT(SendMessage(wrapping, EM_GETLINECOUNT, 0, 0), 1) << "a word wider than the edit is broken";
    EXPECT_EQ(SendMessage(scrolling, EM_GETLINECOUNT, 0, 0), 1);
}

// Follows one list through sorting, searching, inserting, deleting, picking and scrolling. The
// steps build on each other, so the indexes expected later depend on the earlier ones.
TEST_F(Controls, ListBoxesKeepSortedItemsWithDataAndSelection) {
    HWND list = make("ListBox", LBS_SORT | LBS_NOTIFY, "", 100, 100);
    for (const char* name : {"charlie", "Alpha", "bravo", "alpha2"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    char text[32];
    std::vector<std::string> order;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        order.push_back(text);
    }
    // Sorting ignores case: "Alpha" comes before "alpha2" as its prefix, and both come before
    // "bravo".
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "alpha2", "bravo", "charlie"}));
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 3, 0), 7);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
    // A search begins at the item after start and wraps round. "al" from -1 finds 0 and from 0
    // finds 1; from 1 it passes 2 and 3 and comes back to 0. LB_FINDSTRING matches a prefix,
    // LB_FINDSTRINGEXACT the whole text, both without regard to case.
    struct Find {
        UINT message;
        int start;
        const char* text;
        LRESULT index;
    } finds[] = {
        {LB_FINDSTRING, -1, "al", 0}, {LB_FINDSTRING, 0, "al", 1}, {LB_FINDSTRING, 1, "AL", 0},
        {LB_FINDSTRING, -1, "z", LB_ERR}, {LB_FINDSTRINGEXACT, -1, "ALPHA", 0}, {LB_FINDSTRINGEXACT, -1, "alp", LB_ERR},
    };
    for (const Find& f : finds)
        EXPECT_EQ(SendMessage(list, f.message, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(f.text)), f.index)
            << f.text << " from " << f.start;

    SendMessage(list, LB_SETITEMDATA, 2, 0xB0);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 0xB0);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_TRUE(notifications.empty());  // a program's selection is not announced
    // LB_INSERTSTRING puts the item where it is told, even in a sorted list. "bravo" moves from 2
    // to 3 and takes its selection and data along.
    SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first"));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 3, 0), 0xB0);
    // The answer is the number of items left, 5 - 1 = 4. The deleted item was the selected one, so
    // no selection remains.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 3, 0), 4);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // The selection count belongs to multiple-selection lists; a single-selection one answers
    // LB_ERR.
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), LB_ERR);

    ASSERT_TRUE(testapi::pickItem(m_parent, 100, 1));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // The pick also gives the list the focus, which is reported before the new selection.
    EXPECT_EQ(codes(), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
    notifications.clear();
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(codes(), (std::vector<int>{LBN_SELCHANGE}));
    notifications.clear();
    // Item 2 is already selected, so the double click reports no LBN_SELCHANGE.
    ASSERT_TRUE(testapi::doubleClickItem(m_parent, 100, 2));
    EXPECT_EQ(codes(), (std::vector<int>{LBN_DBLCLK}));
    // Makes the list longer than its window, so there is something to scroll.
    for (int i = 0; i < 30; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
    SendMessage(list, LB_SETTOPINDEX, 0, 0);
    SendMessage(list, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
    // Four notches up would be twelve rows from row 3, so the list stops at 0.
    SendMessage(list, WM_MOUSEWHEEL, MAKEWPARAM(0, 4 * WHEEL_DELTA), 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(testapi::pickItem(m_parent, 100, 0));
}

// Sorted adds answer the index each item took, and data set there stays with
// its item as later items sort in front of it.
TEST_F(Controls, SortedAddsReturnTheirIndexAndDataFollowsItsItem) {
    // Holds the message numbers that differ between the two classes, so the same steps run on
    // both.
    struct Kind {
        const char* className;
        DWORD style;
        UINT add, setData, getData, getText, count;
    };
    const Kind kinds[] = {
        {"ListBox", LBS_SORT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA, LB_GETTEXT, LB_GETCOUNT},
        {"ComboBox", CBS_DROPDOWNLIST | CBS_SORT, CB_ADDSTRING, CB_SETITEMDATA, CB_GETITEMDATA, CB_GETLBTEXT,
         CB_GETCOUNT},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.className);
        HWND control = make(kind.className, kind.style, "", 100, 100);
        // Each index is the place at the time of adding: "apple" goes in at 0 and pushes "banana"
        // and "Cherry" to 1 and 2, after which "Date" lands at 3.
        const struct {
            const char* text;
            LRESULT index;
        } adds[] = {{"banana", 0}, {"Cherry", 1}, {"apple", 0}, {"Date", 3}};
        for (const auto& add : adds) {
            const LRESULT index = SendMessage(control, kind.add, 0, reinterpret_cast<LPARAM>(add.text));
            EXPECT_EQ(index, add.index) << add.text;
            // The data is the first letter of the item's own text, so the loop below can match the
            // two without knowing the final order.
            SendMessage(control, kind.setData, index, static_cast<LPARAM>(add.text[0]));
        }
        ASSERT_EQ(SendMessage(control, kind.count, 0, 0), 4);
        for (int i = 0; i < 4; ++i) {
            char text[32];
            SendMessage(control, kind.getText, i, reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(SendMessage(control, kind.getData, i, 0), text[0]) << text;
        }
        DestroyWindow(control);
    }
}

// LB_SETSEL takes the new state in wParam and the index in lParam, the reverse of what one might
// expect from the other list messages.
TEST_F(Controls, MultipleSelectionListBoxes) {
    HWND list = make("ListBox", LBS_MULTIPLESEL, "", 100, 100);
    for (const char* name : {"a", "b", "c", "d"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessage(list, LB_SETSEL, TRUE, 1);
    SendMessage(list, LB_SETSEL, TRUE, 3);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
    int selected[4] = {};
    // The 4 is the room in the array; the answer is how many indexes were written, in rising
    // order.
    EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 2);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 3);
    testapi::pickItem(m_parent, 100, 3);  // a click toggles
    EXPECT_EQ(SendMessage(list, LB_GETSEL, 3, 0), 0);
    // Index -1 applies the state to every item.
    SendMessage(list, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 4);
    // LB_SETCURSEL is for single-selection lists and fails here.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(notifications.empty());  // no LBS_NOTIFY, no notifications
}

// Checks the bar's geometry, range and drawing, then scrolls both by clicking on the strip and by
// sending WM_VSCROLL.
TEST_F(Controls, ListBoxesShowAScrollBarThatFollowsAndScrollsThem) {
    HWND list = make("ListBox", WS_VSCROLL | WS_BORDER, "", 100, 100);
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    // Lets pending messages run, paints among them, before pixels are read.
    testapi::pumpMessages();
    RECT client, window;
    GetClientRect(list, &client);
    GetWindowRect(list, &window);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // The window is 150 wide and loses one pixel of border on each side, then the width of the
    // bar.
    EXPECT_EQ(client.right, 150 - 2 - bar);  // the strip comes out of the client area
    // Integer division counts whole rows only; a partly visible row is no part of the page.
    const int rows = client.bottom / static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 19);
    EXPECT_EQ(info.nPage, static_cast<UINT>(rows));

    // Pixels of the strip (window coordinates) just inside both ends of its track.
    const int stripX = 1 + client.right + bar / 2;
    // Skips the border and an arrow button as long as the bar is wide, then goes four pixels into
    // the track; the bottom end mirrors this.
    const int trackTop = 1 + bar + 4, trackBottom = window.bottom - window.top - 1 - bar - 4;
    const COLORREF thumb = GetSysColor(COLOR_BTNFACE), track = GetSysColor(COLOR_SCROLLBAR);
    // At the top position the thumb covers the upper end and the lower end shows bare track. After
    // SB_BOTTOM the same two pixels trade colours.
    EXPECT_EQ(testapi::windowPixel(list, stripX, trackTop), thumb);
    EXPECT_EQ(testapi::windowPixel(list, stripX, trackBottom), track);

    // The down arrow scrolls a line; below the thumb, a page.
    testapi::click(window.left + stripX, window.bottom - 1 - bar / 2);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    // trackBottom counts from the window's top edge, so adding window.top gives screen
    // coordinates. The spot lies below the thumb, so the list moves on by a page, from 1 to 1 +
    // rows.
    testapi::click(window.left + stripX, window.top + 1 + trackBottom);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1 + rows);

    SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
    // The last position still fills the page, so with 20 items the top index stops at 20 - rows.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 20 - rows);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 20 - rows);
    EXPECT_EQ(testapi::windowPixel(list, stripX, trackTop), track);
    EXPECT_EQ(testapi::windowPixel(list, stripX, trackBottom), thumb);
    // The wanted position travels in the high word, beside the scroll code.
    SendMessage(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
    SendMessage(list, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 2);
}

// The bar and the first visible line must agree whichever of them starts the scrolling.
TEST_F(Controls, MultiLineEditsKeepTheirScrollBarOnTheirLines) {
    HWND edit = make("Edit", ES_MULTILINE | WS_VSCROLL, "", 100, 60);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
    // The final line has no break after it, so there are 21 lines and the highest index is 20.
    text += "last";
    SetWindowText(edit, text.c_str());
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 20);
    EXPECT_GT(info.nPage, 0u);
    SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), 1);
    SendMessage(edit, EM_LINESCROLL, 0, 4);
    // EM_LINESCROLL is relative: 1 + 4 = 5, and the bar follows.
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), 5);
    SendMessage(edit, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(Controls, DropDownCombosEditAndPickWithNotifications) {
    HWND combo = make("ComboBox", CBS_DROPDOWN | CBS_SORT, "", 100, 120);
    for (const char* name : {"yahoo", "aim", "msn"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // Sorted, the items are aim, msn, yahoo, and the exact search ignores case.
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("MSN")), 1);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(textOf(combo), "yahoo");
    // Selecting from the program fills in the text but reports nothing.
    EXPECT_TRUE(notifications.empty());

    testapi::replaceText(m_parent, 100, "ic");
    EXPECT_EQ(textOf(combo), "ic");
    std::vector<int> typed = codes();
    ASSERT_GE(typed.size(), 2u);
    // Only the last two codes are compared, because replacing the text may report more than one
    // change on the way.
    EXPECT_EQ(typed[typed.size() - 2], CBN_EDITUPDATE);
    EXPECT_EQ(typed.back(), CBN_EDITCHANGE);
    notifications.clear();

    ASSERT_TRUE(testapi::pickItem(m_parent, 100, std::string("aim")));
    // Picking opens the list, selects, accepts and closes it, and each step is reported in that
    // order.
    EXPECT_EQ(codes(), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(textOf(combo), "aim");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    char item[16];
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item)), 3);
    EXPECT_STREQ(item, "msn");
    SendMessage(combo, CB_SETITEMDATA, 1, 7);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 7);
    // CB_SELECTSTRING matches by prefix and selects what it finds, so the edit's text changes too.
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ya")), 2);
    EXPECT_EQ(textOf(combo), "yahoo");
    SendMessage(combo, CB_LIMITTEXT, 2, 0);
    // The limit set above applies to typed text, so only two of the three characters get in.
    testapi::replaceText(m_parent, 100, "abc");
    EXPECT_EQ(textOf(combo), "ab");
    // As with list boxes, deleting answers the number of items left.
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 5, 0), CB_ERR);
}

// Clicks the middle of row `index` of a combo box's list window.
void clickListRow(HWND list, int rowHeight, int index) {
    // With rows 16 high, index 1 gives y = 16 + 8 = 24. The point must then be converted, because
    // click takes screen coordinates.
    POINT at{5, rowHeight * index + rowHeight / 2};
    ClientToScreen(list, &at);
    testapi::click(at.x, at.y);
}

TEST_F(Controls, TheDroppedListPicksTheClickedItem) {
    HWND combo = make("ComboBox", CBS_DROPDOWNLIST, "", 100, 120);
    for (const char* name : {"one", "two", "three"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    RECT field;
    GetWindowRect(combo, &field);
    testapi::click(field.left + 5, (field.top + field.bottom) / 2);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // FindWindow searches top-level windows only, so the dropped list is a window of its own and
    // not a child of the combo.
    HWND list = FindWindow("ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    RECT shown;
    GetWindowRect(list, &shown);
    EXPECT_EQ(shown.top, field.bottom);
    int row = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    // Clears what opening the list reported, so the codes below belong to the click alone.
    notifications.clear();
    clickListRow(list, row, 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(textOf(combo), "two");
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    // Closing destroys the list window rather than hiding it, so the handle must not be used after
    // a pick.
    EXPECT_FALSE(IsWindow(list));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(Controls, SimpleCombosShowTheirListBelowTheFieldAndPickFromIt) {
    HWND combo = make("ComboBox", CBS_SIMPLE, "", 100, 120);
    for (const char* name : {"one", "two", "three"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // Here the list is a child of the combo and exists from the start, so it is looked up under
    // the combo.
    HWND list = FindWindowEx(combo, nullptr, "ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT field, shown;
    // Child 1001 is the combo's edit field.
    GetWindowRect(GetDlgItem(combo, 1001), &field);
    GetWindowRect(list, &shown);
    EXPECT_GE(shown.top, field.bottom);
    int row = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    notifications.clear();
    clickListRow(list, row, 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(textOf(combo), "two");
    // Nothing opens or closes in a simple combo, so the pick reports the new selection and no
    // more.
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SELCHANGE}));
    EXPECT_TRUE(IsWindow(list));  // a simple combo's list stays
    UpdateWindow(list);
    // Looks near the left edge, halfway down row 1, to see that the picked row is drawn as
    // selected.
    EXPECT_EQ(testapi::windowPixel(list, 1, row + row / 2), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(Controls, DropDownListCombosSelectByText) {
    HWND combo = make("ComboBox", CBS_DROPDOWNLIST, "", 100, 120);
    for (const char* name : {"one", "two"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // This style has no edit, so setting the text picks the item with that text and fails with
    // CB_ERR when there is none.
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("two")), TRUE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(textOf(combo), "two");
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("three")), CB_ERR);
    // Focus is taken before the clearing, so that any report of it stays out of the codes compared
    // below.
    SetFocus(combo);
    notifications.clear();
    SendMessage(combo, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(textOf(combo), "one");
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SELCHANGE}));
}

TEST_F(Controls, ScrollBarsClampAndReportToTheirParent) {
    HWND bar = make("ScrollBar", SBS_VERT, "", 100, 200);
    // After the size and mask come minimum 0, maximum 99, page 10 and position 500. The position
    // is cut to 99 - 10 + 1 = 90, and the call answers the position actually set.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 90);  // max - page + 1
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 90);
    // SetScrollPos answers the old position, 90, while the new one is raised from -5 to 0.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, -5, TRUE), 90);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    int low = 0, high = 0;
    SetScrollRange(bar, SB_CTL, 10, 20, FALSE);
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 20);
    // The position was 0, below the new minimum, so changing the range moved it up to 10.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
    SendMessage(bar, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(bar, WM_KEYDOWN, VK_PRIOR, 0);
    // Each key press sends its own code and then SB_ENDSCROLL.
    EXPECT_EQ(scrollCodes, (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL}));
    scrollCodes.clear();
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2));  // the top arrow
    EXPECT_EQ(scrollCodes, (std::vector<int>{SB_LINEUP, SB_ENDSCROLL}));

    // A window's own bar keeps its state apart from any control.
    SCROLLINFO own{sizeof own, SIF_RANGE | SIF_POS, 0, 50, 0, 20, 0};
    SetScrollInfo(m_parent, SB_VERT, &own, FALSE);
    EXPECT_EQ(GetScrollPos(m_parent, SB_VERT), 20);
    // The horizontal bar was never set and stays at 0, so a window's two bars do not share their
    // position either.
    EXPECT_EQ(GetScrollPos(m_parent, SB_HORZ), 0);
}

TEST_F(Controls, StaticsHoldImagesAndReportClicksWhenAsked) {
    HWND label = make("Static", SS_LEFT, "plain");
    EXPECT_EQ(SendMessage(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // Without SS_NOTIFY the label lets the mouse through to the window beneath it.
    EXPECT_EQ(SendMessage(label, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    HWND picture = make("Static", SS_BITMAP | SS_NOTIFY, "", 101);
    HBITMAP first = CreateBitmap(2, 2, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(2, 2, 1, 32, nullptr);
    // Each call answers the image held before it: none at first, then the first bitmap.
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessage(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
    SendMessage(picture, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(notifications, (std::vector<Notification>{{101, STN_CLICKED}}));
    // The test still owns both bitmaps, so it destroys the control that holds one of them before
    // deleting them.
    DestroyWindow(picture);
    DeleteObject(first);
    DeleteObject(second);
}

TEST_F(Controls, StandardClassesSurviveAWindowManagerReset) {
    testapi::resetUser();
    // Run by hand to register the parent class and create a new parent after the reset. m_parent
    // is replaced here, so TearDown destroys this second window.
    SetUp();
    // "#32770" is the class name of dialog boxes, checked together with the controls.
    for (const char* name : {"Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar", "#32770"}) {
        HWND control = make(name, 0);
        EXPECT_NE(control, nullptr) << name;
        DestroyWindow(control);
    }
}

}  // namespace
