// The real program copied to a folder of the test's own: it runs there on
// the libraries beside it, and SIGINT, SIGTERM and SIGHUP end it as the end
// of a session does, its main window closing and its settings and
// Component.ini saved.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// An array of NAME=value strings ended by a null pointer; start() walks it to build the child's
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened gives an empty string, so the searches for expected text then fail
// rather than throw.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes only the separators and adds no drive letter: "/tmp/a" becomes "\tmp\a".
std::string windowsPath(const fs::path& path) {
    std::string text = path.string();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

// Runs the program as a real child process. A round goes through freshUsers, start, waitForOutput,
// a signal and exited; m_pid and m_output hold what TearDown must still clean up if a round breaks
// off.
class CopiedProgram : public ::testing::Test {
protected:
    // One copy of the whole program directory for every case.
    static void SetUpTestSuite() {
        // The process id keeps test processes running side by side apart. A leftover folder under
        // the same id is removed before the copy.
        s_root = fs::temp_directory_path() / ("tessivar_copied_" + std::to_string(getpid()));
        fs::remove_all(s_root);
        // TESSIVAR_PROGRAM_DIR must be set, since its value is used directly as the folder to
        // copy.
        fs::copy(std::getenv("TESSIVAR_PROGRAM_DIR"), s_root, fs::copy_options::recursive);
    }
    static void TearDownTestSuite() { fs::remove_all(s_root); }

    void TearDown() override {
        // A result of 0 from waitpid with WNOHANG means the child is still running, so it is
        // killed and then reaped. If it has already ended, this first call reaps it.
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0) close(m_output);
    }

    // Fresh settings with a skin chosen and no Component.ini.
    static void freshUsers() {
        // Whatever the checks find in these folders afterwards, beyond the few lines written here,
        // was saved by the run itself.
        fs::remove_all(s_root / "users");
        fs::create_directories(s_root / "users" / "default");
        fs::create_directories(s_root / "users" / "global");
        std::ofstream(s_root / "users" / "default" / "tessivar.ini")
            << "[General]\r\nskin=" << windowsPath(s_root) << "\\skins\\default\\\r\nFirst Time=yes\r\n"
            << "[Connection]\r\nShowOnStartup=no\r\n";
    }

    // Starts the copied program headless with its output on a pipe.
    void start() {
        std::vector<std::string> environment;
        // Both variables are dropped by comparing the name with its equals sign, 8 and 18
        // characters, so longer names with the same beginning stay.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "TESSIVAR_HEADLESS=", 18) != 0)
                environment.emplace_back(*e);
        environment.emplace_back("TESSIVAR_HEADLESS=1");
        // The pointers are taken only once environment is complete, because a later addition could
        // move the strings they point to.
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        int pipeFds[2];
        // With O_CLOEXEC the child keeps only the copies made by dup2 on 1 and 2, not the pipe's
        // original ends.
        ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, s_root.c_str());
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        std::string program = (s_root / "tessivar").string();
        char* argv[] = {program.data(), nullptr};
        ASSERT_EQ(posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write end, or read would never report the end of output once
        // the program is gone.
        close(pipeFds[1]);
        m_output = pipeFds[0];
    }

    // Reads the program's output until it holds text; false after 20 s.
    bool waitForOutput(const std::string& text) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        // The search covers everything read so far, so a text split across two chunks is still
        // found. Each poll gets only the time left, which makes the 20 s a limit for the whole
        // wait.
        while (m_seen.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd readable{m_output, POLLIN, 0};
            if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) return false;
            char chunk[512];
            const ssize_t got = read(m_output, chunk, sizeof chunk);
            if (got <= 0) return false;
            m_seen.append(chunk, static_cast<size_t>(got));
        }
        return true;
    }

    // The exit status once the program ends; false after 20 s.
    bool exited(int* status) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            if (waitpid(m_pid, status, WNOHANG) == m_pid) {
                // The child is reaped now, so TearDown must no longer wait for it or signal that
                // id.
                m_pid = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a child process: no clock to move
        }
        return false;
    }

    // Where the running program's platform library was loaded from.
    std::string platformLibraryPath() const {
        // The columns before the path in a maps line contain no slash, so the first one marks
        // where the path begins.
        std::istringstream maps(readFile("/proc/" + std::to_string(m_pid) + "/maps"));
        for (std::string line; std::getline(maps, line);)
            if (auto at = line.find('/'); at != std::string::npos && line.find("libtessivar_platform.so") != std::string::npos)
                return line.substr(at);
        return {};
    }

    static fs::path s_root;
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_seen;
};

fs::path CopiedProgram::s_root;

TEST_F(CopiedProgram, RunsOnItsOwnLibrariesAndEndsOnASignalWithItsSettingsSaved) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        freshUsers();
        // Text from the previous round would otherwise satisfy the wait before the new program had
        // written anything.
        m_seen.clear();
        start();
        // The signal is held back until the program has announced itself; its default action would
        // kill the process, which the exit check below rejects.
        ASSERT_TRUE(waitForOutput("end it with Ctrl+C")) << "no word on how to end it:\n" << m_seen;
        // Has to be read before the signal, while the process still has its mappings.
        EXPECT_EQ(platformLibraryPath(), (s_root / "libtessivar_platform.so").string());
        kill(m_pid, signal);
        int status = 0;
        ASSERT_TRUE(exited(&status)) << "still running after the signal:\n" << m_seen;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? std::string("killed by ") + strsignal(WTERMSIG(status)) : "exit code")
            << " " << (WIFEXITED(status) ? WEXITSTATUS(status) : 0);
        EXPECT_NE(readFile(s_root / "users" / "default" / "tessivar.ini").find("[Window Status]"), std::string::npos)
            << "the main window's settings";
        EXPECT_NE(readFile(s_root / "users" / "global" / "Component.ini").find("Number="), std::string::npos);
        // Each round has its own pipe. The -1 keeps TearDown from closing the same descriptor
        // again.
        close(m_output);
        m_output = -1;
    }
}

}  // namespace
