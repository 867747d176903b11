// CreateProcess: command lines split by the Win32 rules, suspended starts,
// working directories, priorities and the refusal of batch files.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "testapi/shell.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

// Exercises CreateProcess through a helper that hands it a writable command line and reads the
// outcome back from process handles, the file system and the records testapi keeps. Each test
// starts from a reset shell and a scratch directory named after the process id, so the last record
// is the one from the call just made. After a reset a child is only recorded; a test that needs a
// real one switches the launch mode to Run first.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        testapi::resetShell();
        m_dir = fs::temp_directory_path() / ("process_test_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        testapi::resetShell();
        fs::remove_all(m_dir);
    }
    // The line is taken by value because CreateProcess wants a writable buffer, not a literal. On
    // success the caller owns both handles in info.
    bool create(std::string line, DWORD flags, PROCESS_INFORMATION& info, const char* directory = nullptr) {
        STARTUPINFO startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        return CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, directory, &startup,
                             &info) != FALSE;
    }
    fs::path m_dir;
};

TEST_F(ProcessTest, CommandLinesSplitByTheWin32Rules) {
    struct Case {
        std::string line;
        std::vector<std::string> arguments;
    };
    // Backslashes count as escapes only in front of a quote: a\\b keeps both, while in e\\\"f the
    // first two give one backslash and the third makes the quote literal, leaving e\"f. A doubled
    // quote inside quotes yields one quote, and an empty pair is still an argument.
    const std::vector<Case> cases = {
        {"prog a b", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" \"two words\"", {"C:\\Program Files\\x.exe", "two words"}},
        {"prog a\\\\b \"c\\\"d\" e\\\\\\\"f", {"prog", "a\\\\b", "c\"d", "e\\\"f"}},
        {"prog \"a\"\"b\" \"\"", {"prog", "a\"b", ""}},
        {"prog \"semi;colon\" $HOME `x`", {"prog", "semi;colon", "$HOME", "`x`"}},
        {"  prog\t  last  ", {"prog", "last"}},
    };
    for (const Case& c : cases) {
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(create(c.line, CREATE_SUSPENDED, info)) << c.line;
        EXPECT_EQ(testapi::createdProcesses().back().arguments, c.arguments) << c.line;
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
}

TEST_F(ProcessTest, ASuspendedChildStartsAtResumeInItsDirectoryWithItsPriorities) {
    testapi::setProcessLaunch(testapi::ProcessLaunch::Run);
    PROCESS_INFORMATION info{};
    // The name holds a semicolon and a space, which a command shell would split, and is relative,
    // so the file appears in m_dir only if the directory argument was honoured.
    ASSERT_TRUE(create("touch \"made; here\"", CREATE_SUSPENDED | IDLE_PRIORITY_CLASS, info, m_dir.c_str()));
    EXPECT_FALSE(testapi::createdProcesses().back().started);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(fs::exists(m_dir / "made; here"));

    EXPECT_TRUE(SetThreadPriority(info.hThread, THREAD_PRIORITY_IDLE));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    // ResumeThread returns the suspend count from before the call, so 1 means this call released
    // the child.
    EXPECT_EQ(ResumeThread(info.hThread), 1u);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    // Starts as a value other than 0, so the check below cannot pass on an untouched variable.
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(fs::exists(m_dir / "made; here"));

    const auto record = testapi::createdProcesses().back();
    EXPECT_TRUE(record.resumed);
    EXPECT_TRUE(record.started);
    EXPECT_EQ(record.priorityClass, static_cast<DWORD>(IDLE_PRIORITY_CLASS));
    EXPECT_EQ(record.threadPriority, THREAD_PRIORITY_IDLE);
    EXPECT_EQ(record.showWindow, SW_HIDE);
    EXPECT_EQ(testapi::ownPriorityClass(), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    // The test thread goes on to run other tests, so its priority is put back.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST_F(ProcessTest, RecordedChildrenNeverStartAndBatchFilesAreRefused) {
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(create("touch " + (m_dir / "never").string(), 0, info));
    EXPECT_FALSE(fs::exists(m_dir / "never"));
    EXPECT_TRUE(testapi::createdProcesses().back().started);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // A refused call still leaves a record, marked as failed.
    EXPECT_FALSE(create("C:\\temp\\temp.bat", CREATE_SUSPENDED, info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    EXPECT_TRUE(testapi::createdProcesses().back().failed);

    testapi::setProcessLaunch(testapi::ProcessLaunch::Run);
    EXPECT_FALSE(create("no-such-program-anywhere", 0, info));
}

}  // namespace
