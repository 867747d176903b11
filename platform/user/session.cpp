// The end of the session, run on a thread of its own that a pipe wakes: an
// end asked for in code or by a signal, and each top-level window made once
// the end began.
#include "internal/session.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "user_state.h"

namespace platform::session {
namespace {

constexpr unsigned char kWake = 0;  // any other byte is the number of the signal that asked

std::atomic<int> g_wakeFd{-1};  // the pipe's writing end, once the session thread runs
std::atomic<bool> g_ending{false};
std::atomic<bool> g_onSignals{false};

void wake(unsigned char why) {
    const int fd = g_wakeFd.load(std::memory_order_acquire);
    // A full pipe already holds a wake-up; a failed write loses nothing.
    while (fd >= 0 && write(fd, &why, 1) < 0 && errno == EINTR) {
    }
}

// The top-level windows no window owns, and whether each is shown.
std::vector<std::pair<HWND, bool>> unownedTopLevels() {
    using namespace platform::user;
    State& s = state();
    Lock lock(s.mutex);
    std::vector<std::pair<HWND, bool>> found;
    for (HWND top : s.desktop.children)
        if (Window* w = lookup(s, top); w && !w->owner) found.emplace_back(top, (w->style & WS_VISIBLE) != 0);
    return found;
}

// Tells every window not yet told; runs on the session thread only.
void endWindows(std::set<HWND>& told) {
    using platform::user::send;
    std::vector<HWND> newcomers;
    for (auto [hwnd, shown] : unownedTopLevels())
        if (told.insert(hwnd).second) newcomers.push_back(hwnd);
    for (HWND hwnd : newcomers) send(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP);
    for (HWND hwnd : newcomers) send(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
    for (auto [hwnd, shown] : unownedTopLevels())
        if (shown && std::find(newcomers.begin(), newcomers.end(), hwnd) != newcomers.end())
            platform::user::post(hwnd, WM_CLOSE, 0, 0);
}

void serve(int readFd) {
    std::set<HWND> told;
    bool signalled = false;
    for (;;) {
        unsigned char why = kWake;
        const ssize_t got = read(readFd, &why, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        if (why != kWake) {
            if (signalled) _exit(128 + why);  // asked twice: the program is not ending, so it is ended
            signalled = true;
            g_ending.store(true);
        }
        if (g_ending.load()) endWindows(told);
    }
}

void startThread() {
    static std::once_flag started;
    std::call_once(started, [] {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        std::thread(serve, fds[0]).detach();
        g_wakeFd.store(fds[1], std::memory_order_release);
    });
}

void onSignal(int number) {
    const int saved = errno;
    wake(static_cast<unsigned char>(number));
    errno = saved;
}

}  // namespace

void end() {
    startThread();
    g_ending.store(true);
    wake(kWake);
}

void endOnSignals() {
    startThread();
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
    g_onSignals.store(true);
}

bool ending() { return g_ending.load(); }

bool endsOnSignals() { return g_onSignals.load(); }

void topLevelCreated(HWND) {
    if (g_ending.load()) wake(kWake);
}

void reset() { g_ending.store(false); }

}  // namespace platform::session
