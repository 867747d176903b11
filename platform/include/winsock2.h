// WinSock 2 over BSD sockets.
//
// The host's socket structures (sockaddr, sockaddr_in, in_addr, hostent,
// timeval) serve as the Win32 ones, and the host's inet_addr, inet_ntoa,
// htons, ntohs, htonl and ntohl are the Win32 ones. Where Win32 differs, this
// header supplies its own:
//   - SOCKET is unsigned and pointer-wide; fd_set is the Win32 counted array
//     (at most FD_SETSIZE = 64 sockets, FD_SET/FD_CLR/FD_ISSET/FD_ZERO).
//   - connect, bind, listen, accept, send, recv, sendto, recvfrom, shutdown,
//     getsockname, getpeername, setsockopt, getsockopt and select are C++
//     overloads taking SOCKET, so the C library's functions of those names stay
//     untouched for every other library in the process. Errors come from
//     WSAGetLastError with WSA codes; send never raises SIGPIPE.
//   - socket() and gethostbyname() have the host's signatures, so they are
//     macros for tv_socket and tv_gethostbyname (thread-safe, whole address
//     list, result stored per thread until that thread's next call).
//   - select reports a failed non-blocking connect in the except set, never as
//     writable, and fails with WSAEINVAL when all three sets are empty. Its
//     timeout is real time, also when tests run the platform clock virtually.
//   - WSAPoll waits on any number of sockets and reports a failed
//     non-blocking connect as POLLERR | POLLHUP. Its POLL* values are Win32's
//     (the host's poll.h is not to be included beside this header), and its
//     timeout runs on the platform clock like Sleep's: on a virtual clock the
//     wait ends once a test has advanced the clock past it.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>

#include "windef.h"

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET ((SOCKET)(~(SOCKET)0))
#define SOCKET_ERROR (-1)

typedef struct sockaddr SOCKADDR, *PSOCKADDR, *LPSOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN, *PSOCKADDR_IN, *LPSOCKADDR_IN;
typedef struct in_addr IN_ADDR, *PIN_ADDR, *LPIN_ADDR;
typedef struct hostent HOSTENT, *PHOSTENT, *LPHOSTENT;
typedef struct timeval TIMEVAL, *PTIMEVAL, *LPTIMEVAL;

#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

#ifndef FIONBIO
#define FIONBIO ((long)0x8004667E)
#endif
#ifndef FIONREAD
#define FIONREAD ((long)0x4004667F)
#endif

#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

typedef struct WSAData {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
} WSADATA, *LPWSADATA;

// The Win32 fd_set. The host's fd_set (a bitmap indexed by descriptor) is
// renamed away in code that includes this header.
#undef FD_SETSIZE
#define FD_SETSIZE 64
typedef struct tv_fd_set {
    UINT fd_count;
    SOCKET fd_array[FD_SETSIZE];
} tv_fd_set;
#define fd_set tv_fd_set

static inline void tvFdClear(SOCKET socket, tv_fd_set* set) {
    for (UINT i = 0; i < set->fd_count; ++i) {
        if (set->fd_array[i] != socket) continue;
        for (; i + 1 < set->fd_count; ++i) set->fd_array[i] = set->fd_array[i + 1];
        --set->fd_count;
        return;
    }
}
static inline void tvFdAdd(SOCKET socket, tv_fd_set* set) {
    for (UINT i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == socket) return;
    if (set->fd_count < FD_SETSIZE) set->fd_array[set->fd_count++] = socket;
}
static inline int tvFdIsSet(SOCKET socket, const tv_fd_set* set) {
    for (UINT i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == socket) return 1;
    return 0;
}

#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define FD_ZERO(set) (((tv_fd_set*)(set))->fd_count = 0)
#define FD_SET(socket, set) tvFdAdd((SOCKET)(socket), (tv_fd_set*)(set))
#define FD_CLR(socket, set) tvFdClear((SOCKET)(socket), (tv_fd_set*)(set))
#define FD_ISSET(socket, set) tvFdIsSet((SOCKET)(socket), (const tv_fd_set*)(set))

// WSAPoll's events. POLLERR, POLLHUP and POLLNVAL are reported unasked.
#define POLLRDNORM 0x0100
#define POLLRDBAND 0x0200
#define POLLIN (POLLRDNORM | POLLRDBAND)
#define POLLPRI 0x0400
#define POLLWRNORM 0x0010
#define POLLOUT (POLLWRNORM)
#define POLLWRBAND 0x0020
#define POLLERR 0x0001
#define POLLHUP 0x0002
#define POLLNVAL 0x0004

