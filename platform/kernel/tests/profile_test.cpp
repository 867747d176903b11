// Private-profile ini functions against documented Win32 behaviour.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"

namespace {

// Checks reading, listing, writing and deleting in ini files on disk, down to exact return values
// and bytes. The fixture writes this sample into a fresh directory before each test, so a test may
// change its copy freely. The odd lines are there on purpose: blanks, quotes, an empty value,
// lines without a key, an unclosed header and mixed line ends each have an expected result below.
// List lengths are counted from these lines, so a change here means recounting them.
const char* const sample =
    "; comment line\r\n"
    "stray=before any section\r\n"
    "[Main]\r\n"
    "  Name = Alice \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "not a key line\r\n"
    "=no key\r\n"
    "Count=42\r\n"
    "Negative=-7\r\n"
    "Junk=12abc\r\n"
    "Word=abc\r\n"
    "[unclosed\r\n"
    "Tail=lf\n"
    "[ Second ]\n"
    "Key=two\n";

class Profile : public ScratchDir {
protected:
    void SetUp() override {
        // Must come first: it creates the directory that writeRaw and win build their paths from.
        ScratchDir::SetUp();
        writeRaw("sample.ini", sample);
        m_file = win("sample.ini");
    }
    std::string m_file;
};

// One lookup and its result. The size is passed on as the buffer's length and must not exceed the
// 64 bytes the loop provides; the expected return leaves out the closing NUL.
struct StringCase {
    const char* section;
    const char* key;
    const char* defaultValue;
    DWORD size;
    std::string expected;
    DWORD expectedReturn;
};

TEST_F(Profile, StringLookupsFollowWin32) {
    const StringCase cases[] = {
        {"main", "NAME", "d", 64, "Alice", 5},                  // case-insensitive, blanks stripped
        {"Main", "Quoted", "d", 64, "  spaced  ", 10},          // one pair of quotes stripped, inside kept
        {"Main", "Single", "d", 64, "x", 1},                    // single quotes too
        {"Main", "Half", "d", 64, "\"open", 5},                 // unmatched quote kept
        {"Main", "Empty", "d", 64, "", 0},                      // present but empty is not missing
        {"Main", "Missing", "fallback  ", 64, "fallback", 8},  // default loses trailing blanks
        {"Main", "Missing", nullptr, 64, "", 0},                // NULL default is empty
        {"Nowhere", "Name", "d", 64, "d", 1},                   // missing section
        {"Main", "stray", "d", 64, "d", 1},                     // a line before any section belongs to none
        {"Main", "not a key line", "d", 64, "d", 1},            // a line without '=' is skipped
        {"Main", "Tail", "d", 64, "lf", 2},                     // LF line end; unclosed header skipped
        {"SECOND", "key", "d", 64, "two", 3},                   // blanks inside brackets
        {"Main", "Name", "d", 4, "Ali", 3},                     // truncated value returns size-1
        {"Main", "Missing", "abcdef", 4, "abc", 3},             // truncated default too
    };
    for (const StringCase& c : cases) {
        // Builds a string from both names, so neither may be null in the table; only the default
        // may.
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char buffer[64];
        // With no NUL left in the buffer, the text compared below can end only where the call
        // itself put one.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, c.size, m_file.c_str()),
                  c.expectedReturn);
        EXPECT_EQ(std::string(buffer), c.expected);
    }
}

TEST_F(Profile, IntegersParseLeadingDigitsAndFallBackOnMissingOrEmpty) {
    const struct {
        const char* key;
        // The result is unsigned, so -7 comes back as 4294967289. Each lookup passes 5 as its
        // default: Word gives 0 because a value is there but has no leading digit, while Empty
        // gives 5 like a missing key.
        UINT expected;
    } cases[] = {{"Count", 42}, {"Negative", static_cast<UINT>(-7)}, {"Junk", 12},
                 {"Word", 0},   {"Missing", 5},                        {"Empty", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileInt("Main", c.key, 5, m_file.c_str()), c.expected);
    }
}

TEST_F(Profile, MissingOrUnreadableFileGivesTheDefault) {
    char buffer[16];
    // The default is copied and counted like a found value: none has 4 characters.
    EXPECT_EQ(GetPrivateProfileString("Main", "Name", "none", buffer, sizeof buffer, win("absent.ini").c_str()), 4u);
    EXPECT_STREQ(buffer, "none");
    // A directory under the file's name exists but cannot be read or written as a file.
    std::filesystem::create_directory(host("folder.ini"));
    EXPECT_EQ(GetPrivateProfileInt("Main", "Count", 9, win("folder.ini").c_str()), 9u);
    EXPECT_FALSE(WritePrivateProfileString("Main", "Count", "1", win("folder.ini").c_str()));
    // A null section asks for the list of sections, which is empty here: return 0 and a NUL at the
    // start.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, sizeof buffer, win("absent.ini").c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(Profile, ALeadingUtf8MarkDoesNotHideTheFirstSection) {
    // The three bytes stand directly before the bracket, so unless they are skipped the line does
    // not start as a header and Key belongs to no section.
    writeRaw("marked.ini", "\xEF\xBB\xBF[First]\r\nKey=1\r\n");
    EXPECT_EQ(GetPrivateProfileInt("First", "Key", 0, win("marked.ini").c_str()), 1u);
}

