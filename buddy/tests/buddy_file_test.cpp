// BuddyList.dat: its reading semantics as a table, the default groups on
// first use, round trips through the program, texts from the network that
// must read back, and files that are damaged or cannot be replaced.
#include <gtest/gtest.h>

#include "buddy_program.h"
#include "file/buddy_file.h"

namespace {

using namespace buddy_test;
using buddy::FileState;
using buddy::parseBuddyListText;

// The word and the version must both match. The second number says whether a list follows: with "1
// 0" the rest of the text is ignored.
const std::string kHeader = "TESSIVAR_BUDDYLIST\n1 1\n";

// A parse as one line per item: "group", "  buddy", "    medium|key|display".
std::vector<std::string> items(const buddy::BuddyListText& parsed)
{
    // The indent shows the level, so comparing the lines checks the nesting and the order as well
    // as the texts.
    std::vector<std::string> lines;
    for (const auto& group : parsed.groups) {
        lines.push_back(group.name);
        for (const auto& buddy : group.buddies) {
            lines.push_back("  " + buddy.name);
            for (const auto& entry : buddy.entries)
                lines.push_back("    " + std::to_string(entry.medium) + "|" + entry.key + "|" + entry.displayName);
        }
    }
    return lines;
}

TEST(BuddyListFile, LinesAreReadAsTheFormatsPatternsReadThem)
{
    // Longer than the 254 characters read at once, so the text comes back as two lines of 254 and
    // 46, and the second is taken for the display name.
    const std::string longLine(300, 'x');
    // For damaged texts the items are those read before the fault. The truncated one promises two
    // entries but ends inside the second key, so only the complete first entry is expected, and
    // the second group is missing as well.
    const struct {
        const char* name;
        std::string text;
        FileState state;
        std::vector<std::string> items;
    } cases[] = {
        {"a whole list", kHeader + "1\nWork\n1\nBob\n1\n3\n3:bob\nBob B\n", FileState::Read,
         {"Work", "  Bob", "    3|3:bob|Bob B"}},
        {"blanks after a number go, blanks of a display name stay",
         kHeader + "1\n  \tWork\n1\n   Bob\n1\n3\n  3:bob\n  Bob B\n", FileState::Read,
         {"Work", "  Bob", "    3|3:bob|  Bob B"}},
        {"an empty line after a number is skipped", kHeader + "1\n\n\nWork\n0\n", FileState::Read, {"Work"}},
        {"a 300-character line gives 254 and the rest", kHeader + "1\nWork\n1\nBob\n1\n3\n" + longLine + "\n",
         FileState::Read, {"Work", "  Bob", "    3|" + std::string(254, 'x') + "|" + std::string(46, 'x')}},
        {"the last line needs no line end", kHeader + "1\nWork\n1\nBob\n1\n3\n3:bob\nBob B", FileState::Read,
         {"Work", "  Bob", "    3|3:bob|Bob B"}},
        {"header 1 0 is an empty list", "TESSIVAR_BUDDYLIST\n1 0\n2\nWork\n0\n", FileState::Empty, {}},
        {"truncated in an entry", kHeader + "2\nWork\n1\nBob\n2\n3\n3:bob\nBob B\n3\n3:b", FileState::Damaged,
         {"Work", "  Bob", "    3|3:bob|Bob B"}},
        {"a negative count", kHeader + "2\nWork\n-4\nHome\n0\n", FileState::Damaged, {"Work"}},
        {"a huge count ends with the text", kHeader + "2147483647\nWork\n0\nHome\n0\n", FileState::Damaged,
         {"Work", "Home"}},
        {"a count that is not a number", kHeader + "1\nWork\nmany\nBob\n", FileState::Damaged, {"Work"}},
        {"no header", "1\nWork\n0\n", FileState::Damaged, {}},
        {"another file's word", "BUDDYLIST\n1 1\n1\nWork\n0\n", FileState::Damaged, {}},
        {"another version", "TESSIVAR_BUDDYLIST\n2 1\n1\nWork\n0\n", FileState::Damaged, {}},
        {"nothing at all", "", FileState::Damaged, {}},
    };
    for (const auto& c : cases) {
        const buddy::BuddyListText parsed = parseBuddyListText(c.text);
        // The case name is printed with a failure, as the line number is the same for the whole
        // table.
        EXPECT_EQ(parsed.state, c.state) << c.name;
        EXPECT_EQ(items(parsed), c.items) << c.name;
    }
}

TEST(BuddyListFile, FirstUseMakesTheFourDefaultGroups)
{
    BuddyProgram program;
    program.run([&](Session& session) {
        // No file was written beforehand, which is what sets this apart from an empty list: a "1
        // 0" file gives no default groups.
        EXPECT_EQ(session.rows(), (std::vector<std::string>{"Friends", "Family", "Work", "Other"}));
    });
    // After the header comes the number of groups, then each name followed by its count of
    // buddies, here 0.
    EXPECT_EQ(fileLines(program.readUserFile("BuddyList.dat")),
              (std::vector<std::string>{"TESSIVAR_BUDDYLIST", "1 1", "4", "Friends", "0", "Family", "0", "Work", "0",
                                        "Other", "0"}));
    // The raw text is searched, because the lines compared above do not show which line ends the
    // file has.
    EXPECT_NE(program.readUserFile("BuddyList.dat").find("\r\n"), std::string::npos) << "CR LF line ends";
}

TEST(BuddyListFile, EditsAreSavedAtOnceAndReadBackInOrder)
{
    BuddyProgram program;
    // The two groups and the two buddies differ only in case. They are expected to merge under the
    // spelling met first, "work" and "Bob", with both entries below the one buddy.
    program.writeUserFile("BuddyList.dat", "TESSIVAR_BUDDYLIST\r\n1 1\r\n2\r\nwork\r\n1\r\nBob\r\n1\r\n3\r\n3:bob\r\n"
                                           "bob\r\nWork\r\n1\r\nbob\r\n1\r\n1\r\n1:bob:Bob\r\nBob AIM\r\n");
    std::vector<std::string> shown;
    program.run([&](Session& session) {
        EXPECT_EQ(session.rows(), (std::vector<std::string>{"work", "  Bob (0/2)", "    bob <L0> <R0>",
                                                            "    Bob AIM <L0> <R0>"}))
            << "names met twice merge";
        // "Family" is not in the file, so the first call has to make the group and the buddy. The
        // second repeats every argument, and the count of 2 below shows that it still adds an
        // entry.
        session.newEntry("Family", "Carol", "3:carol", 3, "carol");
        session.newEntry("Family", "Carol", "3:carol", 3, "carol");
        EXPECT_EQ(rowOf(session.rows(), "Carol (0/2)"), "Carol (0/2)") << "an equal entry is kept twice";
        // Two ticks of 250 ms make up the half second named in the message below.
        session.ticks(2);
        // Three lines of header and group count, ten for "work" with its two entries and ten for
        // "Family" with its two make 23.
        EXPECT_EQ(fileLines(program.readUserFile("BuddyList.dat")).size(), 23u) << "saved within half a second";
        shown = session.rows();
    });
    const std::vector<std::string> saved = fileLines(program.readUserFile("BuddyList.dat"));
    EXPECT_EQ(saved, (std::vector<std::string>{"TESSIVAR_BUDDYLIST", "1 1", "2", "work", "1", "Bob", "2", "3",
                                               "3:bob", "bob", "1", "1:bob:Bob", "Bob AIM", "Family", "1", "Carol",
                                               "2", "3", "3:carol", "carol", "3", "3:carol", "carol"}));
    program.run([&](Session& session) { EXPECT_EQ(session.rows(), shown) << "read back as it was"; });
    // Loading and closing without an edit must leave the file as it was, or the list would drift
    // from run to run.
    EXPECT_EQ(fileLines(program.readUserFile("BuddyList.dat")), saved);
}

TEST(BuddyListFile, TextsFromTheNetworkAreKeptSoTheFileReadsBack)
{
    BuddyProgram program;
    // Starting from an empty list keeps the default groups away, so the new group is the first
    // row.
    program.writeUserFile("BuddyList.dat", "TESSIVAR_BUDDYLIST\r\n1 0\r\n");
    // At 302 characters the key is over kMaxTextLength; uncut, its tail would be read back as the
    // display name.
    const std::string longKey = "3:" + std::string(300, 'k');
    std::vector<std::string> shown;
    program.run([&](Session& session) {
        // Covers a leading blank and tab in a name, a CR LF inside one, an overlong key and a
        // display name whose leading blanks must stay. Those two blanks follow the four of the
        // row's indent, hence six in the expected row.
        session.newEntry(" \tSpaced", "Two\r\nLines", longKey.c_str(), 3, "  first\nsecond");
        // Empty names with a valid key: the empty lines they put in the file must not set the
        // reading of later entries out of step, which the second run checks.
        session.newEntry("", "", "3:nameless", 3, "");
        session.newEntry("Spaced", "Keyless", "", 3, "none");
        shown = session.rows();
        EXPECT_EQ(shown[0], "Spaced");
        EXPECT_EQ(shown[1], "  Two  Lines (0/1)");
        EXPECT_EQ(shown[2], "      first second <L0> <R0>");
        EXPECT_EQ(rowOf(shown, "Keyless (0/0)"), "") << "an entry without a key is not made";
    });
    // Comparing all rows after a restart covers the entries that are not checked one by one above.
    program.run([&](Session& session) { EXPECT_EQ(session.rows(), shown); });
}

// A file that is not sound is read as far as it goes and kept, byte for
// byte, before anything replaces it.
TEST(BuddyListFile, DamagedFilesAreReadAsFarAsSoundAndKeptAside)
{
    // The rows are those of the sound part. In the truncated case the second of two promised
    // entries ends inside its key, so Bob counts one entry.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"truncated", "TESSIVAR_BUDDYLIST\r\n1 1\r\n2\r\nWork\r\n1\r\nBob\r\n2\r\n3\r\n3:bob\r\nbob\r\n3\r\n3:bo",
         {"Work", "  Bob (0/1)", "    bob <L0> <R0>"}},
        {"negative count", "TESSIVAR_BUDDYLIST\r\n1 1\r\n2\r\nWork\r\n-1\r\nHome\r\n0\r\n", {"Work"}},
        {"huge count", "TESSIVAR_BUDDYLIST\r\n1 1\r\n99999999\r\nWork\r\n0\r\n", {"Work"}},
        {"missing header", "2\r\nWork\r\n0\r\nHome\r\n0\r\n", {}},
    };
    for (const auto& c : cases) {
        // Every case needs a program of its own: with a ".bad" file already there, the copy would
        // be kept under another name, as the end of this test shows.
        BuddyProgram program;
        program.writeUserFile("BuddyList.dat", c.text);
        program.run([&](Session& session) { EXPECT_EQ(session.rows(), c.rows) << c.name; });
        EXPECT_EQ(program.readUserFile("BuddyList.dat.bad"), c.text) << c.name;
        const auto saved = fileLines(program.readUserFile("BuddyList.dat"));
        // An assertion that stops the test, since the lines below index into the result and would
        // read past a shorter one.
        ASSERT_GE(saved.size(), 3u) << c.name;
        EXPECT_EQ(saved[0], "TESSIVAR_BUDDYLIST") << c.name;
        // The third line is the group count, which must be that of the groups kept: the promised
        // 99999999 becomes 1, and a file without a header gives 0.
        EXPECT_EQ(saved[2], std::to_string(c.rows.empty() ? 0 : 1)) << c.name;
    }
    // A second damaged file does not replace the first one kept.
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat.bad", "kept before");
    program.writeUserFile("BuddyList.dat", "garbage");
    // An empty session is enough, because the damaged file is set aside without any edit.
    program.run([](Session&) {});
    EXPECT_EQ(program.readUserFile("BuddyList.dat.bad"), "kept before");
    EXPECT_EQ(program.readUserFile("BuddyList.dat.bad2"), "garbage");
}