// An entry whose fd is INVALID_SOCKET is skipped and gets no events.
typedef struct tv_pollfd {
    SOCKET fd;
    SHORT events;
    SHORT revents;
} WSAPOLLFD, *PWSAPOLLFD, *LPWSAPOLLFD;

#define WSAAPI WINAPI

TV_BEGIN_DECLS

int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data);
int WINAPI WSACleanup(void);
int WINAPI WSAGetLastError(void);
void WINAPI WSASetLastError(int error);

int WINAPI closesocket(SOCKET socket);
// FIONBIO sets or clears non-blocking mode; FIONREAD reports the bytes waiting.
int WINAPI ioctlsocket(SOCKET socket, long command, u_long* argument);

SOCKET tv_socket(int family, int type, int protocol);
struct hostent* tv_gethostbyname(const char* name);

// What the C++ overloads below call.
int tvConnect(SOCKET socket, const struct sockaddr* address, int length);
int tvBind(SOCKET socket, const struct sockaddr* address, int length);
int tvListen(SOCKET socket, int backlog);
SOCKET tvAccept(SOCKET socket, struct sockaddr* address, int* length);
int tvSend(SOCKET socket, const char* buffer, int length, int flags);
int tvRecv(SOCKET socket, char* buffer, int length, int flags);
int tvSendTo(SOCKET socket, const char* buffer, int length, int flags, const struct sockaddr* to, int toLength);
int tvRecvFrom(SOCKET socket, char* buffer, int length, int flags, struct sockaddr* from, int* fromLength);
int tvShutdown(SOCKET socket, int how);
int tvGetSockName(SOCKET socket, struct sockaddr* address, int* length);
int tvGetPeerName(SOCKET socket, struct sockaddr* address, int* length);
int tvSetSockOpt(SOCKET socket, int level, int name, const char* value, int length);
int tvGetSockOpt(SOCKET socket, int level, int name, char* value, int* length);
int tvSelect(tv_fd_set* readable, tv_fd_set* writable, tv_fd_set* failed, const struct timeval* timeout);
// The count of entries with events, 0 on timeout (-1 waits without end), SOCKET_ERROR on failure.
int WSAAPI WSAPoll(LPWSAPOLLFD descriptors, ULONG count, INT timeout);

TV_END_DECLS

#define socket(family, type, protocol) tv_socket(family, type, protocol)
#define gethostbyname(name) tv_gethostbyname(name)

#ifdef __cplusplus
inline int connect(SOCKET s, const struct sockaddr* address, int length) { return tvConnect(s, address, length); }
inline int bind(SOCKET s, const struct sockaddr* address, int length) { return tvBind(s, address, length); }
inline int listen(SOCKET s, int backlog) { return tvListen(s, backlog); }
inline SOCKET accept(SOCKET s, struct sockaddr* address, int* length) { return tvAccept(s, address, length); }
// Lengths are templates so that sizeof and strlen arguments pick these, not the host's.
template <typename Length>
inline int send(SOCKET s, const char* buffer, Length length, int flags) {
    return tvSend(s, buffer, static_cast<int>(length), flags);
}
template <typename Length>
inline int recv(SOCKET s, char* buffer, Length length, int flags) {
    return tvRecv(s, buffer, static_cast<int>(length), flags);
}
template <typename Length>
inline int sendto(SOCKET s, const char* buffer, Length length, int flags, const struct sockaddr* to, int toLength) {
    return tvSendTo(s, buffer, static_cast<int>(length), flags, to, toLength);
}
template <typename Length>
inline int recvfrom(SOCKET s, char* buffer, Length length, int flags, struct sockaddr* from, int* fromLength) {
    return tvRecvFrom(s, buffer, static_cast<int>(length), flags, from, fromLength);
}
inline int shutdown(SOCKET s, int how) { return tvShutdown(s, how); }
inline int getsockname(SOCKET s, struct sockaddr* address, int* length) { return tvGetSockName(s, address, length); }
inline int getpeername(SOCKET s, struct sockaddr* address, int* length) { return tvGetPeerName(s, address, length); }
inline int setsockopt(SOCKET s, int level, int name, const char* value, int length) {
    return tvSetSockOpt(s, level, name, value, length);
}
inline int getsockopt(SOCKET s, int level, int name, char* value, int* length) {
    return tvGetSockOpt(s, level, name, value, length);
}
// The first argument is ignored, as on Win32.
inline int select(int, tv_fd_set* readable, tv_fd_set* writable, tv_fd_set* failed, const struct timeval* timeout) {
    return tvSelect(readable, writable, failed, timeout);
}
#endif
