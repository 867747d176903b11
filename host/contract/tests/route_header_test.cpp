// The one filler of routed headers.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "route.h"

namespace {

TEST(RouteHeader, MakeFillsTargetEventAndNumber) {
    RouteHeader header = makeRouteHeader("connect", 34, -1);
    EXPECT_STREQ(header.target, "connect");
    EXPECT_EQ(header.event, 34);
    EXPECT_EQ(header.number, -1);
    // The rest of the target stays zero, so a receiver never reads stale bytes.
    for (size_t i = std::strlen("connect"); i < sizeof header.target; ++i) ASSERT_EQ(header.target[i], 0) << i;
}

TEST(RouteHeader, OverlongTargetIsCutAndTerminated) {
    std::string longWord(400, 'w');
    RouteHeader header = makeRouteHeader(longWord.c_str(), 1, 0);
    EXPECT_EQ(std::strlen(header.target), sizeof header.target - 1);
    EXPECT_EQ(header.target[sizeof header.target - 1], 0);

    RouteHeader empty = makeRouteHeader(nullptr, 2, 0);
    EXPECT_STREQ(empty.target, "");
    EXPECT_EQ(empty.event, 2);
}

}  // namespace
