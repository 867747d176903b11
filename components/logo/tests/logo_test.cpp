// The animated logo in the real host: its frames shown in turn on the
// platform clock at the skin's speed, looping or stopping on the last,
// paused and resumed, its speed changed on its page in the host's
// preferences, and skins it cannot use.
#include <filesystem>
#include <fstream>

#include "component_exports.h"
#include "logo_window.h"
#include "main_window_fixture.h"
#include "resource_ids.h"
#include "testapi/comctl.h"
#include "testapi/dialogs.h"

namespace {

using namespace main_window;

// The size of one frame. The frames lie side by side in logo.bmp, so frame k starts at x = k *
// 119.
constexpr int kWidth = 119, kHeight = 57;

// The pixels of logo.bmp's first frames where the frames differ (their
// letters), read once: a pixel read from the bitmap costs a platform call.
class Frames {
public:
    // Takes 32 columns by 9 rows, 288 pixels, from each frame. Frame 2's first sample, for
    // example, is read at x = 2 * 119 + 12 = 250, y = 20. The samples are stored row by row, and
    // shownIn has to walk them in that same order.
    Frames(const std::string& bitmap, int count) {
        const SkinImage image(bitmap);
        for (int k = 0; k < count; ++k) {
            m_samples.emplace_back();
            for (int y = kTop; y < kBottom; y += 2)
                for (int x = kLeft; x < kRight; x += 3) m_samples.back().push_back(image.pixel(k * kWidth + x, y));
        }
    }
    // Which frame the logo window shows; -1 for none.
    int shownIn(HWND logo) const {
        // One read of the window: each single pixel read would take the whole surface.
        const testapi::Pixels shown = testapi::windowAsShown(logo);
        // A window that does not reach past the sampled box has no pixel to compare at its far
        // edge, so it counts as showing no frame.
        if (shown.width < kRight || shown.height < kBottom) return -1;
        // The first frame whose samples all agree wins, and a single differing pixel ends the
        // comparison of that frame. Two frames alike in the sampled box would both be reported
        // under the lower number.
        for (size_t k = 0; k < m_samples.size(); ++k) {
            size_t i = 0;
            bool same = true;
            for (int y = kTop; y < kBottom && same; y += 2)
                for (int x = kLeft; x < kRight && same; x += 3) same = shown.at(x, y) == m_samples[k][i++];
            if (same) return static_cast<int>(k);
        }
        return -1;
    }

private:
    // The left and top edges are inside the sampled box, the right and bottom ones outside it.
    static constexpr int kLeft = 12, kRight = 107, kTop = 20, kBottom = 37;
    std::vector<std::vector<COLORREF>> m_samples;
};

// Finds the logo by the name LogoWindow::initialize passes to create(). The result is null when
// the main window has no such child, which the unreadable skin's test relies on.
HWND logoWindow(HWND main) { return childOfClass(main, "Logo for tessivar").hwnd; }

// The clock moved on 1 ms at a time until the logo shows another frame; how long that took.
int untilTheFrameChanges(HWND logo, const Frames& frames) {
    // Steps of 1 ms make the result exact to the millisecond. It gives up with -1 after a second,
    // so a logo that stands still fails the test instead of hanging it.
    const int before = frames.shownIn(logo);
    for (int ms = 1; ms <= 1000; ++ms) {
        advance(1);
        if (frames.shownIn(logo) != before) return ms;
    }
    return -1;
}

template <class Fn>
Fn logoExport(const MainWindowProgram& program, const char* name) {
    // GetModuleHandle finds a library that is already loaded and does not load one, so this works
    // only while the program runs with its logo.
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandle((program.dir + "logo.dll").c_str()), name)));
}

TEST(Logo, FramesFollowOneAnotherAtTheSkinsSpeedAndLoop) {
    MainWindowProgram program;
    const Frames frames(program.skinFile("logo.bmp"), 12);
    std::vector<int> shown;
    int period = 0;
    RECT placed{};
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            HWND logo = logoWindow(main);
            placed = windowRect(logo);
            MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&placed), 2);
            // The first change can come part of the way through a period, so only the time from
            // that change to the next measures a whole one.
            untilTheFrameChanges(logo, frames);  // in step with the timer
            period = untilTheFrameChanges(logo, frames);
            // Thirteen looks, 90 ms apart, pass through the twelve frames and see the first one
            // come round again.
            for (int tick = 0; tick < 13; ++tick) {
                shown.push_back(frames.shownIn(logo));
                advance(90);
            }
            saveScreenSnapshot("logo");
        });
    }), 0);
    EXPECT_EQ(period, 90) << "the skin's speed";
    ASSERT_EQ(shown.size(), 13u);
    // The starting frame is not fixed, so each number is checked against the one before it: after
    // 11 comes 0.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], (shown[i - 1] + 1) % 12) << i;
    EXPECT_EQ(placed.left, 5);
    EXPECT_EQ(placed.top, 480 - 62) << "62 pixels above the body's bottom";
    EXPECT_EQ(placed.right - placed.left, kWidth);
    EXPECT_EQ(placed.bottom - placed.top, kHeight);
}

