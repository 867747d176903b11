// select with Win32 semantics, built on poll: counted fd_sets of any
// descriptor number, and failed non-blocking connects in the except set.
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "winsock/socket_state.h"

namespace ws = platform::winsock;

namespace {

struct Watched {
    SOCKET socket;
    bool read = false;
    bool write = false;
    bool except = false;
};

void collect(std::vector<Watched>& watched, const tv_fd_set* set, bool Watched::*role) {
    if (!set) return;
    for (UINT i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
        Watched* entry = nullptr;
        for (Watched& known : watched)
            if (known.socket == set->fd_array[i]) entry = &known;
        if (!entry) entry = &watched.emplace_back(Watched{set->fd_array[i]});
        entry->*role = true;
    }
}

void keepOnly(tv_fd_set* set, const std::vector<Watched>& ready, bool Watched::*role) {
    if (!set) return;
    set->fd_count = 0;
    for (const Watched& entry : ready)
        if (entry.*role) set->fd_array[set->fd_count++] = entry.socket;
}

// poll, resumed after signals for what is left of the timeout (-1: forever).
int pollFor(std::vector<pollfd>& descriptors, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int result = ::poll(descriptors.data(), descriptors.size(), timeoutMs);
        if (result >= 0 || errno != EINTR) return result;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            timeoutMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
    }
}

int connectErrorOf(SOCKET socket) {
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(ws::descriptorOf(socket), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

}  // namespace

int tvSelect(tv_fd_set* readable, tv_fd_set* writable, tv_fd_set* failed, const struct timeval* timeout) {
    std::vector<Watched> watched;
    collect(watched, readable, &Watched::read);
    collect(watched, writable, &Watched::write);
    collect(watched, failed, &Watched::except);
    if (watched.empty()) return WSASetLastError(WSAEINVAL), SOCKET_ERROR;

    std::vector<pollfd> descriptors;
    std::vector<ws::ConnectState> states;
    for (const Watched& entry : watched) {
        const ws::ConnectState state = ws::connectState(entry.socket);
        short events = 0;
        if (entry.read) events |= POLLIN;
        // A pending connect ends with the socket writable, whether it worked or not.
        if (entry.write || (entry.except && state == ws::ConnectState::Pending)) events |= POLLOUT;
        if (entry.except) events |= POLLPRI;
        descriptors.push_back({ws::descriptorOf(entry.socket), events, 0});
        states.push_back(state);
    }
    int timeoutMs = -1;
    if (timeout) {
        const long long ms = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
        timeoutMs = ms < 0 ? 0 : ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms);
    }
    for (size_t i = 0; i < watched.size(); ++i)
        if (watched[i].except && states[i] == ws::ConnectState::Failed) timeoutMs = 0;  // ready already
    if (pollFor(descriptors, timeoutMs) < 0) return ws::failFromErrno();

    int count = 0;
    std::vector<Watched> ready;
    for (size_t i = 0; i < watched.size(); ++i) {
        const short events = descriptors[i].revents;
        if (events & POLLNVAL) return WSASetLastError(WSAENOTSOCK), SOCKET_ERROR;
        const Watched& asked = watched[i];
        Watched found{asked.socket};
        ws::ConnectState state = states[i];
        if (state == ws::ConnectState::Pending && (events & (POLLOUT | POLLERR | POLLHUP))) {
            const int error = connectErrorOf(asked.socket);
            ws::finishConnect(asked.socket, error);
            state = error ? ws::ConnectState::Failed : ws::ConnectState::None;
            found.write = !error && asked.write;
        } else if (state == ws::ConnectState::None) {
            found.read = asked.read && (events & (POLLIN | POLLHUP | POLLERR));
            found.write = asked.write && (events & POLLOUT);
        }
        found.except = asked.except && (state == ws::ConnectState::Failed || (events & POLLPRI));
        count += found.read + found.write + found.except;
        if (found.read || found.write || found.except) ready.push_back(found);
    }
    keepOnly(readable, ready, &Watched::read);
    keepOnly(writable, ready, &Watched::write);
    keepOnly(failed, ready, &Watched::except);
    return count;
}
