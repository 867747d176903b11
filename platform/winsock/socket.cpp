// WinSock calls over BSD sockets: creation, connects, data, options, names.
#include <fcntl.h>
#include <netdb.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal/last_error.h"
#include "winsock/socket_state.h"

namespace platform::winsock {
namespace {

// Each WinSock call here converts its SOCKET to a host descriptor, makes the BSD call and, on
// failure, turns errno into a WSA code in the last error. Beside the host's own state, a table
// keyed by descriptor number remembers connects that are pending or failed. tvConnect enters them,
// finishConnect settles them after a wait, and tvGetSockOpt hands out the stored error. Since the
// host reuses descriptor numbers, creating, accepting and closing a socket all drop the entry
// under its number.
struct SocketState {
    ConnectState connect = ConnectState::None;
    int connectError = 0;  // WSA code of a failed connect, until read through SO_ERROR
};

// The mutex guards the map, and each function below holds it for its whole lookup or change. A
// descriptor without an entry counts as ConnectState::None, so only sockets with a pending or
// failed connect need one.
struct SocketTable {
    std::mutex mutex;
    std::unordered_map<int, SocketState> sockets;
};

SocketTable& table() {
    static SocketTable* t = new SocketTable;  // never destroyed: threads may outlive static destruction
    return *t;
}

}  // namespace

// Values without a case, 0 included, become WSAEINVAL, so callers must rule out success first.
// EWOULDBLOCK is not listed because on Linux it equals EAGAIN, and a duplicate case would not
// compile.
int wsaErrorFor(int errnoValue) {
    switch (errnoValue) {
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case EPIPE:  // the peer is gone; Win32 reports a reset
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    case EINTR: return WSAEINTR;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    default: return WSAEINVAL;
    }
}

// Must run directly after the failing call, before anything else can change errno. Functions that
// return a SOCKET ignore the result and return INVALID_SOCKET themselves.
int failFromErrno() {
    WSASetLastError(wsaErrorFor(errno));
    return SOCKET_ERROR;
}

// Values beyond the int range, INVALID_SOCKET among them, become -1 instead of being cut down to
// the number of some other open descriptor. The host then answers EBADF, which is reported as
// WSAENOTSOCK.
int descriptorOf(SOCKET socket) {
    return socket > static_cast<SOCKET>(INT32_MAX) ? -1 : static_cast<int>(socket);
}

// Replaces whatever the table held, so the error of an earlier failed attempt on this socket is
// gone once a new one is under way.
void markConnecting(SOCKET socket) {
    std::lock_guard lock(table().mutex);
    table().sockets[descriptorOf(socket)] = {ConnectState::Pending, 0};
}

void forget(SOCKET socket) {
    std::lock_guard lock(table().mutex);
    table().sockets.erase(descriptorOf(socket));
}

// Uses find rather than the index operator, so that asking about a socket does not add an entry
// for it.
ConnectState connectState(SOCKET socket) {
    std::lock_guard lock(table().mutex);
    const auto it = table().sockets.find(descriptorOf(socket));
    return it == table().sockets.end() ? ConnectState::None : it->second.connect;
}

// Success removes the entry, which puts the socket back to None. A failure is stored already
// translated, for example ECONNREFUSED as WSAECONNREFUSED, ready for takeConnectError.
void finishConnect(SOCKET socket, int errnoValue) {
    std::lock_guard lock(table().mutex);
    if (errnoValue == 0) {
        table().sockets.erase(descriptorOf(socket));
        return;
    }
    table().sockets[descriptorOf(socket)] = {ConnectState::Failed, wsaErrorFor(errnoValue)};
}

// Clears the code but leaves the state at Failed: SO_ERROR gives the error once, while select and
// WSAPoll go on reporting the failed connect. On false, wsaError is left untouched and the caller
// asks the host instead.
bool takeConnectError(SOCKET socket, int& wsaError) {
    std::lock_guard lock(table().mutex);
    const auto it = table().sockets.find(descriptorOf(socket));
    if (it == table().sockets.end() || it->second.connectError == 0) return false;
    wsaError = it->second.connectError;
    it->second.connectError = 0;
    return true;
}

}  // namespace platform::winsock

