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
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        platform::clock::sleepMs(1000);
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    testapi::advanceClock(999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    testapi::advanceClock(1);
    sleeper.join();
    EXPECT_TRUE(woke);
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
