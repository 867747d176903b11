// The settings table's text rules, the record lists, the alert values, the
// password scramble and dialog placement.
#include <gtest/gtest.h>

#include "dialog_placement.h"
#include "password_scramble.h"
#include "pref_table.h"
#include "record_lists.h"

using namespace medium;

// Exercises small pieces of logic that need neither a network nor an open window. Each test builds
// its own table, list or value, calls the functions under test and compares the results, so no
// state passes between tests and their order does not matter. Where many inputs share one rule, a
// local case array holds input and expected result, and new cases belong there.
TEST(PrefTable, SetFromTextFollowsEachRowsType) {
    struct Case {
        PrefType type;
        const char* text;
        int32_t expected;  // starting from 7 for integers, 1 for booleans
    } cases[] = {
        {PrefType::PositiveInteger, "30", 30}, {PrefType::PositiveInteger, "0", 7},
        {PrefType::PositiveInteger, "-5", 7},  {PrefType::PositiveInteger, "abc", 7},
        {PrefType::PositiveInteger, "12x", 12}, {PrefType::Boolean, "0", 0},
        {PrefType::Boolean, "yes", 0},         {PrefType::Boolean, "2", 1},
        {PrefType::Boolean, "-1", 1},          {PrefType::Boolean, nullptr, 1},
    };
    for (const Case& c : cases) {
        // A new table for each case, so every input meets the same starting value. That makes a
        // rejected integer visible: "0", "-5" and "abc" leave the 7 alone, while "12x" stores its
        // leading 12. Booleans take any number but store just 0 or 1, so "2" gives 1, and "yes",
        // having no number, gives 0.
        PrefTable table{{"ROW", c.type, c.type == PrefType::Boolean ? 1 : 7, {}}};
        table.setPrefFromText(0, c.text);
        EXPECT_EQ(table.getPrefInt(0), c.expected) << (c.text ? c.text : "null");
    }
}

TEST(PrefTable, TextRowsCopyOrDropTheirText) {
    PrefTable table{{"SERVER", PrefType::Text, 0, {}}, {"PORT", PrefType::PositiveInteger, 5, {}}};
    std::string given = "login.example";
    table.setPrefFromText(0, given.c_str());
    // Changing the caller's string afterwards shows that the table keeps a copy and not the
    // pointer.
    given[0] = 'X';
    EXPECT_EQ(table.getPrefString(0), "login.example");
    table.setPrefFromText(0, nullptr);
    // getPrefText can tell a missing text from an empty one; getPrefString gives "" for a missing
    // one.
    EXPECT_FALSE(table.getPrefText(0).has_value());
    EXPECT_EQ(table.getPrefString(0), "");
    table.setPrefFromText(1, "text is ignored by integers");
    EXPECT_EQ(table.getPrefInt(1), 5);
    EXPECT_FALSE(table.getPrefText(1).has_value());
}

TEST(RecordLists, LookupsWalkFromTheNewestAndAnswerMinusOneWhenNothingMatches) {
    BuddyAlertList alerts;
    alerts.newBuddyAlert("Pal");
    // Differs from the first alert only in case, which this lookup ignores. Both match "pal", and
    // the one added last must win.
    BuddyAlert* newer = alerts.newBuddyAlert("PAL");
    EXPECT_EQ(alerts.findBuddyAlert("pal"), newer);
    // A miss is a pointer with the value -1, not null, so a plain null test would take it for a
    // record. Callers have to ask isFound.
    EXPECT_EQ(reinterpret_cast<intptr_t>(alerts.findBuddyAlert("nobody")), -1);
    EXPECT_FALSE(isFound(alerts.findBuddyAlert("nobody")));
    EXPECT_EQ(newer->flags, 0);
    EXPECT_EQ(newer->saved, 0);
    alerts.freeBuddyAlert(newer);
    alerts.freeBuddyAlert(notFound<BuddyAlert>());  // not in the list: nothing happens
    EXPECT_EQ(alerts.size(), 1u);

    StringList names;
    names.addStringItem("Bob");
    EXPECT_TRUE(isFound(names.findStringItem("Bob")));
    EXPECT_FALSE(isFound(names.findStringItem("bob")));  // case counts

    ImWindowList windows;
    ImWindow* window = windows.addImWindow("My Pal", 77, 3);
    // Window names match regardless of case and spaces, but the number must match too: the same
    // name under 4 is not found.
    EXPECT_EQ(windows.findImWindow(3, "mypal"), window);
    EXPECT_EQ(windows.findImWindow(3, " MY PAL "), window);
    EXPECT_FALSE(isFound(windows.findImWindow(4, "My Pal")));
    EXPECT_EQ(window->flags, 0);
    EXPECT_FALSE(window->buddyName.has_value());
    windows.removeImWindow(window);
    EXPECT_TRUE(windows.empty());
}