TEST(Logo, APausedLogoStandsStillUntilItGoesOn) {
    MainWindowProgram program;
    const Frames frames(program.skinFile("logo.bmp"), 12);
    // -2 is neither a frame nor shownIn's -1. The two values would agree if the run never got as
    // far as reading them, but resumedIn would then still be 0 and fail below.
    int pausedBefore = -2, pausedAfter = -2, resumedIn = 0;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            HWND logo = logoWindow(main);
            auto minimizeControl = logoExport<MinimizeControlFn>(program, "minimizeControl");
            minimizeControl(1);
            minimizeControl(1);  // twice: still paused once
            pausedBefore = frames.shownIn(logo);
            // A second holds eleven full 90 ms periods, so a timer still running would have ticked
            // many times.
            advance(1000);
            pausedAfter = frames.shownIn(logo);
            // One call undoes both pauses, because the logo keeps a flag and not a count.
            minimizeControl(0);
            resumedIn = untilTheFrameChanges(logo, frames);
        });
    }), 0);
    EXPECT_EQ(pausedAfter, pausedBefore);
    EXPECT_GT(resumedIn, 0);
    // Going on sets the timer afresh, so the next frame is at most one full period away.
    EXPECT_LE(resumedIn, 90);
}

TEST(Logo, ANonLoopingAnimationStopsOnItsLastFrame) {
    // The fixture comes first because the skin file is overwritten in its directory, and the run
    // reads that file afterwards.
    MainWindowProgram program;
    // Three frames and one numbered past them, which is left out.
    std::ofstream(program.root / "skins" / "Default" / "logo.xml", std::ios::trunc) << R"(<logo>
        <bitmap name="logo" file="logo.bmp"/>
        <component name="logo"><icontrol name="logo" source="anim"><rect><right num="119"/><bottom num="57"/></rect></icontrol></component>
        <prefs><control name="anim"><settings loop="0" numframes="3" speed="50"/>
          <frame num="0"><background name="f"><source name="logo" left="0" right="119" bottom="57"/><rect><right num="0" width="1"/><bottom num="0" height="1"/></rect></background></frame>
          <frame num="1"><background name="f"><source name="logo" left="119" right="238" bottom="57"/><rect><right num="0" width="1"/><bottom num="0" height="1"/></rect></background></frame>
          <frame num="2"><background name="f"><source name="logo" left="238" right="357" bottom="57"/><rect><right num="0" width="1"/><bottom num="0" height="1"/></rect></background></frame>
          <frame num="5"><background name="f"><source name="logo" left="595" right="714" bottom="57"/><rect><right num="0" width="1"/><bottom num="0" height="1"/></rect></background></frame>
        </control></prefs></logo>)";
    // Twelve frames are sampled although the skin uses three, so that the picture of frame 5 would
    // be recognized if it were drawn. Its source starts at 5 * 119 = 595.
    const Frames frames(program.skinFile("logo.bmp"), 12);
    int last = -1, afterResume = -1;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            HWND logo = logoWindow(main);
            advance(1000);  // long past the third frame
            last = frames.shownIn(logo);
            auto minimizeControl = logoExport<MinimizeControlFn>(program, "minimizeControl");
            minimizeControl(1);
            minimizeControl(0);  // a finished animation does not start again
            advance(1000);
            afterResume = frames.shownIn(logo);
        });
    }), 0);
    // At 50 ms a frame, frame 2 shows after 100 ms and the tick at 150 ms finishes the animation
    // there.
    EXPECT_EQ(last, 2);
    EXPECT_EQ(afterResume, 2);
}

