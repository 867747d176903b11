// Windows of this user's other processes: every process with a top-level
// window listens on an abstract unix socket named after the user, a scope
// and the process; FindWindow finds the sockets in /proc/net/unix and asks
// each process, and SetForegroundWindow asks the owner to bring its window
// forward. Both ends check that the peer runs as the same user.
#include "window_announce.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "testapi/user.h"
#include "user_state.h"

namespace platform::user {
namespace {

// State shared by the callers of FindWindow and the test hook, guarded by its mutex. Functions
// ending in Locked expect the caller to hold that mutex; socket traffic happens outside it, as a
// peer may take seconds to answer.
struct Announcements {
    std::mutex mutex;
    std::optional<std::string> scope;
    // Set before the socket is created, so a failed attempt is not repeated.
    bool listening = false;
    std::vector<RemoteWindow> remotes;
};

Announcements& announcements() {
    static auto* a = new Announcements;  // never destroyed: the listener outlives static destruction
    return *a;
}

// The kernel's start time of a process, which tells it from a later process
// that reuses its id.
std::string startTimeOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The second field is the program name in parentheses and may itself hold spaces or ')', so
    // counting starts after the last one, at field 3. Field 22 is the start time.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; fields >> field; ++i)
        if (i == 22) return field;
    return {};
}

// The environment is read on first use and the result kept; an unset or empty variable gives
// "default".
std::string scopeLocked(Announcements& a) {
    if (!a.scope) {
        const char* scope = std::getenv("TESSIVAR_WINDOW_SCOPE");
        a.scope = scope && *scope ? scope : "default";
    }
    return *a.scope;
}

// For user 1000 in the default scope this gives "tessivar-window-1000-default-"; the listener
// appends its process id, a dash and its start time.
std::string prefixLocked(Announcements& a) {
    return "tessivar-window-" + std::to_string(getuid()) + "-" + scopeLocked(a) + "-";
}

sockaddr_un abstractAddress(const std::string& name, socklen_t* length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte goes to the leading NUL, and a longer name is cut to what remains. The length
    // handed back counts just the bytes used, because in the abstract namespace trailing zeros
    // would be part of the name.
    const size_t n = std::min(name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.data(), n);  // a leading NUL: the abstract namespace
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
    return address;
}

bool sameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

void setTimeout(int fd, int seconds) {
    // The limit holds for each read or write, not for a whole exchange. A call that runs out of
    // time fails, which readLine and writeAll take as the end.
    timeval timeout{seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

// Stops at a newline, which is dropped, at end of stream, on an error or timeout, or at 1024
// characters. Whatever arrived before that is returned, so an empty result can also mean failure.
std::string readLine(int fd) {
    std::string line;
    char c;
    while (line.size() < 1024 && read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
}

bool writeAll(int fd, const std::string& text) {
    return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// A name in a request: "-" for none, otherwise "+" and the text.
std::string encodeName(LPCSTR name) {
    // The "+" keeps an empty title, sent as "+", apart from no title at all, sent as "-".
    if (!name || IS_INTRESOURCE(name)) return "-";
    std::string text = std::string("+") + name;
    // Tab separates the two names and newline ends the request, so neither may occur inside a
    // name.
    for (char& c : text)
        if (c == '\t' || c == '\n') c = ' ';
    return text;
}

std::optional<std::string> decodeName(const std::string& field) {
    if (field.empty() || field[0] != '+') return std::nullopt;
    return field.substr(1);
}

// The number comes from another process, so it must name an existing window whose parent is the
// desktop before anything uses it; otherwise the result is null.
HWND localTopLevel(uintptr_t handle) {
    auto hwnd = reinterpret_cast<HWND>(handle);
    return IsWindow(hwnd) && GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow() ? hwnd : nullptr;
}

// "find <class>\t<title>", "is <handle>" and "foreground <handle>"; what to
// do once the reply is on its way goes to `after`.
std::string answer(const std::string& request, std::function<void()>* after) {
    std::istringstream in(request);
    std::string verb;
    in >> verb;
    // Swallows the space after the verb, which would otherwise become the first character of the
    // class field and hide its "+" or "-".
    in.get();
    if (verb == "find") {
        std::string className, title;
        std::getline(in, className, '\t');
        std::getline(in, title);
        const std::optional<std::string> wantedClass = decodeName(className);
        const std::optional<std::string> wantedTitle = decodeName(title);
        HWND found = FindWindowEx(nullptr, nullptr, wantedClass ? wantedClass->c_str() : nullptr,
                                  wantedTitle ? wantedTitle->c_str() : nullptr);
        if (!found) return "none";
        std::ostringstream out;
        // Hexadecimal without a prefix, as findRemoteWindow parses it from the seventh character
        // on.
        out << "found " << std::hex << reinterpret_cast<uintptr_t>(found);
        return out.str();
    }
    std::string handle;
    in >> handle;
    // Text that is not a number parses as 0, which is no window, so the answer is "no".
    HWND hwnd = localTopLevel(std::strtoull(handle.c_str(), nullptr, 16));
    if (!hwnd) return "no";
    // Deferred, so that the asker does not wait while the window is restored or shown. The handle
    // is captured by value because the closure runs after this function has returned.
    if (verb == "foreground")
        *after = [hwnd] {
            runOnOwner(hwnd, [hwnd] {
                if (IsIconic(hwnd))
                    ShowWindow(hwnd, SW_RESTORE);
                else if (!IsWindowVisible(hwnd))
                    ShowWindow(hwnd, SW_SHOW);
                SetForegroundWindow(hwnd);
            });
        };
    return verb == "foreground" || verb == "is" ? "ok" : "no";
}

// Handles one connection at a time on its own thread. An interrupted or aborted accept is retried;
// another error ends the loop, and the process then stops answering.
void serve(int listener) {
    for (;;) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        setTimeout(client, 1);
        std::function<void()> after;
        // The peer's user is checked before a byte of its request is read; a stranger gets no
        // reply, just a closed connection.
        if (sameUser(client)) writeAll(client, answer(readLine(client), &after) + "\n");
        close(client);
        if (after) after();
    }
}

void startListeningLocked(Announcements& a) {
    if (a.listening) return;
    a.listening = true;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    socklen_t length;
    // The scope is fixed into the name here; a later setWindowScope changes where this process
    // searches, not where it is found.
    const std::string name = prefixLocked(a) + std::to_string(getpid()) + "-" + startTimeOf(getpid());
    sockaddr_un address = abstractAddress(name, &length);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return;
    }
    std::thread(serve, fd).detach();
}

// One request to another process's window socket; "" when it did not answer.
std::string ask(const std::string& socketName, const std::string& request) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    setTimeout(fd, 2);
    socklen_t length;
    sockaddr_un address = abstractAddress(socketName, &length);
    std::string reply;
    // The order matters: the listener's user is checked before the request is sent, and a failure
    // at any step leaves the reply empty.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && sameUser(fd) &&
        writeAll(fd, request + "\n"))
        reply = readLine(fd);
    close(fd);
    return reply;
}

// The window sockets of this user's other processes in this scope.
std::vector<std::string> otherProcesses(const std::string& prefix) {
    std::vector<std::string> names;
    std::ifstream in("/proc/net/unix");
    // The dash after the id keeps process 12 from also skipping the sockets of process 123.
    const std::string own = prefix + std::to_string(getpid()) + "-";
    std::string line;
    while (std::getline(in, line)) {
        // The kernel prints the leading NUL of an abstract name as '@'. Skipping the space and the
        // '@' leaves the name in the form abstractAddress takes.
        const size_t at = line.find(" @" + prefix);
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + 2);
        if (name.rfind(own, 0) == 0) continue;
        // A connection accepted by a listener is listed under the listener's name too, so the same
        // name can turn up several times.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

std::optional<RemoteWindow> remoteOf(HWND hwnd) {
    const auto value = reinterpret_cast<uintptr_t>(hwnd);
    if (value < kRemoteBase) return std::nullopt;
    Announcements& a = announcements();
    std::lock_guard lock(a.mutex);
    // Handles step by 4 from the base: 0x60000008 is entry 2. The entry is returned as a copy, so
    // the lock is free before the owner is asked.
    const size_t index = (value - kRemoteBase) / 4;
    if (index >= a.remotes.size()) return std::nullopt;
    return a.remotes[index];
}

std::string handleRequest(const char* verb, const RemoteWindow& remote) {
    std::ostringstream request;
    request << verb << ' ' << std::hex << remote.handle;
    return ask(remote.socketName, request.str());
}

}  // namespace

void announceProcess() {
    Announcements& a = announcements();
    std::lock_guard lock(a.mutex);
    startListeningLocked(a);
}

HWND findRemoteWindow(LPCSTR className, LPCSTR windowName) {
    std::string prefix;
    {
        Announcements& a = announcements();
        std::lock_guard lock(a.mutex);
        prefix = prefixLocked(a);
    }
    const std::string request = "find " + encodeName(className) + "\t" + encodeName(windowName);
    // Processes are asked in turn, and the first that reports a match wins. "none" and an empty
    // reply both move on to the next.
    for (const std::string& process : otherProcesses(prefix)) {
        const std::string reply = ask(process, request);
        if (reply.rfind("found ", 0) != 0) continue;
        const uintptr_t handle = std::strtoull(reply.c_str() + 6, nullptr, 16);
        Announcements& a = announcements();
        std::lock_guard lock(a.mutex);
        // A window found before keeps its earlier handle, so callers can compare handles from
        // separate searches.
        for (size_t i = 0; i < a.remotes.size(); ++i)
            if (a.remotes[i].socketName == process && a.remotes[i].handle == handle)
                return reinterpret_cast<HWND>(kRemoteBase + i * 4);
        a.remotes.push_back(RemoteWindow{process, handle});
        return reinterpret_cast<HWND>(kRemoteBase + (a.remotes.size() - 1) * 4);
    }
    return nullptr;
}

// Asks the owner each time, since the window may have gone since it was found; no answer counts as
// no window.
bool isRemoteWindow(HWND hwnd) {
    std::optional<RemoteWindow> remote = remoteOf(hwnd);
    return remote && handleRequest("is", *remote) == "ok";
}

// True means that the owner accepted the request; the window itself may come forward later.
bool requestRemoteForeground(HWND hwnd) {
    std::optional<RemoteWindow> remote = remoteOf(hwnd);
    return remote && handleRequest("foreground", *remote) == "ok";
}

}  // namespace platform::user

namespace testapi {

void setWindowScope(const std::string& scope) {
    platform::user::Announcements& a = platform::user::announcements();
    std::lock_guard lock(a.mutex);
    // An empty scope clears the cached one, so the next use reads the environment again.
    a.scope = scope.empty() ? std::nullopt : std::optional<std::string>(scope);
}

}  // namespace testapi