namespace ws = platform::winsock;

namespace {

// Successful WSAStartup calls not yet matched by WSACleanup, guarded by startupMutex.
int startups = 0;
std::mutex startupMutex;

// Win32's SOL_SOCKET level and option numbers differ from the host's; code
// built against this header uses the host's, but both are accepted.
constexpr int win32SolSocket = 0xffff;
constexpr long win32Fionbio = 0x8004667EL;
constexpr long win32Fionread = 0x4004667FL;

int hostLevel(int level) { return level == win32SolSocket ? SOL_SOCKET : level; }

// Owns all the memory that the hostent points into. The pointers in entry and addressList hold
// only as long as name and addresses are not changed. noAliases is an empty list, just its null
// terminator.
struct HostEntry {
    hostent entry;
    std::string name;
    std::vector<in_addr> addresses;
    std::vector<char*> addressList;
    char* noAliases[1] = {nullptr};
};

// Lets the host read and update the caller's int in place, which works only while both types have
// the same size. A null pointer stays null.
socklen_t* asSocklen(int* length) {
    static_assert(sizeof(socklen_t) == sizeof(int));
    return reinterpret_cast<socklen_t*>(length);
}

}  // namespace

int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data) {
    if (!data) return WSAEFAULT;
    // The low byte is the major version and the high byte the minor, so 1.0 is refused and 1.1 is
    // the lowest accepted. A refused call neither fills data nor counts as a startup.
    if (LOBYTE(versionRequested) < 1 || (LOBYTE(versionRequested) == 1 && HIBYTE(versionRequested) < 1))
        return WSAVERNOTSUPPORTED;
    std::memset(data, 0, sizeof(*data));
    const bool aboveHighest =
        LOBYTE(versionRequested) > 2 || (LOBYTE(versionRequested) == 2 && HIBYTE(versionRequested) >= 2);
    // Requests above 2.2 are answered with 2.2 and lower ones with themselves: 3.0 gives 2.2,
    // while 2.0 stays 2.0.
    data->wVersion = aboveHighest ? MAKEWORD(2, 2) : versionRequested;
    data->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(data->szDescription, "Tessivar sockets over BSD sockets");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 32767;
    data->iMaxUdpDg = 65467;
    std::lock_guard lock(startupMutex);
    ++startups;
    return 0;
}

// Undoes one successful WSAStartup. Reaching zero closes no sockets; it only makes a further call
// fail.
int WINAPI WSACleanup(void) {
    std::lock_guard lock(startupMutex);
    if (startups == 0) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    --startups;
    return 0;
}

int WINAPI WSAGetLastError(void) { return static_cast<int>(platform::error::get()); }
void WINAPI WSASetLastError(int error) { platform::error::set(static_cast<DWORD>(error)); }

SOCKET tv_socket(int family, int type, int protocol) {
    // The parentheses keep a function-like macro named socket from expanding here. SOCK_CLOEXEC
    // keeps the descriptor from passing to a program started with exec.
    const int descriptor = (::socket)(family, type | SOCK_CLOEXEC, protocol);
    if (descriptor < 0) {
        ws::failFromErrno();
        return INVALID_SOCKET;
    }
    ws::forget(static_cast<SOCKET>(descriptor));  // a stale entry of an earlier socket with this number
    return static_cast<SOCKET>(descriptor);
}

int WINAPI closesocket(SOCKET socket) {
    // Has to come before the close: once closed, the number may go to a new socket on another
    // thread, and a later forget would erase that socket's state.
    ws::forget(socket);
    if (::close(ws::descriptorOf(socket)) != 0) return ws::failFromErrno();
    return 0;
}

int WINAPI ioctlsocket(SOCKET socket, long command, u_long* argument) {
    const int descriptor = ws::descriptorOf(socket);
    if (!argument) return WSASetLastError(WSAEFAULT), SOCKET_ERROR;
    if (command == win32Fionbio || command == FIONBIO) {
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0) return ws::failFromErrno();
        // Changes only the non-blocking bit and keeps the other status flags as they were read;
        // any nonzero argument turns it on.
        const int wanted = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        if (::fcntl(descriptor, F_SETFL, wanted) != 0) return ws::failFromErrno();
        return 0;
    }
    if (command == win32Fionread || command == FIONREAD) {
        // The host writes an int for FIONREAD, so it gets one of its own, which is then converted
        // to the width of u_long.
        int waiting = 0;
        if (::ioctl(descriptor, FIONREAD, &waiting) != 0) return ws::failFromErrno();
        *argument = static_cast<u_long>(waiting);
        return 0;
    }
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
}

