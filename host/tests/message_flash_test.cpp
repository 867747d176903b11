// Flashing on arrived and seen messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_flash.h"

namespace {

// Stands in for the real window and records what MessageFlash asks of it, as words in call order.
// Tests set front and tray to steer the answers, then mostly compare the whole list, so an extra,
// missing or reordered call fails. The two questions themselves are not recorded.
struct Window : MessageFlash::Window {
    bool front = false;
    bool tray = false;
    std::vector<std::string> calls;
    bool inFront() override { return front; }
    bool trayInsteadOfCaption() override { return tray; }
    void startTimer() override { calls.push_back("start"); }
    void stopTimer() override { calls.push_back("stop"); }
    void flashCaption(bool inverted) override { calls.push_back(inverted ? "invert" : "restore"); }
    void showTrayIcon(TrayIcon icon) override {
        calls.push_back(icon == TrayIcon::Normal            ? "tray 117 Tessivar"
                        : icon == TrayIcon::ArrivedNormal ? "tray 117 arrived"
                                                          : "tray 168 arrived");
    }
};

// The count goes 1, 2, 1, 0: the second arrival adds no second start, and the first seen records
// nothing.
TEST(MessageFlash, TwoArrivedNeedTwoSeen) {
    Window window;
    MessageFlash flash(window);
    flash.arrived();
    flash.arrived();
    flash.seen();
    EXPECT_TRUE(flash.flashing());
    flash.seen();
    EXPECT_FALSE(flash.flashing());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"start", "stop", "restore", "tray 117 Tessivar"}));
}

TEST(MessageFlash, AWindowInFrontDoesNotFlash) {
    Window window;
    window.front = true;
    MessageFlash flash(window);
    flash.arrived();
    EXPECT_FALSE(flash.flashing());
    EXPECT_EQ(flash.arrivedCount(), 0);
    EXPECT_TRUE(window.calls.empty());
}

// Setting tray between ticks shows that the choice is made anew at each tick, not when flashing
// starts.
TEST(MessageFlash, TicksAlternateCaptionOrTrayIcon) {
    Window window;
    MessageFlash flash(window);
    flash.arrived();
    flash.tick();
    flash.tick();
    window.tray = true;
    flash.tick();
    flash.tick();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"start", "invert", "restore", "tray 117 arrived", "tray 168 arrived"}));
}

TEST(MessageFlash, FocusEndsFlashingAndRestoresTheLook) {
    Window window;
    MessageFlash flash(window);
    flash.arrived();
    flash.tick();
    // Drops the start and invert calls, leaving only what focused does.
    window.calls.clear();
    flash.focused();
    EXPECT_FALSE(flash.flashing());
    EXPECT_EQ(flash.arrivedCount(), 0);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"stop", "restore", "tray 117 Tessivar"}));
    window.calls.clear();
    flash.seen();  // a late seen never drives the count below zero
    flash.arrived();
    // Had the late seen taken the count to -1, this arrival would only bring it back to 0.
    EXPECT_EQ(window.calls.front(), "start");
}

}  // namespace
