// Files and paths: backslash and doubled separators, drives, letter case,
// wildcards, file operations and text-mode stdio.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

// Points the drive root into the scratch directory, so that tests using drive letters stay out of
// the real one. The variable is set after the base's set-up and removed before its tear-down.
class Files : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        ::setenv("TESSIVAR_DRIVE_ROOT", host("drives").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TESSIVAR_DRIVE_ROOT");
        ScratchDir::TearDown();
    }

    // Collects the names in the order the search returns them, which lets tests check the sorting
    // too. A search that can't start gives an empty list.
    std::vector<std::string> find(const std::string& pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATA data;
        HANDLE search = FindFirstFile(pattern.c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(data.cFileName);
        while (FindNextFile(search, &data));
        // Must be read before FindClose, which could change the last error. It tells a search that
        // ran to its end from one that broke off.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(search));
        return names;
    }
};

TEST_F(Files, BackslashesAndDoubledSeparatorsReachTheHostFile) {
    ASSERT_TRUE(CreateDirectory(win("skins").c_str(), nullptr));
    // The literal holds two backslashes, and the attribute checks below use three and a trailing
    // one. All must name the same host entries as a single separator would.
    FILE* file = tvFopen((win("skins") + "\\\\ding.wav").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(std::filesystem::exists(host("skins/ding.wav")));
    EXPECT_EQ(GetFileAttributes((win("skins") + "\\\\\\ding.wav").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes((win("skins") + "\\").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(Files, DriveLettersMapToTheDriveRoot) {
    // Append mode creates the file if it is missing. The test body makes no directory for the
    // drive beforehand.
    FILE* file = tvFopen("c:\\yahoo.v2", "ab");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(std::filesystem::exists(host("drives/c/yahoo.v2")));
    // Both the drive letter and the name differ in case from those used to create the file.
    EXPECT_NE(GetFileAttributes("C:\\YAHOO.V2"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Files, ExistingNamesAreFoundWhateverTheirLetterCase) {
    std::filesystem::create_directories(host("Skins/Default"));
    writeRaw("Skins/Default/Buddy.XML", "<skin/>");
    FILE* file = tvFopen(win("skins\\DEFAULT\\buddy.xml").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // One byte more than the 7 read, so the zero fill terminates the text for the string
    // comparison.
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, 7, file), 7u);
    std::fclose(file);
    EXPECT_STREQ(text, "<skin/>");
    // A new name is created as written, inside the directory that already exists.
    ASSERT_TRUE(CreateDirectory(win("SKINS\\default\\New").c_str(), nullptr));
    // Had the path been taken literally, a second tree "SKINS/default" would have appeared beside
    // the existing one.
    EXPECT_TRUE(std::filesystem::is_directory(host("Skins/Default/New")));
}

TEST_F(Files, WildcardsMatchWithoutRegardToCaseInNameOrder) {
    for (const char* name : {"b.DLL", "a.dll", "c.txt", "noext", "ab.txt"}) writeRaw(name, "x");
    std::filesystem::create_directory(host("sub.dll"));
    // Case is ignored in sorting as well as matching: by byte value "b.DLL" would still follow
    // "a.dll", but the full list below puts it between "ab.txt" and "c.txt". Directories match
    // like files.
    EXPECT_EQ(find(win("*.dll")), (std::vector<std::string>{"a.dll", "b.DLL", "sub.dll"}));
    // '?' stands for exactly one character, so "ab.txt" is left out.
    EXPECT_EQ(find(win("?.TXT")), (std::vector<std::string>{"c.txt"}));
    // By Win32 custom "*.*" matches everything, including names without a dot and the two
    // directory entries.
    EXPECT_EQ(find(win("*.*")),
              (std::vector<std::string>{".", "..", "a.dll", "ab.txt", "b.DLL", "c.txt", "noext", "sub.dll"}));
    // A pattern without wildcards finds one entry and returns the spelling on disk, not the one
    // asked for.
    EXPECT_EQ(find(win("NOEXT")), (std::vector<std::string>{"noext"}));

    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile(win("sub*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(search);
    // A directory with no match and a directory that doesn't exist must report different errors.
    EXPECT_EQ(FindFirstFile(win("*.bmp").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFile(win("missing\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST_F(Files, FoundSymbolicLinksAreMarkedAsReparsePoints) {
    writeRaw("plain.txt", "x");
    std::filesystem::create_directory(host("folder"));
    std::filesystem::create_symlink(host("plain.txt"), host("linked.txt"));
    std::filesystem::create_directory_symlink(host("folder"), host("linked folder"));
    const struct {
        const char* name;
        DWORD attributes;
    } cases[] = {
        {"plain.txt", FILE_ATTRIBUTE_NORMAL},
        {"folder", FILE_ATTRIBUTE_DIRECTORY},
        {"linked.txt", FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_REPARSE_POINT},
        {"linked folder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
    };
    // The attributes are compared whole, so a link must show the kind of its target plus the
    // reparse flag, and the plain entries must not show that flag.
    for (const auto& c : cases) {
        WIN32_FIND_DATA data;
        HANDLE search = FindFirstFile(win(c.name).c_str(), &data);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(data.dwFileAttributes, c.attributes) << c.name;
        FindClose(search);
    }
}

TEST_F(Files, OperationsFailAsWin32Reports) {
    writeRaw("a.txt", "one");
    writeRaw("b.txt", "two");
    // The steps build on each other: every refused call must leave both files as they were for the
    // next one to mean anything.
    EXPECT_FALSE(MoveFile(win("a.txt").c_str(), win("b.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // TRUE asks the copy to fail if the target exists; the FALSE below lets it overwrite.
    EXPECT_FALSE(CopyFile(win("a.txt").c_str(), win("b.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    // "B.TXT" must land on the existing b.txt rather than create a second file, which reading
    // b.txt back confirms.
    EXPECT_TRUE(CopyFile(win("a.txt").c_str(), win("B.TXT").c_str(), FALSE));
    EXPECT_EQ(readRaw("b.txt"), "one");
    EXPECT_TRUE(MoveFile(win("A.txt").c_str(), win("c.txt").c_str()));
    EXPECT_EQ(readRaw("c.txt"), "one");

    writeRaw("d.txt", "new");
    // Without the replace flag an existing target blocks the move, just as with MoveFile.
    EXPECT_FALSE(MoveFileEx(win("d.txt").c_str(), win("c.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileEx(win("d.txt").c_str(), win("C.TXT").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(readRaw("c.txt"), "new");
    EXPECT_EQ(GetFileAttributes(win("d.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(CreateDirectory(win("held").c_str(), nullptr));
    // The replace flag covers files only; a directory in the way is refused, and even an empty one
    // stays.
    EXPECT_FALSE(MoveFileEx(win("c.txt").c_str(), win("held").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(RemoveDirectory(win("held").c_str()));

    // a.txt was moved to c.txt above, so its directory exists and only the file is missing. With
    // "nodir" the directory itself is missing, which is a different error.
    EXPECT_FALSE(DeleteFile(win("a.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributes(win("nodir\\a.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    ASSERT_TRUE(CreateDirectory(win("dir").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(win("DIR").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    writeRaw("dir/f", "x");
    // A directory with content is refused. Once the file inside is deleted, the same call
    // succeeds.
    EXPECT_FALSE(RemoveDirectory(win("dir").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(DeleteFile(win("Dir\\F").c_str()));
    EXPECT_TRUE(RemoveDirectory(win("dir").c_str()));
}

TEST_F(Files, TempAndCurrentDirectoriesComeBackInBackslashForm) {
    std::filesystem::create_directory(host("tmp"));
    ::setenv("TMPDIR", host("tmp").c_str(), 1);
    char buffer[MAX_PATH];
    const std::string expected = win("tmp") + "\\";
    // On success the length excludes the terminator. With a buffer too small, as in the call with
    // 3, the result is the size needed including it, hence one more.
    EXPECT_EQ(GetTempPath(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(GetTempPath(3, buffer), expected.size() + 1);
    ::unsetenv("TMPDIR");

    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    const auto previous = std::filesystem::current_path();
    ASSERT_TRUE(SetCurrentDirectory(win("tmp").c_str()));
    EXPECT_EQ(GetCurrentDirectory(sizeof buffer, buffer), win("tmp").size());
    EXPECT_EQ(buffer, win("tmp"));
    std::filesystem::current_path(previous);
}

TEST_F(Files, TextModeWritesCrlfAndReadsItBackAsLf) {
    FILE* out = tvFopen(win("t.txt").c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("one\ntwo\n", out);
    std::fclose(out);
    // Read back raw, since reading through text mode would hide the CRs.
    EXPECT_EQ(readRaw("t.txt"), "one\r\ntwo\r\n");

    std::string lf;
    std::string crlf;
    for (int i = 0; i < 3000; ++i) {  // enough lines for a CR to fall at a buffer's end
        // Lines grow from 6 to 10 characters, so their ends fall at shifting offsets within a
        // buffer. In total crlf comes to 34411 bytes.
        const std::string line = "line " + std::to_string(i * 7);
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    // The CR without an LF must come through unchanged, in contrast to those before it.
    writeRaw("big.txt", crlf + "lone\rcr");
    FILE* in = tvFopen(win("big.txt").c_str(), "rt");
    ASSERT_NE(in, nullptr);
    std::string read;
    // The chunk size is unrelated to the line lengths, so reads also stop in the middle of lines.
    char chunk[1000];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) read.append(chunk, got);
    std::fclose(in);
    EXPECT_EQ(read, lf + "lone\rcr");
}

}  // namespace
