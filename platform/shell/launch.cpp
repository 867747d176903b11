// Program starts shared by the shell calls and CreateProcess.
#include "shell/launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "testapi/shell.h"

// Programs are started through posix_spawnp, and detached ones are counted until a background
// thread has reaped them. Openers, the running count and its condition variable live in one shared
// state under one mutex, which is how a test can block until all detached programs have ended. The
// record-only flag is a separate atomic, and it can be set but not unset.
extern char** environ;

namespace platform::shell {
namespace {

struct Launching {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
    std::vector<std::string> opener;
    bool openerSet = false;
};

Launching& launching() {
    // Never deleted, because detached reaper threads may still use the mutex while the process
    // exits.
    static auto* state = new Launching;
    return *state;
}

std::atomic<bool> recording{false};

}  // namespace

pid_t spawn(const std::vector<std::string>& arguments, const std::string& directory) {
    if (arguments.empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // The spawn call finds the end of the vector by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = -1;
    // The failure comes back as the return value, not through errno.
    const int failure = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failure == 0 ? pid : -1;
}

bool spawnDetached(const std::vector<std::string>& arguments) {
    const pid_t pid = spawn(arguments);
    if (pid < 0) return false;
    Launching& l = launching();
    {
        // Counted before the thread exists, so a waiter can't see zero while a program is still
        // unreaped.
        std::lock_guard lock(l.mutex);
        ++l.running;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
        Launching& l = launching();
        std::lock_guard lock(l.mutex);
        --l.running;
        l.done.notify_all();
    }).detach();
    return true;
}

std::vector<std::string> openerCommand() {
    {
        Launching& l = launching();
        std::lock_guard lock(l.mutex);
        // A test's opener is looked at first, so it works even in record-only mode.
        if (l.openerSet) return l.opener;
    }
    if (recordOnly()) return {};
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return {"xdg-open"};
    return {};
}

bool recordOnly() { return recording.load(); }

void setRecordOnly() { recording = true; }

}  // namespace platform::shell

namespace testapi {

void setShellOpener(std::vector<std::string> command) {
    auto& l = platform::shell::launching();
    std::lock_guard lock(l.mutex);
    // An empty command removes the override and brings the environment lookup back.
    l.openerSet = !command.empty();
    l.opener = std::move(command);
}

void waitForShellOpeners() {
    auto& l = platform::shell::launching();
    std::unique_lock lock(l.mutex);
    l.done.wait(lock, [&] { return l.running == 0; });
}

}  // namespace testapi
