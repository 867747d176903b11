// The platform clock, real and virtual.
#include "internal/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testapi/clock.h"

namespace {

class VirtualClock : public ::testing::Test {
protected:
    void SetUp() override { testapi::useVirtualClock(5000, 1700000000); }
    void TearDown() override { testapi::useRealClock(); }
};

TEST_F(VirtualClock, MovesOnlyWhenAdvanced) {
    EXPECT_EQ(platform::clock::nowMs(), 5000u);
    EXPECT_EQ(platform::clock::unixSeconds(), 1700000000);
    testapi::advanceClock(2500);
    EXPECT_EQ(platform::clock::nowMs(), 7500u);
    EXPECT_EQ(platform::clock::unixSeconds(), 1700000002);
}

TEST_F(VirtualClock, SleeperWakesOnlyOnceItsTimeHasPassed) {
    std::atomic<uint64_t> fellAsleepAt{0}, wokeAt{0};
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        fellAsleepAt = platform::clock::nowMs();
        platform::clock::sleepMs(1000);
        wokeAt = platform::clock::nowMs();
        woke = true;
    });
    // The sleeper may start at any point of the advancing, so the clock moves
    // in small steps until it wakes, and its sleep is measured afterwards.
    for (int step = 0; step < 2000 && !woke; ++step) {
        testapi::advanceClock(10);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sleeper.join();
    EXPECT_GE(wokeAt - fellAsleepAt, 1000u);  // never early; how late depends on scheduling
}

TEST_F(VirtualClock, ListenersHearEveryAdvance) {
    int heard = 0;
    const int id = platform::clock::addAdvanceListener([&] { ++heard; });
    testapi::advanceClock(10);
    testapi::advanceClock(10);
    platform::clock::removeAdvanceListener(id);
    testapi::advanceClock(10);
    EXPECT_EQ(heard, 2);
}

TEST(RealClock, IsMonotonic) {
    const uint64_t before = platform::clock::nowMs();
    platform::clock::sleepMs(15);
    EXPECT_GE(platform::clock::nowMs(), before + 15);
}

}  // namespace
