// Starting a private Xvfb: it is asked to choose a free display itself
// (-displayfd), so that tests running side by side never meet.
#include "testapi/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

// X last: its macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Runs an Xvfb child process and takes pictures of its screen. Starting it spawns the server with
// the write end of a pipe, then reads the display number it reports there, which becomes the name
// used for connections. The process id marks whether a child is owned: a positive one must be
// ended and reaped before another is started. Screenshots open a connection of their own each time
// and return empty pixels when they cannot be taken.
extern char** environ;

namespace testapi {
namespace {

// Bounds each wait for a byte in the loop below, not the start as a whole.
constexpr int kStartMs = 20000;

}  // namespace

// Blocks until the server has named its display. On failure it returns false with the reason in
// m_failure.
bool PrivateDisplay::start(int width, int height) {
    stop();
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return m_failure = "no pipe for Xvfb", false;
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change or go away before the
    // spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end stays open in Xvfb (clearing its close-on-exec), the rest is quiet.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end: only then does a read see end of file if
    // Xvfb exits without reporting a number.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        m_pid = -1;
        m_failure = std::string("Xvfb cannot start: ") + std::strerror(spawned) + " (install the xvfb package)";
        return false;
    }
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    while (poll(&wait, 1, kStartMs) > 0) {
        char c;
        // The number ends with a newline: the bytes "99\n" leave "99", and the name becomes ":99".
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        stop();
        m_failure = "Xvfb started but named no display";
        return false;
    }
    m_name = ":" + number;
    m_failure.clear();
    return true;
}

void PrivateDisplay::stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    // Waiting reaps the child, so no zombie stays behind and its display is no longer served once
    // this returns.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

// Unlike stop(), SIGKILL gives the server no chance to shut down in order, so its clients see the
// connection break.
void PrivateDisplay::kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

Pixels PrivateDisplay::screenshot(const RECT& area) const {
    Pixels shot{area.right - area.left, area.bottom - area.top, {}};
    if (m_name.empty() || shot.width <= 0 || shot.height <= 0) return {};
    Display* display = XOpenDisplay(m_name.c_str());
    if (!display) return {};
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.left, area.top,
                              static_cast<unsigned>(shot.width), static_cast<unsigned>(shot.height), AllPlanes,
                              ZPixmap);
    const bool read = image != nullptr;
    if (read) {
        shot.pixels.reserve(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                // The pixel holds red in bits 16 to 23, but RGB() puts red lowest: 0x112233 is
                // stored as 0x332211.
                shot.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return read ? shot : Pixels{};
}

}  // namespace testapi
