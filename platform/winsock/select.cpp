// select and WSAPoll with Win32 semantics, built on the host's poll: counted
// fd_sets of any descriptor number, failed non-blocking connects in the
// except set (select) or as POLLERR | POLLHUP (WSAPoll).
#include <sys/socket.h>

#include <cerrno>
#include <vector>

#include "winsock/host_poll.h"
#include "winsock/socket_state.h"

namespace ws = platform::winsock;

namespace {

// Both waits turn the caller's sockets into HostPollEntry records, hand them to pollHost and
// translate what it found back into Win32 results. Connect states are read before the wait. A
// pending connect that ended during it is settled afterwards: the host's SO_ERROR is read and
// passed to finishConnect, so later calls see the outcome. tvSelect merges its sets into one
// record per socket and rewrites them in place, while WSAPoll keeps one record per array slot.
struct Watched {
    SOCKET socket;
    bool read = false;
    bool write = false;
    bool except = false;
};

// Merges one set into the list, so a socket named in several sets, or twice in one, is polled
// once: socket 5 in the read and write sets becomes one entry with both flags true. A null set
// adds nothing.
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

// Found flags are set only for roles the caller asked for, so the sockets written back never
// outnumber those collected from the set.
void keepOnly(tv_fd_set* set, const std::vector<Watched>& ready, bool Watched::*role) {
    if (!set) return;
    set->fd_count = 0;
    for (const Watched& entry : ready)
        if (entry.*role) set->fd_array[set->fd_count++] = entry.socket;
}

// Gives an errno value, 0 when the connect worked; if getsockopt itself fails, its errno counts as
// the connect's failure. Reading SO_ERROR clears it on the host, so the caller has to record the
// result with finishConnect.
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

    std::vector<ws::HostPollEntry> descriptors;
    std::vector<ws::ConnectState> states;
    for (const Watched& entry : watched) {
        const ws::ConnectState state = ws::connectState(entry.socket);
        ws::HostPollEntry polled;
        polled.descriptor = ws::descriptorOf(entry.socket);
        polled.read = entry.read;
        // A pending connect ends with the socket writable, whether it worked or not.
        polled.write = entry.write || (entry.except && state == ws::ConnectState::Pending);
        polled.priority = entry.except;
        descriptors.push_back(polled);
        states.push_back(state);
    }
    int timeoutMs = -1;
    if (timeout) {
        // Microseconds round up, so a short wait does not become a poll without waiting: 1 gives
        // (1 + 999) / 1000 = 1 ms, and 1500 gives 2 ms.
        const long long ms = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
        // A negative total becomes 0, because pollHost would take -1 as a wait without end.
        timeoutMs = ms < 0 ? 0 : ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms);
    }
    for (size_t i = 0; i < watched.size(); ++i)
        if (watched[i].except && states[i] == ws::ConnectState::Failed) timeoutMs = 0;  // ready already
    if (ws::pollHost(descriptors.data(), descriptors.size(), timeoutMs, false) < 0) return ws::failFromErrno();

    int count = 0;
    std::vector<Watched> ready;
    for (size_t i = 0; i < watched.size(); ++i) {
        const ws::HostPollEntry& polled = descriptors[i];
        // One bad descriptor fails the whole call, and the sets stay as the caller passed them.
        if (polled.invalid) return WSASetLastError(WSAENOTSOCK), SOCKET_ERROR;
        const Watched& asked = watched[i];
        Watched found{asked.socket};
        ws::ConnectState state = states[i];
        if (state == ws::ConnectState::Pending && (polled.writable || polled.error || polled.hangup)) {
            const int error = connectErrorOf(asked.socket);
            ws::finishConnect(asked.socket, error);
            state = error ? ws::ConnectState::Failed : ws::ConnectState::None;
            found.write = !error && asked.write;
        } else if (state == ws::ConnectState::None) {
            // Hangup and error count as readable, since a receive then returns at once instead of
            // blocking.
            found.read = asked.read && (polled.readable || polled.hangup || polled.error);
            found.write = asked.write && polled.writable;
        }
        // A failed connect stays in the except set on later calls too, until its state is replaced
        // or forgotten.
        found.except = asked.except && (state == ws::ConnectState::Failed || polled.priorityReady);
        // A socket counts once for each set it stays in, so one ready to read and write adds 2.
        count += found.read + found.write + found.except;
        if (found.read || found.write || found.except) ready.push_back(found);
    }
    keepOnly(readable, ready, &Watched::read);
    keepOnly(writable, ready, &Watched::write);
    keepOnly(failed, ready, &Watched::except);
    return count;
}

int WSAAPI WSAPoll(LPWSAPOLLFD descriptors, ULONG count, INT timeout) {
    if (count > 0 && !descriptors) return WSASetLastError(WSAEFAULT), SOCKET_ERROR;
    // Slots holding INVALID_SOCKET keep the default descriptor -1, which the host's poll skips.
    std::vector<ws::HostPollEntry> polled(count);
    std::vector<ws::ConnectState> states(count, ws::ConnectState::None);
    for (ULONG i = 0; i < count; ++i) {
        WSAPOLLFD& entry = descriptors[i];
        entry.revents = 0;
        if (entry.fd == INVALID_SOCKET) continue;  // ignored, as a negative descriptor is
        states[i] = ws::connectState(entry.fd);
        polled[i].descriptor = ws::descriptorOf(entry.fd);
        polled[i].read = entry.events & POLLIN;
        polled[i].write = (entry.events & POLLOUT) || states[i] == ws::ConnectState::Pending;
        if (states[i] == ws::ConnectState::Failed) timeout = 0;  // ready already
    }
    if (ws::pollHost(polled.data(), polled.size(), timeout, true) < 0) return ws::failFromErrno();

    int ready = 0;
    for (ULONG i = 0; i < count; ++i) {
        WSAPOLLFD& entry = descriptors[i];
        if (entry.fd == INVALID_SOCKET) continue;
        const ws::HostPollEntry& found = polled[i];
        ws::ConnectState state = states[i];
        SHORT events = 0;
        if (state == ws::ConnectState::Pending && (found.writable || found.error || found.hangup)) {
            const int error = connectErrorOf(entry.fd);
            ws::finishConnect(entry.fd, error);
            state = error ? ws::ConnectState::Failed : ws::ConnectState::None;
            if (!error && (entry.events & POLLOUT)) events |= POLLWRNORM;
        } else if (state == ws::ConnectState::None) {
            if (found.readable && (entry.events & POLLIN)) events |= POLLRDNORM;
            if (found.writable && (entry.events & POLLOUT)) events |= POLLWRNORM;
            if (found.hangup) events |= POLLHUP;
            if (found.error) events |= POLLERR;
        }
        if (state == ws::ConnectState::Failed) events |= POLLERR | POLLHUP;
        // Unlike in tvSelect, a bad descriptor marks only its own entry and the call goes on.
        if (found.invalid) events |= POLLNVAL;
        entry.revents = events;
        if (events) ++ready;
    }
    return ready;
}
