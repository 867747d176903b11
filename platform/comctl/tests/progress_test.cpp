// Progress bars: range, position, steps and the painted share.
#include <gtest/gtest.h>

#include "notify_parent.h"
#include "testapi/gdi.h"

namespace {

// Drives a progress bar inside a NotifyParent by messages and checks the returned old values, the
// resulting position and the painted pixels.
TEST(ProgressBar, PositionStaysInRangeAndStepsWrap) {
    comctl_test::NotifyParent parent;
    HWND bar = parent.makeChild(PROGRESS_CLASS, 0, 100, 10);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 2)), MAKELRESULT(0, 100));
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
        int position;
    };
    // Each step starts from the position the last one left, so the order matters. In the range 0
    // to 2, setting 7 clamps to 2 and answers the old position 1. The third PBM_STEPIT goes from 2
    // to 3, past the top, and wraps to 1. The new range 10 to 1000 then lifts position 1 to 10.
    const std::vector<Step> steps = {
        {PBM_SETPOS, 1, 0, 0, 1},     {PBM_SETPOS, 7, 0, 1, 2},  {PBM_DELTAPOS, static_cast<WPARAM>(-5), 0, 2, 0},
        {PBM_SETSTEP, 1, 0, 10, 0},   {PBM_STEPIT, 0, 0, 0, 1},  {PBM_STEPIT, 0, 0, 1, 2},
        {PBM_STEPIT, 0, 0, 2, 1},     {PBM_SETRANGE32, 10, 1000, MAKELRESULT(0, 2), 10},
        {PBM_SETPOS, 500, 0, 10, 500},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(SendMessage(bar, s.message, s.wParam, s.lParam), s.answer) << s.message;
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), s.position) << s.message;
    }
    PBRANGE range{};
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 10);
    EXPECT_EQ(range.iHigh, 1000);
}

TEST(ProgressBar, PaintsTheDoneShareInTheBarColour) {
    comctl_test::NotifyParent parent;
    HWND bar = parent.makeChild(PROGRESS_CLASS, 0, 100, 10);
    SendMessage(bar, PBM_SETPOS, 40, 0);
    SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(0, 200, 0));
    UpdateWindow(bar);
    // The range is still the default 0 to 100 on a bar 100 pixels wide, so position 40 ends the
    // fill near x = 40, between the two sampled pixels.
    EXPECT_EQ(testapi::windowPixel(bar, 39, 5), RGB(0, 200, 0));
    EXPECT_EQ(testapi::windowPixel(bar, 41, 5), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
