// FindWindow over this process's windows and those of another process, and
// SetForegroundWindow reaching that process.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "user_fixture.h"

extern char** environ;

namespace usertest {
namespace {

// Each test gets a window scope named after this process's id, so test programs running at the
// same time do not find each other's windows.
class FindWindowTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        m_scope = "test-" + std::to_string(getpid());
        testapi::setWindowScope(m_scope);
    }
    void TearDown() override {
        UserTest::TearDown();
        testapi::setWindowScope("");
    }

    std::string m_scope;
};

// A line from the helper, or "" after ten seconds.
std::string readLine(int fd) {
    // Read a byte at a time so that nothing after the newline is taken from the next call. The ten
    // seconds apply to each byte; on a timeout or end of file, what has come so far is returned.
    std::string line;
    char c;
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, 10000) == 1 && read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
}

TEST_F(FindWindowTest, FindsTopLevelWindowsByClassAndTitle) {
    HWND main = CreateWindowEx(0, kClass, "Tessivar", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND inner = child(main, 5, 0, 0, 5, 5);
    EXPECT_EQ(FindWindow("testwindow", "Tessivar"), main);
    EXPECT_EQ(FindWindow(nullptr, "Tessivar"), main);
    EXPECT_EQ(FindWindow(kClass, "tessivar"), nullptr) << "titles compare exactly";
    EXPECT_EQ(FindWindow(kClass, "child"), nullptr) << "child windows are not top-level";
    // Given a parent, the search covers that window's children, so the same title is found here.
    EXPECT_EQ(FindWindowEx(main, nullptr, kClass, "child"), inner);
}

TEST_F(FindWindowTest, FindsAndBringsForwardAWindowOfAnotherProcess) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The helper's standard output becomes the pipe, which is how it reports its progress to
    // readLine().
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    // Puts the helper in this test's scope, without which its window would not be found. An
    // inherited value is skipped below, so the variable appears once.
    std::vector<std::string> environment{"TESSIVAR_WINDOW_SCOPE=" + m_scope};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TESSIVAR_WINDOW_SCOPE=", 0) != 0) environment.emplace_back(*e);
    // Filled only after environment is complete: the pointers lead into its strings, and adding
    // more could move them. posix_spawn needs the closing null.
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char helper[] = WINDOW_HELPER;
    char* argv[] = {helper, nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, helper, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the writing end closed, a helper that exits early gives end of file at
    // once rather than a ten-second wait.
    close(output[1]);
    // The helper must have announced itself before its window is looked for.
    ASSERT_EQ(readLine(output[0]), "ready");

    // Class names compare without regard to case, so capitals here and small letters below name
    // the same class.
    HWND other = FindWindow("TESSIVAR", "Tessivar");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(IsWindow(other));
    EXPECT_EQ(FindWindow("tessivar", "Another title"), nullptr);
    EXPECT_TRUE(SetForegroundWindow(other));
    // The line comes from the helper itself, which shows that the call took effect in the other
    // process.
    EXPECT_EQ(readLine(output[0]), "activated restored");
    int status = 0;
    // Waiting for the exit comes first: the checks below expect the window to be gone along with
    // its process.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(output[0]);
    EXPECT_EQ(FindWindow("tessivar", "Tessivar"), nullptr) << "gone with its process";
    EXPECT_FALSE(IsWindow(other));
    EXPECT_FALSE(SetForegroundWindow(other));
}

TEST_F(FindWindowTest, WindowsOfOtherScopesAreNotFound) {
    testapi::setWindowScope("nobody-uses-this-scope");
    // Null for both class and title matches any top-level window, so a null result means there is
    // none at all.
    EXPECT_EQ(FindWindow(nullptr, nullptr), nullptr) << "no process in the scope, and none of our own windows";
    HWND mine = CreateWindowEx(0, kClass, "mine", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(FindWindow(nullptr, "mine"), mine) << "this process's windows are found in any scope";
}

}  // namespace
}  // namespace usertest
