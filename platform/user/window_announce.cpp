// Top-level windows announced to the other processes of this user, so that
// FindWindow sees them and SetForegroundWindow can bring them forward: one
// file per window in a private per-user directory, and an abstract socket
// per process that takes foreground requests from the same user only.
#include "window_announce.h"

#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "testapi/user.h"
#include "user_state.h"

namespace platform::user {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMagic = "tessivar-window 1";
constexpr size_t kMaxFile = 4096;

struct Announcements {
    std::mutex mutex;
    std::optional<std::string> directory;  // empty string: announcing is off
    bool listening = false;
    bool cleanupRegistered = false;
    std::vector<RemoteWindow> remotes;
};

Announcements& announcements() {
    static auto* a = new Announcements;
    return *a;
}

// The kernel's start time of a process (clock ticks since boot), which tells
// a live process from a later one that reuses its id.
std::string startTimeOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) return field;
    }
    return {};
}

const std::string& ownStartTime() {
    static const std::string start = startTimeOf(getpid());
    return start;
}

bool isPrivateDirectory(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

// The directory, created on first use; empty when it is not safe to use.
std::string directoryLocked(Announcements& a) {
    if (a.directory) return *a.directory;
    std::string path;
    if (const char* override = std::getenv("TESSIVAR_WINDOW_DIR"); override && *override) {
        path = override;
    } else {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const std::string base = runtime && *runtime ? std::string(runtime) : "/tmp";
        const std::string parent = base + "/tessivar-" + std::to_string(getuid());
        mkdir(parent.c_str(), 0700);
        path = parent + "/windows";
        if (!isPrivateDirectory(parent)) path.clear();
    }
    if (!path.empty()) mkdir(path.c_str(), 0700);
    a.directory = isPrivateDirectory(path) ? path : std::string();
    return *a.directory;
}

std::string fileName(pid_t pid, uintptr_t handle) {
    std::ostringstream name;
    name << pid << '-' << std::hex << handle;
    return name.str();
}

std::string socketName(pid_t pid, const std::string& startTime) {
    return "tessivar-window-" + std::to_string(getuid()) + "-" + std::to_string(pid) + "-" + startTime;
}

sockaddr_un abstractAddress(const std::string& name, socklen_t* length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t n = std::min(name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.data(), n);  // leading NUL: the abstract namespace
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
    return address;
}

void setTimeout(int fd, int seconds) {
    timeval timeout{seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

std::string readLine(int fd) {
    std::string line;
    char c;
    while (line.size() < 64 && read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
}

void bringForward(HWND hwnd) {
    runOnOwner(hwnd, [hwnd] {
        if (IsIconic(hwnd))
            ShowWindow(hwnd, SW_RESTORE);
        else if (!IsWindowVisible(hwnd))
            ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
    });
}

void serve(int listener) {
    for (;;) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        setTimeout(client, 1);
        ucred peer{};
        socklen_t size = sizeof peer;
        bool done = false;
        if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid()) {
            const std::string request = readLine(client);
            const std::string prefix = "foreground ";
            if (request.rfind(prefix, 0) == 0) {
                auto hwnd = reinterpret_cast<HWND>(std::strtoull(request.c_str() + prefix.size(), nullptr, 16));
                if (IsWindow(hwnd) && GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow()) {
                    bringForward(hwnd);
                    done = true;
                }
            }
        }
        const char* reply = done ? "ok\n" : "no\n";
        [[maybe_unused]] ssize_t written = write(client, reply, 3);
        close(client);
    }
}

void startListening(Announcements& a) {
    if (a.listening) return;
    a.listening = true;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    socklen_t length;
    sockaddr_un address = abstractAddress(socketName(getpid(), ownStartTime()), &length);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return;
    }
    std::thread(serve, fd).detach();
}

void removeOwnFiles() {
    Announcements& a = announcements();
    std::lock_guard lock(a.mutex);
    if (!a.directory || a.directory->empty()) return;
    const std::string prefix = std::to_string(getpid()) + "-";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(*a.directory, error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), error);
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

struct Announced {
    pid_t pid = 0;
    std::string startTime;
    uintptr_t handle = 0;
    std::string className;
    std::string title;
};

std::optional<Announced> readAnnouncement(const fs::path& path) {
    const std::string name = path.filename().string();
    const size_t dash = name.find('-');
    if (dash == std::string::npos) return std::nullopt;
    Announced announced;
    announced.pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
    announced.handle = std::strtoull(name.c_str() + dash + 1, nullptr, 16);
    std::error_code error;
    if (announced.pid <= 0 || fs::file_size(path, error) > kMaxFile || error) return std::nullopt;
    std::ifstream in(path);
    std::string magic;
    std::getline(in, magic);
    if (magic != kMagic) return std::nullopt;
    std::getline(in, announced.startTime);
    std::getline(in, announced.className);
    std::getline(in, announced.title);
    return announced;
}

bool alive(pid_t pid, const std::string& startTime) { return !startTime.empty() && startTimeOf(pid) == startTime; }

HWND proxyFor(Announcements& a, const Announced& announced) {
    for (size_t i = 0; i < a.remotes.size(); ++i)
        if (a.remotes[i].pid == announced.pid && a.remotes[i].handle == announced.handle)
            return reinterpret_cast<HWND>(kRemoteBase + i * 4);
    a.remotes.push_back(RemoteWindow{announced.pid, announced.startTime, announced.handle});
    return reinterpret_cast<HWND>(kRemoteBase + (a.remotes.size() - 1) * 4);
}

std::optional<RemoteWindow> remoteOf(HWND hwnd) {
    const auto value = reinterpret_cast<uintptr_t>(hwnd);
    if (value < kRemoteBase) return std::nullopt;
    Announcements& a = announcements();
    std::lock_guard lock(a.mutex);
    const size_t index = (value - kRemoteBase) / 4;
    if (index >= a.remotes.size()) return std::nullopt;
    return a.remotes[index];
}

}  // namespace

