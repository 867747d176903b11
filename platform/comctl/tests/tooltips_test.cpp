// Tooltips: tools found by rectangle when they share an id, texts by
// callback, the initial, reshow and pop delays on the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "testapi/clock.h"
#include "testapi/comctl.h"
#include "windows.h"
#include "commctrl.h"

namespace {

// Runs a tooltip control against a small strip window that plays the part of a toolbar. Simulated
// mouse moves reach stripProc, which relays them to the tooltip; the tooltip's timers run on a
// virtual clock that the tests advance, and its text requests come back to stripProc as WM_NOTIFY.
// The window procedure has no object to refer to, so it shares the tooltip handle, the request
// count and the pop marker with the fixture through these globals, which SetUp and TearDown reset.
HWND tooltip = nullptr;
int requests = 0;
std::string popped;

// A strip of three buttons, 0-30, 30-62 and 62-90, every tool id 0: the
// text callback names the button under the cursor, as a toolbar does.
LRESULT CALLBACK stripProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The tooltip sees the mouse only through these relayed messages. The null check covers the
    // time before SetUp has created it and after TearDown has destroyed it.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && tooltip) {
        MSG relayed{hwnd, message, wParam, lParam, 0, {}};
        SendMessage(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_GETDISPINFO) {
            ++requests;
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            POINT cursor{};
            GetCursorPos(&cursor);
            // GetCursorPos answers in screen coordinates while the button edges are relative to
            // the strip: screen x 145 becomes 45, which lies in 30-62 and gives "Away".
            ScreenToClient(hwnd, &cursor);
            static const char* names[] = {"Connect", "Away", "Prefs"};
            const int button = cursor.x < 30 ? 0 : cursor.x < 62 ? 1 : cursor.x < 90 ? 2 : -1;
            info->lpszText = button < 0 ? nullptr : const_cast<char*>(names[button]);
        }
        if (header->code == TTN_POP) popped = "popped";
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Builds the strip and a tooltip with three callback tools before each test and removes them
// afterwards.
class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The virtual clock is switched on before the windows exist, so no timer of theirs starts
        // on real time.
        testapi::useVirtualClock();
        InitCommonControls();
        WNDCLASS wc{};
        wc.lpfnWndProc = stripProc;
        wc.lpszClassName = "TooltipTestStrip";
        RegisterClass(&wc);
        m_strip = CreateWindowEx(0, "TooltipTestStrip", "", WS_POPUP | WS_VISIBLE, 100, 100, 120, 30, nullptr,
                                 nullptr, nullptr, nullptr);
        tooltip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(tooltip, nullptr);
        const int edges[] = {0, 30, 62, 90};
        for (int i = 0; i < 3; ++i) {
            TOOLINFO tool{};
            // The V1 size ends before lParam, so these tools also check that the control accepts
            // the shorter structure; later tests pass the full size.
            tool.cbSize = TTTOOLINFO_V1_SIZE;
            tool.hwnd = m_strip;
            tool.uId = 0;
            tool.rect = RECT{edges[i], 0, edges[i + 1], 30};
            tool.lpszText = LPSTR_TEXTCALLBACK;
            ASSERT_TRUE(SendMessage(tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)));
        }
        requests = 0;
        popped.clear();
    }
    void TearDown() override {
        DestroyWindow(tooltip);
        // Nulled before the strip is destroyed, so that stripProc cannot relay to a tooltip that
        // is gone.
        tooltip = nullptr;
        DestroyWindow(m_strip);
        UnregisterClass("TooltipTestStrip", nullptr);
        testapi::useRealClock();
    }
    // Advancing the clock alone is not enough: the timers take effect when their messages are
    // pumped.
    void wait(uint64_t ms) {
        testapi::advanceClock(ms);
        testapi::pumpMessages();
    }
    // An empty string stands for no visible tip.
    std::string shown() {
        auto tip = testapi::shownTooltip();
        return tip ? tip->text : "";
    }
    HWND m_strip = nullptr;
};

TEST_F(TooltipTest, TheTipOfTheToolUnderTheMouseShowsAfterTheInitialDelay) {
    testapi::mouseMove(145, 110);
    // 400 ms is still short of the initial delay, and the text must not be requested early either;
    // the next 150 ms bring the total to 550.
    wait(400);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(requests, 0);
    wait(150);
    auto tip = testapi::shownTooltip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, "Away");
    EXPECT_EQ(tip->toolWindow, m_strip);
    EXPECT_EQ(tip->toolId, 0u);
    EXPECT_EQ(tip->toolRect.left, 30);  // found by rectangle, not by the shared id
    EXPECT_TRUE(IsWindowVisible(tip->tooltip));
    EXPECT_GT(tip->rect.top, 110);  // below the cursor
}

