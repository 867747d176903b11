// File dialogs: answers stored in the caller's buffer with its offsets, the
// hook's child template and its refusal of a choice, the flags' checks and
// the extended errors.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "testapi/comdlg.h"
#include "testapi/dialogs.h"
#include "testapi/user.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;
using testapi::DialogChoice;

// Runs the file dialogs without a user: tests queue choices, call the dialog, which takes them in
// order, and then compare the caller's structure, the extended error and the record of shown
// dialogs. The fixture points the structure at its own buffer and at a temporary folder holding
// one real file, so that existence checks have something to find. Queued answers and records
// outlive a single dialog call, which is why both are cleared before and after a test. The hook
// reports through variables outside the fixture, so its test resets those itself.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testapi::resetCommonDialogs();
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes whole.
        m_dir = fs::temp_directory_path() / ("file_dialog_test_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        std::ofstream(m_dir / "notes.txt") << "x";
        m_info.lStructSize = sizeof m_info;
        // Label and pattern alternate, separated by nulls, and an empty string ends the list;
        // these two pairs are recorded as four strings. The index below counts pairs from 1.
        m_info.lpstrFilter = "Text (*.txt)\0*.txt\0All (*.*)\0*.*\0\0";
        m_info.nFilterIndex = 1;
        m_info.lpstrFile = m_file;
        m_info.nMaxFile = sizeof m_file;
        m_info.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
        // On entry the buffer holds the initial file name, so this text should reach the dialog's
        // record and survive a cancel.
        std::strcpy(m_file, "*.*");
    }
    void TearDown() override {
        testapi::resetCommonDialogs();
        fs::remove_all(m_dir);
    }
    std::string path(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
    char m_file[MAX_PATH] = {};
    OPENFILENAME m_info{};
};

TEST_F(FileDialogTest, AChosenFileFillsTheBufferWithItsOffsets) {
    // The 2 is the filter the simulated user ends on; it has to replace the 1 from SetUp in
    // nFilterIndex.
    testapi::queueFileDialogAnswer(DialogChoice::choose(path("notes.txt"), 2));
    char title[32] = {};
    m_info.lpstrFileTitle = title;
    m_info.nMaxFileTitle = sizeof title;
    m_info.Flags |= OFN_FILEMUSTEXIST;
    ASSERT_TRUE(GetOpenFileName(&m_info));
    EXPECT_EQ(std::string(m_file), path("notes.txt"));
    // Both offsets count characters from the start of the buffer, so adding them gives the tail
    // after the last separator and the tail after the dot.
    EXPECT_STREQ(m_file + m_info.nFileOffset, "notes.txt");
    EXPECT_STREQ(m_file + m_info.nFileExtension, "txt");
    EXPECT_STREQ(title, "notes.txt");
    EXPECT_EQ(m_info.nFilterIndex, 2u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    const auto shown = testapi::shownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].filters, (std::vector<std::string>{"Text (*.txt)", "*.txt", "All (*.*)", "*.*"}));
    EXPECT_EQ(shown[0].initialFile, "*.*");
    EXPECT_TRUE(shown[0].accepted);
}

TEST_F(FileDialogTest, CancelAndAMissingAnswerGiveFalseWithoutAnError) {
    testapi::queueFileDialogAnswer(DialogChoice::cancel());
    EXPECT_FALSE(GetSaveFileName(&m_info));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(m_file, "*.*");
    EXPECT_FALSE(GetOpenFileName(&m_info));  // nothing queued
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogTest, ABufferTooSmallFailsWithTheSizeNeeded) {
    char small[8] = {};
    m_info.lpstrFile = small;
    m_info.nMaxFile = sizeof small;
    testapi::queueFileDialogAnswer(DialogChoice::choose(path("notes.txt")));
    EXPECT_FALSE(GetOpenFileName(&m_info));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // With this error the buffer's first two bytes hold the required size as a WORD instead of
    // text. The size includes the terminating null, hence the + 1.
    WORD needed = 0;
    std::memcpy(&needed, small, sizeof needed);
    EXPECT_EQ(needed, path("notes.txt").size() + 1);

    // No answer is queued for this call. A missing answer alone would leave the error at 0, so the
    // code checked below shows that the structure's size was what failed.
    m_info.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&m_info));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(FileDialogTest, AMissingFileIsRefusedWhenItMustExistAndTheNextAnswerTaken) {
    m_info.Flags |= OFN_FILEMUSTEXIST;
    testapi::queueMessageBoxAnswer(IDOK);
    testapi::queueFileDialogAnswer(DialogChoice::choose(path("gone.txt")));
    testapi::queueFileDialogAnswer(DialogChoice::choose(path("notes.txt")));
    ASSERT_TRUE(GetOpenFileName(&m_info));
    EXPECT_EQ(std::string(m_file), path("notes.txt"));
    // The refused path and the accepted one belong to the same record, because the dialog stays
    // open between them.
    EXPECT_EQ(testapi::shownFileDialogs()[0].tried, (std::vector<std::string>{path("gone.txt"), path("notes.txt")}));
    ASSERT_FALSE(testapi::shownMessageBoxes().empty());
    EXPECT_NE(testapi::shownMessageBoxes().back().text.find("File not found."), std::string::npos);
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst) {
    m_info.Flags |= OFN_OVERWRITEPROMPT;
    // The answers pair up in order: No turns down the first choice, Yes lets the second through,
    // so the same path is tried twice.
    testapi::queueMessageBoxAnswer(IDNO);
    testapi::queueMessageBoxAnswer(IDYES);
    testapi::queueFileDialogAnswer(DialogChoice::choose(path("notes.txt")));
    testapi::queueFileDialogAnswer(DialogChoice::choose(path("notes.txt")));
    ASSERT_TRUE(GetSaveFileName(&m_info));
    EXPECT_EQ(testapi::shownFileDialogs()[0].tried.size(), 2u);
}