TEST_F(Profile, EnumeratesSectionsAndKeysAsDoubleNulLists) {
    char buffer[256];
    // The explicit length keeps the inner NULs: Main and Second with one NUL each make 5 + 7 = 12.
    // The return leaves out the list's extra closing NUL, so 13 bytes are compared.
    const std::string names("Main\0Second\0", 12);
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, sizeof buffer, m_file.c_str()), 12u);
    EXPECT_EQ(std::string(buffer, 13), names + '\0');
    // With a null section the key and the default play no part, and the section names come back as
    // above.
    EXPECT_EQ(GetPrivateProfileString(nullptr, "ignored", "d", buffer, sizeof buffer, m_file.c_str()), 12u);

    // Lines without a key or without an equals sign are left out. Tail is listed because the
    // unclosed header before it starts no section.
    const std::string keys("Name\0Quoted\0Single\0Half\0Empty\0Count\0Negative\0Junk\0Word\0Tail\0", 60);
    EXPECT_EQ(GetPrivateProfileString("main", nullptr, "d", buffer, sizeof buffer, m_file.c_str()), 60u);
    EXPECT_EQ(std::string(buffer, 61), keys + '\0');

    // The 7 characters of the line and its NUL make 8; the ninth byte compared is the NUL that
    // ends the list.
    EXPECT_EQ(GetPrivateProfileSection("second", buffer, sizeof buffer, m_file.c_str()), 8u);
    EXPECT_EQ(std::string(buffer, 9), std::string("Key=two\0\0", 9));
}

TEST_F(Profile, TruncatedListsEndInTwoNulsAndReturnSizeMinusTwo) {
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, sizeof buffer, m_file.c_str()), 6u);
    // Of the 12 bytes, the first 6 fit ahead of the two NULs, so the second name is cut to its
    // first letter.
    EXPECT_EQ(std::string(buffer, 8), std::string("Main\0S\0\0", 8));
    EXPECT_EQ(GetPrivateProfileSection("Main", buffer, sizeof buffer, m_file.c_str()), 6u);
    // The file has blanks around this equals sign; the section list gives the line without them,
    // cut after 6 bytes.
    EXPECT_EQ(std::string(buffer, 8), std::string("Name=A\0\0", 8));
}

// Every list read, at every buffer size up to past the whole list: a cut
// list is the whole list's first size-2 bytes and two NULs, returning size-2,
// and nothing past the buffer is touched.
TEST_F(Profile, EveryListReadIsCutCleanlyAtEverySize) {
    // One-letter names give a list of only 4 bytes, so small sizes cut it right behind a name's
    // own NUL: size 4 keeps the first name with its NUL and adds two more.
    writeRaw("two.ini", "[a]\n[b]\n");
    struct ListRead {
        const char* name;
        std::string file;
        std::function<DWORD(LPSTR, DWORD, const char*)> read;
    };
    const ListRead reads[] = {
        {"section names", win("two.ini"),
         [](LPSTR b, DWORD n, const char* f) { return GetPrivateProfileSectionNames(b, n, f); }},
        {"section names", m_file,
         [](LPSTR b, DWORD n, const char* f) { return GetPrivateProfileSectionNames(b, n, f); }},
        {"names through NULL section", m_file,
         [](LPSTR b, DWORD n, const char* f) { return GetPrivateProfileString(nullptr, "k", "d", b, n, f); }},
        {"keys", m_file,
         [](LPSTR b, DWORD n, const char* f) { return GetPrivateProfileString("Main", nullptr, "d", b, n, f); }},
        {"section lines", m_file,
         [](LPSTR b, DWORD n, const char* f) { return GetPrivateProfileSection("Main", b, n, f); }},
    };
    for (const ListRead& r : reads) {
        std::vector<char> whole(4096);
        // Reads the list once with ample room; every cut below is compared with this copy.
        const DWORD length = r.read(whole.data(), static_cast<DWORD>(whole.size()), r.file.c_str());
        ASSERT_GT(length, 0u);
        // The list fits from length + 1 on, where its closing NUL has room too. For the 12 bytes
        // of section names, size 12 still cuts and returns 10, while size 13 returns 12.
        for (DWORD size = 0; size <= length + 2; ++size) {
            SCOPED_TRACE(std::string(r.name) + " in " + std::to_string(size) + " bytes");
            // The 8 bytes past the stated size are a guard that must still hold the fill character
            // after the call.
            std::vector<char> buffer(size + 8, '#');
            const DWORD got = r.read(buffer.data(), size, r.file.c_str());
            EXPECT_EQ(std::string(buffer.data() + size, 8), std::string(8, '#')) << "written past the buffer";
            // Two NULs do not fit here: size 1 gets a single NUL, and both sizes return 0.
            if (size < 2) {
                EXPECT_EQ(got, 0u);
                if (size == 1) {
                    EXPECT_EQ(buffer[0], '\0');
                }
            } else if (size > length) {
                EXPECT_EQ(got, length);
                EXPECT_EQ(std::string(buffer.data(), length + 1), std::string(whole.data(), length + 1));
            } else {
                EXPECT_EQ(got, size - 2);
                EXPECT_EQ(std::string(buffer.data(), size - 2), std::string(whole.data(), size - 2));
                EXPECT_EQ(buffer[size - 2], '\0');
                EXPECT_EQ(buffer[size - 1], '\0');
            }
        }
    }
}