int tvConnect(SOCKET socket, const struct sockaddr* address, int length) {
    if (::connect(ws::descriptorOf(socket), address, static_cast<socklen_t>(length)) == 0) {
        // Connected at once, so a record left by an earlier failed attempt must not make select
        // report this socket as failed.
        ws::forget(socket);
        return 0;
    }
    if (errno == EINPROGRESS) {
        // From here the outcome is found by tvSelect or WSAPoll, which settle the Pending entry
        // when the host shows the connect has ended.
        ws::markConnecting(socket);
        WSASetLastError(WSAEWOULDBLOCK);  // what Win32 reports for a connect under way
        return SOCKET_ERROR;
    }
    return ws::failFromErrno();
}

int tvBind(SOCKET socket, const struct sockaddr* address, int length) {
    if (::bind(ws::descriptorOf(socket), address, static_cast<socklen_t>(length)) != 0) return ws::failFromErrno();
    return 0;
}

int tvListen(SOCKET socket, int backlog) {
    if (::listen(ws::descriptorOf(socket), backlog) != 0) return ws::failFromErrno();
    return 0;
}

SOCKET tvAccept(SOCKET socket, struct sockaddr* address, int* length) {
    const int descriptor = ::accept4(ws::descriptorOf(socket), address, asSocklen(length), SOCK_CLOEXEC);
    if (descriptor < 0) {
        ws::failFromErrno();
        return INVALID_SOCKET;
    }
    // The host may reuse the number of an earlier socket, whose connect state must not carry over
    // to the accepted one.
    ws::forget(static_cast<SOCKET>(descriptor));
    return static_cast<SOCKET>(descriptor);
}

