// Screen-name normalisation, the replace family, away variables and ICQ
// status names.
#include "text_routines.h"

#include <gtest/gtest.h>
#include <stdlib.h>

using namespace medium;

TEST(TextRoutines, StripBlanksRemovesOnlyBlanks) {
    // Only the space character goes: the tab at the end survives, so names that differ by a tab
    // stay different.
    EXPECT_EQ(stripBlanks(" My  Name\t"), "MyName\t");
    EXPECT_TRUE(equalsIgnoringBlanksAndCase("My Name", "myname"));
    EXPECT_FALSE(equalsIgnoringBlanksAndCase("My Name", "my names"));
}

TEST(TextRoutines, ReplaceFirstWalksACursorThroughTheText) {
    size_t cursor = 0;
    // The first '-' is at index 1, so the piece is "a" plus "+" and the cursor lands on 2. The
    // second call matches at 3 and stops at 4. The third fails and leaves 4, where the unreturned
    // tail "c" begins.
    EXPECT_EQ(replaceFirst("a-b-c", cursor, "-", "+"), "a+");
    EXPECT_EQ(cursor, 2u);
    EXPECT_EQ(replaceFirst("a-b-c", cursor, "-", "+"), "b+");
    EXPECT_FALSE(replaceFirst("a-b-c", cursor, "-", "+").has_value());
    EXPECT_EQ(cursor, 4u);
}

TEST(TextRoutines, ReplaceAllDoesNotRescanWhatItReplaced) {
    // The replacement contains the pattern, so a scan that reread its own output would never end.
    EXPECT_EQ(replaceAll("<a<", "<", "<<"), "<<a<<");
    // The match at 0 moves the cursor to 2 and the last "a" is copied as the tail. Rescanning
    // would shrink the result to "a".
    EXPECT_EQ(replaceAll("aaa", "aa", "a"), "aa");
    EXPECT_FALSE(replaceAll("abc", "x", "y").has_value());

    std::string text = "keep";
    EXPECT_FALSE(replaceAllInPlace(text, "x", "y"));
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(replaceAllInPlace(text, "e", "E"));
    EXPECT_EQ(text, "kEEp");
}

class AwayVariables : public ::testing::Test {
protected:
    void SetUp() override {
        // ctime_r formats local time, so the expected strings hold only in a fixed zone.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static constexpr time_t kNow = 1797335790;  // Tue Dec 15 11:56:30 2026 UTC
};

TEST_F(AwayVariables, ExpandNameDateAndTime) {
    // In "%%n" the first '%' precedes another '%' and is kept, then "%n" expands to "pal".
    struct Case {
        const char* login;
        const char* message;
        const char* expected;
    } cases[] = {
        {"me", "%n is away", "me is away"},
        {nullptr, "hi %n", "hi pal"},
        {nullptr, "since %d", "since Tue Dec 15 11:56:30 2026"},
        {nullptr, "at %t.", "at 11:56:30."},
        {nullptr, "100%", "100%"},
        {nullptr, "%x%", "%x%"},
        {nullptr, "%%n", "%pal"},
    };
    for (const Case& c : cases) EXPECT_EQ(expandAwayVariables(c.login, c.message, "pal", kNow), c.expected) << c.message;
}

TEST_F(AwayVariables, StayWithinTheirBuffer) {
    std::string dates;
    // Each date is 24 bytes: 341 of them make 8,184, still under the limit, so one more is added
    // and the 8,208 bytes are cut to 8,191.
    for (int i = 0; i < 500; ++i) dates += "%d";
    EXPECT_EQ(expandAwayVariables(nullptr, dates, "pal", kNow).size(), kAwayMessageLimit);
    EXPECT_EQ(expandAwayVariables(nullptr, std::string(9000, 'x'), "pal", kNow).size(), kAwayMessageLimit);
}

TEST(TextRoutines, IcqStatusNamesUseTheLowNineBits) {
    struct Case {
        uint32_t status;
        const char* name;
    } cases[] = {
        {0, "online"},         {0x10001, "away"}, {2, "do not disturb"}, {19, "do not disturb"},
        {5, "not available"},  {17, "occupied"},  {32, "free for chat"},  {204, "idle"},
        {256, "invisible"},    {0x200, "online"}, {3, "unknown status"},
    };
    // The masked value is compared whole: 0x10001 becomes 1 and 0x200 becomes 0, while 3 has no
    // name although 1 and 2 do.
    for (const Case& c : cases) EXPECT_STREQ(icqStatusName(c.status), c.name) << c.status;
}