TEST_F(TooltipTest, MovingToAnotherToolReshowsAndLeavingOrClickingHides) {
    testapi::mouseMove(110, 110);
    wait(600);
    EXPECT_EQ(shown(), "Connect");
    testapi::mouseMove(112, 112);  // same tool: the tip stays
    EXPECT_EQ(shown(), "Connect");
    // Client x 80 lies in the third tool. The old tip goes at once, but the new one waits for the
    // reshow delay, which is shorter than the initial one, so 150 ms are enough.
    testapi::mouseMove(180, 110);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(popped, "popped");
    wait(150);
    EXPECT_EQ(shown(), "Prefs");

    testapi::mouseDown();
    testapi::mouseUp();
    EXPECT_EQ(shown(), "");
    wait(1000);
    EXPECT_EQ(shown(), "");  // not again until the mouse reaches another tool

    // Client x 115 is still inside the 120-pixel strip, so the move is relayed, but it is right of
    // the last tool edge at 90.
    testapi::mouseMove(215, 110);  // on the strip, past the last tool
    wait(1000);
    EXPECT_EQ(shown(), "");
}

TEST_F(TooltipTest, TheTipPopsAfterItsTimeAndNotAtAllWhenInactive) {
    testapi::mouseMove(110, 110);
    wait(600);
    EXPECT_EQ(shown(), "Connect");
    wait(5000);
    EXPECT_EQ(shown(), "");

    SendMessage(tooltip, TTM_ACTIVATE, FALSE, 0);
    testapi::mouseMove(145, 110);
    wait(1000);
    EXPECT_EQ(shown(), "");
    SendMessage(tooltip, TTM_ACTIVATE, TRUE, 0);
    // Activating does not show a tip by itself; a relayed mouse move has to start the delay again.
    testapi::mouseMove(146, 110);
    wait(600);
    EXPECT_EQ(shown(), "Away");
}

TEST_F(TooltipTest, ToolsByIdTakeNewRectanglesAndGivenTexts) {
    SendMessage(tooltip, TTM_ACTIVATE, TRUE, 0);
    // Tools of a tree list: one per item id, rectangles set later.
    for (UINT_PTR id = 7; id <= 8; ++id) {
        TOOLINFO tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = m_strip;
        tool.uId = id;
        tool.lpszText = const_cast<char*>(id == 7 ? "seven" : "eight");
        SendMessage(tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Three strip buttons from SetUp plus the two added here.
    EXPECT_EQ(SendMessage(tooltip, TTM_GETTOOLCOUNT, 0, 0), 5);
    // Drop the strip's buttons (the first tool of id 0 each time).
    for (int i = 0; i < 3; ++i) {
        TOOLINFO tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = m_strip;
        SendMessage(tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    }
    EXPECT_EQ(SendMessage(tooltip, TTM_GETTOOLCOUNT, 0, 0), 2);

    TOOLINFO rect{};
    rect.cbSize = sizeof rect;
    rect.hwnd = m_strip;
    rect.uId = 8;
    // Only tool 8 gets a rectangle. Tool 7 keeps its empty one, which contains no point, so client
    // point (50, 25) can only find "eight".
    rect.rect = RECT{0, 15, 120, 30};
    SendMessage(tooltip, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&rect));
    testapi::mouseMove(150, 125);
    wait(600);
    EXPECT_EQ(shown(), "eight");

    rect.lpszText = const_cast<char*>("eight, renamed");
    SendMessage(tooltip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&rect));
    // No wait is needed, as the text of a visible tip changes at once.
    EXPECT_EQ(shown(), "eight, renamed");

    TTHITTESTINFO hit{};
    hit.hwnd = m_strip;
    hit.pt = POINT{5, 20};
    hit.ti.cbSize = sizeof hit.ti;
    char text[80] = {};
    hit.ti.lpszText = text;
    ASSERT_TRUE(SendMessage(tooltip, TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(hit.ti.uId, 8u);
    EXPECT_STREQ(text, "eight, renamed");
    // y = 5 is above the rectangle's top at 15, and the strip's own tools were deleted, so nothing
    // is hit.
    hit.pt = POINT{5, 5};
    EXPECT_FALSE(SendMessage(tooltip, TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

TEST_F(TooltipTest, AnEmptyCallbackTextShowsNoTip) {
    TOOLINFO tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_strip;
    tool.uId = 0;
    // All three tools share id 0, so each pass removes the first one left.
    for (int i = 0; i < 3; ++i) SendMessage(tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    tool.rect = RECT{90, 0, 120, 30};  // the callback gives no text past 90
    tool.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    testapi::mouseMove(200, 110);
    wait(600);
    // The count shows that the tip is missing because the answer was empty, not because the text
    // was never requested.
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(testapi::shownTooltip());
}

}  // namespace