// The hook of a send dialog: reads the nick from the child template's box
// and refuses a choice without one.
int fileOkCount = 0;
bool sawInitDone = false;
bool sawInitDialog = false;

UINT_PTR CALLBACK nickHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // WM_INITDIALOG brings the caller's own structure in lParam; finding 77 there shows that
        // the custom data reached the hook.
        sawInitDialog = reinterpret_cast<OPENFILENAME*>(lParam)->lCustData == 77;
        return TRUE;
    }
    if (message != WM_NOTIFY) return FALSE;
    const auto* notice = reinterpret_cast<const OFNOTIFY*>(lParam);
    if (notice->hdr.code == CDN_INITDONE) sawInitDone = GetParent(child) == notice->hdr.hwndFrom;
    if (notice->hdr.code == CDN_FILEOK) {
        ++fileOkCount;
        char nick[64] = {};
        GetDlgItemText(child, 1011, nick, sizeof nick);
        // One character is refused as well as none: "b" fails, "bob" passes.
        if (std::strlen(nick) <= 1) {
            // The return value only says that the message was handled. The refusal itself is the
            // nonzero DWLP_MSGRESULT, which keeps the dialog open.
            SetWindowLongPtr(child, DWLP_MSGRESULT, 1);
            return TRUE;
        }
    }
    return FALSE;
}

TEST_F(FileDialogTest, TheHookRefusesOnceAndTheDialogStaysOpenUntilItAccepts) {
    fileOkCount = 0;
    sawInitDone = sawInitDialog = false;
    m_info.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST;
    m_info.hInstance = GetModuleHandle(nullptr);
    m_info.lpTemplateName = MAKEINTRESOURCE(111);
    m_info.lpfnHook = nickHook;
    m_info.lCustData = 77;
    HWND seenChild = nullptr;
    testapi::queueFileDialogAnswer(DialogChoice::choose(path("notes.txt")));  // no nick yet: refused
    // Runs while the dialog is open, after the first refusal, so the nick is in place when the
    // same file is chosen again. Capturing by reference works because the call happens inside
    // GetOpenFileName.
    testapi::queueFileDialogAnswer(DialogChoice::driveWith([&](HWND dialog, HWND child) {
        seenChild = child;
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(GetParent(child), dialog);
        testapi::typeText(child, 1011, "bob");
        return DialogChoice::choose(path("notes.txt"));
    }));
    ASSERT_TRUE(GetOpenFileName(&m_info));
    EXPECT_TRUE(sawInitDialog);
    EXPECT_TRUE(sawInitDone);
    EXPECT_EQ(fileOkCount, 2);
    EXPECT_NE(seenChild, nullptr);
    EXPECT_FALSE(IsWindow(seenChild));  // gone with the dialog
    EXPECT_EQ(std::string(m_file), path("notes.txt"));
}

TEST_F(FileDialogTest, AMissingChildTemplateFailsWithAResourceError) {
    m_info.Flags |= OFN_ENABLETEMPLATE;
    m_info.hInstance = GetModuleHandle(nullptr);
    m_info.lpTemplateName = MAKEINTRESOURCE(999);
    // With a choice waiting, the failure can't be put down to an empty queue, which would report
    // error 0.
    testapi::queueFileDialogAnswer(DialogChoice::choose(path("notes.txt")));
    EXPECT_FALSE(GetOpenFileName(&m_info));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_FINDRESFAILURE));
}

}  // namespace