// Something that is there but cannot be read (here a folder of that name,
// which even root cannot read as a file) is moved aside, never replaced.
TEST(BuddyListFile, AFileThatCannotBeReadIsMovedAsideNotOverwritten)
{
    BuddyProgram program;
    fs::create_directory(program.userPath("BuddyList.dat"));
    // The file inside shows later that the folder was moved with its contents, and not removed and
    // made anew.
    program.writeUserFile("BuddyList.dat/inside", "kept");
    // The four default groups must not appear, since something by that name existed and this is
    // not a first use.
    program.run([&](Session& session) { EXPECT_TRUE(session.rows().empty()); });
    EXPECT_EQ(program.readUserFile("BuddyList.dat.bad/inside"), "kept");
    // The name is free after the move, so a new, empty list can be written there.
    EXPECT_EQ(fileLines(program.readUserFile("BuddyList.dat")),
              (std::vector<std::string>{"TESSIVAR_BUDDYLIST", "1 1", "0"}));
}

// Saving writes a temporary and moves it over the file: a save that cannot
// finish leaves the last complete list in place.
TEST(BuddyListFile, ASaveThatCannotFinishLeavesTheLastList)
{
    BuddyProgram program;
    program.run([&](Session& session) {
        session.newEntry("Friends", "Alice", "3:alice", 3, "alice");
        session.ticks(2);
        // The last complete list, taken after the ticks that save it and compared again once a
        // save has failed.
        const std::string complete = program.readUserFile("BuddyList.dat");
        EXPECT_FALSE(fs::exists(program.userPath("BuddyList.dat.tmp"))) << "no temporary stays behind";
        // A folder under the temporary's name makes the next save fail before it can touch the
        // list itself.
        fs::create_directory(program.userPath("BuddyList.dat.tmp"));  // the temporary cannot be written
        session.newEntry("Friends", "Bob", "3:bob", 3, "bob");
        session.ticks(2);
        EXPECT_EQ(program.readUserFile("BuddyList.dat"), complete);
        fs::remove(program.userPath("BuddyList.dat.tmp"));
        // A new edit starts another save now that the temporary's name is free again.
        session.newEntry("Friends", "Carol", "3:carol", 3, "carol");
        session.ticks(2);
        // Bob was added while saving failed, so finding his key shows that the list in memory kept
        // him and that the whole list is written each time.
        EXPECT_NE(program.readUserFile("BuddyList.dat").find("3:bob"), std::string::npos) << "the next save has all";
    });
}

}  // namespace