int tvSend(SOCKET socket, const char* buffer, int length, int flags) {
    // A negative length would turn into a huge size_t in the cast below.
    if (length < 0) return WSASetLastError(WSAEINVAL), SOCKET_ERROR;
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE, which
    // by default ends the process. The caller then sees WSAECONNRESET. The result may be less than
    // length.
    const ssize_t sent = ::send(ws::descriptorOf(socket), static_cast<const void*>(buffer),
                                static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    if (sent < 0) return ws::failFromErrno();
    return static_cast<int>(sent);
}

int tvRecv(SOCKET socket, char* buffer, int length, int flags) {
    if (length < 0) return WSASetLastError(WSAEINVAL), SOCKET_ERROR;
    const ssize_t got =
        ::recv(ws::descriptorOf(socket), static_cast<void*>(buffer), static_cast<size_t>(length), flags);
    if (got < 0) return ws::failFromErrno();
    // 0 is passed on as it is; on a stream socket it means the peer has finished sending.
    return static_cast<int>(got);
}

int tvSendTo(SOCKET socket, const char* buffer, int length, int flags, const struct sockaddr* to, int toLength) {
    if (length < 0) return WSASetLastError(WSAEINVAL), SOCKET_ERROR;
    const ssize_t sent = ::sendto(ws::descriptorOf(socket), static_cast<const void*>(buffer),
                                  static_cast<size_t>(length), flags | MSG_NOSIGNAL, to,
                                  static_cast<socklen_t>(toLength));
    if (sent < 0) return ws::failFromErrno();
    return static_cast<int>(sent);
}

int tvRecvFrom(SOCKET socket, char* buffer, int length, int flags, struct sockaddr* from, int* fromLength) {
    if (length < 0) return WSASetLastError(WSAEINVAL), SOCKET_ERROR;
    const ssize_t got = ::recvfrom(ws::descriptorOf(socket), static_cast<void*>(buffer), static_cast<size_t>(length),
                                   flags, from, asSocklen(fromLength));
    if (got < 0) return ws::failFromErrno();
    return static_cast<int>(got);
}

int tvShutdown(SOCKET socket, int how) {
    // SD_RECEIVE, SD_SEND and SD_BOTH have the values of SHUT_RD, SHUT_WR and SHUT_RDWR.
    if (::shutdown(ws::descriptorOf(socket), how) != 0) return ws::failFromErrno();
    return 0;
}

int tvGetSockName(SOCKET socket, struct sockaddr* address, int* length) {
    if (::getsockname(ws::descriptorOf(socket), address, asSocklen(length)) != 0) return ws::failFromErrno();
    return 0;
}

int tvGetPeerName(SOCKET socket, struct sockaddr* address, int* length) {
    if (::getpeername(ws::descriptorOf(socket), address, asSocklen(length)) != 0) return ws::failFromErrno();
    return 0;
}

int tvSetSockOpt(SOCKET socket, int level, int name, const char* value, int length) {
    if (::setsockopt(ws::descriptorOf(socket), hostLevel(level), name, static_cast<const void*>(value),
                     static_cast<socklen_t>(length)) != 0)
        return ws::failFromErrno();
    return 0;
}

int tvGetSockOpt(SOCKET socket, int level, int name, char* value, int* length) {
    // SO_ERROR holds WSA codes on Win32; a connect failure that select already
    // consumed from the host socket is reported from what it recorded.
    if (hostLevel(level) == SOL_SOCKET && name == SO_ERROR && value && length && *length >= 4) {
        // The recorded error comes first, because settling the connect already cleared the host's
        // copy. After a refused connect seen by select, the first read gives WSAECONNREFUSED, and
        // the next one finds no record and asks the host.
        int error = 0;
        if (!ws::takeConnectError(socket, error)) {
            socklen_t size = sizeof error;
            if (::getsockopt(ws::descriptorOf(socket), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                return ws::failFromErrno();
            // Zero must skip the translation, which would turn it into WSAEINVAL.
            if (error != 0) error = ws::wsaErrorFor(error);
        }
        std::memcpy(value, &error, sizeof error);
        *length = sizeof error;
        return 0;
    }
    if (::getsockopt(ws::descriptorOf(socket), hostLevel(level), name, static_cast<void*>(value), asSocklen(length)) !=
        0)
        return ws::failFromErrno();
    return 0;
}

struct hostent* tv_gethostbyname(const char* name) {
    // One result for each thread: the returned pointer stays good until the same thread's next
    // successful lookup overwrites it, and other threads do not disturb it.
    thread_local HostEntry result;
    if (!name) return WSASetLastError(WSAEFAULT), nullptr;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing each address once for every type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const int failure = ::getaddrinfo(name, nullptr, &hints, &found);
    if (failure != 0) {
        WSASetLastError(failure == EAI_AGAIN ? WSATRY_AGAIN
                        : failure == EAI_NONAME || failure == EAI_NODATA ? WSAHOST_NOT_FOUND
                                                                         : WSANO_RECOVERY);
        return nullptr;
    }
    // Copied because ai_canonname belongs to the list that is freed below. Without a canonical
    // name, the name asked for is used.
    result.name = found->ai_canonname ? found->ai_canonname : name;
    result.addresses.clear();
    for (const addrinfo* item = found; item; item = item->ai_next) {
        const in_addr address = reinterpret_cast<const sockaddr_in*>(item->ai_addr)->sin_addr;
        bool seen = false;
        // Repeated addresses are dropped and the resolver's order is kept.
        for (const in_addr& known : result.addresses) seen = seen || known.s_addr == address.s_addr;
        if (!seen) result.addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    result.addressList.clear();
    // Pointers are taken only now that addresses is complete, since a growing vector may move its
    // elements. Two addresses give three pointers, the last one null to end the list.
    for (in_addr& address : result.addresses) result.addressList.push_back(reinterpret_cast<char*>(&address));
    result.addressList.push_back(nullptr);
    result.entry.h_name = result.name.data();
    result.entry.h_aliases = result.noAliases;
    result.entry.h_addrtype = AF_INET;
    result.entry.h_length = sizeof(in_addr);
    result.entry.h_addr_list = result.addressList.data();
    return &result.entry;
}