TEST(RecordLists, AlertValuesCarryTheThreeFlags) {
    BuddyAlert alert;
    alert.name = "pal";
    alert.flags = ALERT_SIGNS_ON | ALERT_BACK_FROM_AWAY;
    // After the name come sign-on, back from idle and back from away, in that order, as 1 or 0.
    EXPECT_EQ(formatAlertValue(alert), "pal:1:0:1");

    struct Case {
        const char* value;
        bool added;
        int32_t flags;
    } cases[] = {
        {"pal:1:0:1", true, ALERT_SIGNS_ON | ALERT_BACK_FROM_AWAY},
        {"pal:0:1:0", true, ALERT_BACK_FROM_IDLE},
        {"pal:1:1", true, ALERT_SIGNS_ON},  // the last two need all three colons
        {"pal:", true, 0},
        {"pal", false, 0},
    };
    // A value needs at least one colon to count: "pal:" adds an alert without flags, "pal" adds
    // nothing. In "pal:1:1" only the sign-on flag is taken, because a colon is missing.
    for (const Case& c : cases) {
        BuddyAlertList alerts;
        readAlertValue(c.value, alerts);
        ASSERT_EQ(alerts.size(), c.added ? 1u : 0u) << c.value;
        if (!c.added) continue;
        EXPECT_EQ(alerts.begin()->name, "pal");
        EXPECT_EQ(alerts.begin()->flags, c.flags) << c.value;
        // Alerts read from a stored value are marked as saved, while newBuddyAlert starts them at
        // 0.
        EXPECT_EQ(alerts.begin()->saved, 1);
    }
}

TEST(PasswordScramble, RoundTripsThroughUpperCaseHex) {
    std::string password = "sixteen-chars-ok";
    std::string hex = scrambledPasswordHex(password);
    // Two hex digits for each of the 16 characters.
    ASSERT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(passwordFromScrambledHex(hex), password);
    EXPECT_EQ(scrambledPasswordHex("a").substr(0, 2), "3B");  // 'a' ^ 0x5A
    // Longer texts cycle through the table instead of reading past it.
    std::string longer(40, 'z');
    EXPECT_EQ(passwordFromScrambledHex(scrambledPasswordHex(longer)), longer);
    // Characters that are no upper-case hex digit count as 0.
    EXPECT_EQ(passwordFromScrambledHex("zz"), std::string(1, static_cast<char>(kSavedPasswordTable[0])));
}

TEST(DialogPlacement, CentresOverTheOwnerOrTheScreen) {
    // Odd sizes pin down the rounding, as each half is cut separately: 641 / 2 = 320 and 201 / 2 =
    // 100, so x is 100 + 320 - 100 = 320. With no owner the screen is used instead: (1024 - 200) /
    // 2 = 412 and (768 - 100) / 2 = 334.
    RECT owner{100, 50, 741, 531};  // 641 by 481
    POINT over = centredPosition(&owner, SIZE{201, 101}, SIZE{1024, 768});
    EXPECT_EQ(over.x, 100 + 320 - 100);
    EXPECT_EQ(over.y, 50 + 240 - 50);
    POINT onScreen = centredPosition(nullptr, SIZE{200, 100}, SIZE{1024, 768});
    EXPECT_EQ(onScreen.x, 412);
    EXPECT_EQ(onScreen.y, 334);
}