void announceWindow(State&, const Window& w) {
    Announcements& a = announcements();
    std::lock_guard lock(a.mutex);
    const std::string directory = directoryLocked(a);
    if (directory.empty()) return;
    startListening(a);
    if (!a.cleanupRegistered) {
        a.cleanupRegistered = true;
        std::atexit(removeOwnFiles);
    }
    const std::string name = fileName(getpid(), reinterpret_cast<uintptr_t>(w.handle));
    const std::string temporary = directory + "/." + name;
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << kMagic << '\n'
            << ownStartTime() << '\n'
            << oneLine(w.windowClass->name) << '\n'
            << oneLine(w.text) << '\n';
    }
    std::error_code error;
    fs::rename(temporary, directory + "/" + name, error);
}

void withdrawWindow(HWND hwnd) {
    Announcements& a = announcements();
    std::lock_guard lock(a.mutex);
    if (!a.directory || a.directory->empty()) return;
    std::error_code error;
    fs::remove(*a.directory + "/" + fileName(getpid(), reinterpret_cast<uintptr_t>(hwnd)), error);
}

HWND findRemoteWindow(LPCSTR className, LPCSTR windowName) {
    Announcements& a = announcements();
    std::lock_guard lock(a.mutex);
    const std::string directory = directoryLocked(a);
    if (directory.empty()) return nullptr;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        if (entry.path().filename().string().front() == '.') continue;
        std::optional<Announced> announced = readAnnouncement(entry.path());
        if (!announced || announced->pid == getpid()) continue;
        if (!alive(announced->pid, announced->startTime)) {
            fs::remove(entry.path(), error);  // left behind by a process that ended
            continue;
        }
        if (className && (IS_INTRESOURCE(className) || strcasecmp(announced->className.c_str(), className) != 0))
            continue;
        if (windowName && announced->title != windowName) continue;
        return proxyFor(a, *announced);
    }
    return nullptr;
}

bool isRemoteWindow(HWND hwnd) {
    std::optional<RemoteWindow> remote = remoteOf(hwnd);
    return remote && alive(remote->pid, remote->startTime);
}

bool requestRemoteForeground(HWND hwnd) {
    std::optional<RemoteWindow> remote = remoteOf(hwnd);
    if (!remote || !alive(remote->pid, remote->startTime)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    setTimeout(fd, 2);
    socklen_t length;
    sockaddr_un address = abstractAddress(socketName(remote->pid, remote->startTime), &length);
    bool ok = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        std::ostringstream request;
        request << "foreground " << std::hex << remote->handle << '\n';
        const std::string text = request.str();
        ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && readLine(fd) == "ok";
    }
    close(fd);
    return ok;
}

void resetAnnouncements() { removeOwnFiles(); }

}  // namespace platform::user

namespace testapi {

void setWindowAnnouncementDirectory(const std::string& directory) {
    platform::user::Announcements& a = platform::user::announcements();
    std::lock_guard lock(a.mutex);
    a.directory.reset();
    if (!directory.empty()) {
        mkdir(directory.c_str(), 0700);
        a.directory = platform::user::isPrivateDirectory(directory) ? directory : std::string();
    }
}

}  // namespace testapi