TEST(Logo, ThePreferencesPageChangesTheSpeedUntilTheProgramEnds) {
    MainWindowProgram program;
    const Frames frames(program.skinFile("logo.bmp"), 12);
    std::string built, speedShown;
    RECT page{};
    int periodAt200 = 0, periodAfterRefusal = 0, periodAtZero = 0;
    bool destroyedByOk = false;
    testapi::MessageBoxRecord refusal;
    // The handler writes to a local by reference, so it is taken out again after the run, before
    // that local goes out of scope.
    testapi::setMessageBoxHandler([&](const testapi::MessageBoxRecord& box) {
        refusal = box;
        return IDOK;
    });
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            HWND logo = logoWindow(main);
            // SendMessage returns after the command is handled, so the dialog can be looked for at
            // once. "#32770" is the window class of Windows dialogs.
            SendMessage(main, WM_SYSCOMMAND, ID_PREFERENCES, 0);
            HWND preferences = FindWindow("#32770", "Preferences");
            // A failed ASSERT leaves only this lambda. The program still runs to its end, and the
            // expectations after it are still checked.
            ASSERT_NE(preferences, nullptr);
            HWND tree = GetDlgItem(preferences, IDC_PREFS_TREE);
            ASSERT_TRUE(testapi::clickTreeItem(tree, testapi::findTreeItem(tree, {"Components", "Animated Logo"})));
            HWND speed = testapi::dialogItem(preferences, 1003);
            ASSERT_NE(speed, nullptr);
            // The edit box is found through the whole dialog, and its parent is the logo's page.
            HWND logoPage = GetParent(speed);
            char text[64] = {};
            GetDlgItemText(logoPage, 1002, text, sizeof text);
            built = text;
            GetWindowText(speed, text, sizeof text);
            speedShown = text;
            page = windowRect(logoPage);
            MapWindowPoints(nullptr, preferences, reinterpret_cast<POINT*>(&page), 2);
            saveScreenSnapshot("logo_preferences");

            testapi::replaceText(logoPage, 1003, "200");
            testapi::clickButton(preferences, IDC_APPLY);
            untilTheFrameChanges(logo, frames);
            periodAt200 = untilTheFrameChanges(logo, frames);
            // The sign makes parseSpeed refuse the text. The message box goes to the handler
            // above, and the speed of 200 applied before stays in force.
            testapi::replaceText(logoPage, 1003, "-1");
            testapi::clickButton(preferences, IDC_APPLY);
            untilTheFrameChanges(logo, frames);
            periodAfterRefusal = untilTheFrameChanges(logo, frames);
            // Zero is accepted as a speed. The system's shortest timer interval then decides the
            // period, hence the range instead of an exact number below.
            testapi::replaceText(logoPage, 1003, "0");
            testapi::clickButton(preferences, IDC_APPLY);
            untilTheFrameChanges(logo, frames);
            periodAtZero = untilTheFrameChanges(logo, frames);
            testapi::clickButton(preferences, IDOK);
            testapi::pumpMessages();
            destroyedByOk = !IsWindow(logoPage);
        });
    }), 0);
    testapi::setMessageBoxHandler(nullptr);
    EXPECT_EQ(built, "Jan 24 2001 @ 20:28:48");
    // The skin's speed and not the member's default of 100, so the page shows what was loaded.
    EXPECT_EQ(speedShown, "90");
    EXPECT_EQ(page.left, 145);
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(periodAt200, 200);
    EXPECT_EQ(refusal.text, "Animation speed is not within range, not saved.");
    EXPECT_EQ(refusal.caption, "Logo: Animation speed error");
    EXPECT_EQ(periodAfterRefusal, 200) << "a refused speed changes nothing";
    EXPECT_GT(periodAtZero, 0);
    EXPECT_LE(periodAtZero, 10) << "as fast as the timers go";
    EXPECT_TRUE(destroyedByOk);
}

TEST(Logo, ASkinThatCannotBeReadIsReportedAndLeavesNoLogo) {
    MainWindowProgram program;
    std::filesystem::remove(program.root / "skins" / "Default" / "logo.xml");
    // Queued before the run, since the message box comes up while the program starts and would
    // otherwise wait for an answer.
    testapi::queueMessageBoxAnswer(IDOK);
    // A value that is no window, so that null afterwards shows the lookup ran and found nothing.
    HWND logo = reinterpret_cast<HWND>(1);
    EXPECT_EQ(program.run("", [&](HWND main) { onWindowThread(main, [&] { logo = logoWindow(main); }); }), 0);
    EXPECT_EQ(logo, nullptr);
    auto boxes = testapi::shownMessageBoxes();
    // ASSERT and not EXPECT, because the lines after it index the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Skin file read error.");
    EXPECT_EQ(boxes[0].caption, "Logo error");
}

TEST(LogoSpeed, TypedSpeedsReadAsTheirNumberOrAreRefused) {
    // The speed of a refused row is not compared. 2147483648 is one more than INT_MAX, and " 42ms"
    // has a leading space that is skipped and letters that end the number.
    const struct {
        const char* text;
        bool accepted;
        int speed;
    } cases[] = {{"90", true, 90},   {"0", true, 0},        {"abc", true, 0},       {" 42ms", true, 42},
                 {"-1", false, 0},  {"99999999999", false, 0}, {"2147483648", false, 0}, {"", true, 0}};
    for (const auto& c : cases) {
        // No row expects -7, so an accepted text that left speed unwritten would be noticed.
        int speed = -7;
        EXPECT_EQ(logo::parseSpeed(c.text, speed), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(speed, c.speed) << c.text;
        }
    }
}

}  // namespace