TEST_F(Profile, FirstWriteCreatesTheFileWithCrlf) {
    const std::string file = win("new.ini");
    ASSERT_TRUE(WritePrivateProfileString("Window", "Left", "30", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Window", "Top", "40", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Other", "On", "yes", file.c_str()));
    // A new section is set off by an empty line, except at the start of the file.
    EXPECT_EQ(readRaw("new.ini"), "[Window]\r\nLeft=30\r\nTop=40\r\n\r\n[Other]\r\nOn=yes\r\n");
}

TEST_F(Profile, WritesChangeOnlyTheirLines) {
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "name", "Bob", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("second", "Added", "3", m_file.c_str()));
    const std::string content = readRaw("sample.ini");
    // The key keeps the spelling it has in the file although the call wrote it in lower case, and
    // the rewritten line loses its blanks. The lines before it stay as they were.
    EXPECT_NE(content.find("; comment line\r\nstray=before any section\r\n[Main]\r\nName=Bob\r\n"), std::string::npos);
    EXPECT_NE(content.find("not a key line\r\n"), std::string::npos);
    // The new key goes to the end of its section. The header keeps its inner blanks, but these
    // lines, which ended in a bare LF, now end in CRLF.
    EXPECT_NE(content.find("[ Second ]\r\nKey=two\r\nAdded=3\r\n"), std::string::npos);
    char buffer[16];
    GetPrivateProfileString("Main", "Name", "", buffer, sizeof buffer, m_file.c_str());
    EXPECT_STREQ(buffer, "Bob");
}

TEST_F(Profile, NullValueDeletesKeyAndNullKeyDeletesSection) {
    ASSERT_TRUE(WritePrivateProfileString("main", "COUNT", nullptr, m_file.c_str()));
    // The default -1 matches no value in the sample, so getting it back shows that the key is
    // gone.
    EXPECT_EQ(GetPrivateProfileInt("Main", "Count", -1, m_file.c_str()), static_cast<UINT>(-1));
    EXPECT_EQ(GetPrivateProfileInt("Main", "Negative", 0, m_file.c_str()), static_cast<UINT>(-7));
    ASSERT_TRUE(WritePrivateProfileString("MAIN", nullptr, nullptr, m_file.c_str()));
    char buffer[64];
    // One name is left: the 6 characters of Second and its NUL.
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, sizeof buffer, m_file.c_str()), 7u);
    EXPECT_STREQ(buffer, "Second");
    // The section goes with every line up to the next valid header, including those that are not
    // keys and the unclosed header. The lines before the first section belong to none and stay.
    EXPECT_EQ(readRaw("sample.ini"), "; comment line\r\nstray=before any section\r\n[ Second ]\r\nKey=two\r\n");
    // Deleting a section that is not there counts as success.
    EXPECT_TRUE(WritePrivateProfileString("Absent", nullptr, nullptr, m_file.c_str()));
}

TEST_F(Profile, AValueCannotAddLines) {
    // Written out unchanged, the line breaks in this value would start a new section with a key of
    // its own.
    ASSERT_TRUE(WritePrivateProfileString("S", "Name", "x\r\n[Evil]\r\nk=v", m_file.c_str()));
    char buffer[64];
    GetPrivateProfileString("Evil", "k", "none", buffer, sizeof buffer, m_file.c_str());
    EXPECT_STREQ(buffer, "none");
}

TEST_F(Profile, WriteLeavesNoTemporaryAndFailsInAMissingDirectory) {
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", m_file.c_str()));
    // The directory held only sample.ini before the write, so a second entry would be a leftover
    // of it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root), std::filesystem::directory_iterator()), 1);
    // A write creates a missing file but not a missing directory.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", win("missing\\x.ini").c_str()));
}

TEST_F(Profile, ConcurrentWritersLoseNoKey) {
    const std::string file = win("shared.ini");
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            // Each write changes one key of a shared file. If two writers started from the same
            // old content, the later one would drop the other's key, so all 100 keys survive only
            // when whole writes take turns.
            for (int i = 0; i < 25; ++i) {
                const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                WritePrivateProfileString("S", key.c_str(), "1", file.c_str());
            }
        });
    for (std::thread& writer : writers) writer.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i) {
            const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
            // A lost key would give the default 0 in place of the 1 written.
            EXPECT_EQ(GetPrivateProfileInt("S", key.c_str(), 0, file.c_str()), 1u) << key;
        }
}

}  // namespace
