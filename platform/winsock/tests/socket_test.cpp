// Sockets: data, errors mapped to WSA codes, no SIGPIPE, name lookup, and the
// C library's socket functions left as they are for other libraries.
// winsock2.h first, the host's select header after: both orders must build.
#include <winsock2.h>
#include <windows.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/select.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "loopback.h"

namespace {

// Runs socket calls over real loopback connections and checks each result together with the WSA
// error a failure leaves. Tests that need both ends get them from connectedPair and close them
// themselves. An error is read straight after the failing call, before another socket call can
// replace it. The last two tests need no connection: one compares name lookups on two threads, the
// other asks the dynamic linker which library holds a set of names.
struct Pair {
    SOCKET client;
    SOCKET server;
};

// One thread can do both ends: the connection completes in the listener's backlog, so connect
// returns before accept runs. The accepted socket does not depend on the listener, which can be
// closed here.
Pair connectedPair() {
    unsigned short port = 0;
    SOCKET listener = listenOnLoopback(port);
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = loopbackAddress(port);
    EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    SOCKET server = accept(listener, nullptr, nullptr);
    EXPECT_NE(server, INVALID_SOCKET);
    closesocket(listener);
    return {client, server};
}

TEST(Sockets, BlockingConnectToAClosedPortIsRefused) {
    unsigned short port = 0;
    closesocket(listenOnLoopback(port));
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = loopbackAddress(port);
    EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    closesocket(client);
}

TEST(Sockets, ReceiveWouldBlockThenSeesAnOrderlyShutdown) {
    Pair pair = connectedPair();
    setNonBlocking(pair.server);
    char buffer[8];
    EXPECT_EQ(recv(pair.server, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    // Starts at 99 so that the 0 checked below must have been written by the call.
    u_long waiting = 99;
    EXPECT_EQ(ioctlsocket(pair.server, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0u);
    // Ends only the client's sending direction. The server then counts as readable and recv
    // returns 0, unlike the would-block error above.
    EXPECT_EQ(shutdown(pair.client, SD_SEND), 0);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(pair.server, &readable);
    const timeval wait = seconds(5);
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &wait), 1);
    EXPECT_EQ(recv(pair.server, buffer, sizeof buffer, 0), 0);
    closesocket(pair.client);
    closesocket(pair.server);
    EXPECT_EQ(closesocket(pair.server), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(Sockets, SendingToAClosedPeerFailsWithoutKillingTheProcess) {
    Pair pair = connectedPair();
    closesocket(pair.server);
    const std::string line(1024, 'x');
    int result = 0;
    // The first sends may succeed, since data is buffered before the peer's reset arrives, so up
    // to 100 are tried. Stopping at the first failure keeps its error code for the check.
    for (int i = 0; i < 100 && result != SOCKET_ERROR; ++i) result = send(pair.client, line.c_str(), line.size(), 0);
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    closesocket(pair.client);
}

TEST(Sockets, OptionsAndNamesWork) {
    Pair pair = connectedPair();
    BOOL on = TRUE;
    EXPECT_EQ(setsockopt(pair.client, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on), 0);
    int value = 0;
    int length = sizeof value;
    EXPECT_EQ(getsockopt(pair.client, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<char*>(&value), &length), 0);
    EXPECT_NE(value, 0);
    sockaddr_in local, peer;
    int localLength = sizeof local, peerLength = sizeof peer;
    EXPECT_EQ(getsockname(pair.client, reinterpret_cast<sockaddr*>(&local), &localLength), 0);
    EXPECT_EQ(getpeername(pair.server, reinterpret_cast<sockaddr*>(&peer), &peerLength), 0);
    EXPECT_EQ(local.sin_port, peer.sin_port);
    EXPECT_STREQ(inet_ntoa(peer.sin_addr), "127.0.0.1");
    closesocket(pair.client);
    closesocket(pair.server);
}

TEST(Sockets, HostLookupGivesTheAddressListPerThread) {
    hostent* mine = gethostbyname("127.0.0.1");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->h_addrtype, AF_INET);
    EXPECT_EQ(mine->h_length, 4);
    ASSERT_NE(mine->h_addr_list[0], nullptr);
    EXPECT_EQ(reinterpret_cast<in_addr*>(mine->h_addr_list[0])->s_addr, inet_addr("127.0.0.1"));
    EXPECT_EQ(mine->h_addr_list[1], nullptr);
    hostent* theirs = nullptr;
    // Joined at once, so theirs is set before the comparison. Only its address is used, as the
    // thread that made the lookup has ended; mine is read again to show that the second lookup
    // left it alone.
    std::thread([&] { theirs = gethostbyname("localhost"); }).join();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(reinterpret_cast<in_addr*>(mine->h_addr_list[0])->s_addr, inet_addr("127.0.0.1"));
    EXPECT_EQ(inet_addr("not an address"), INADDR_NONE);
}

TEST(Sockets, TheCLibraryNamesStayTheCLibrarys) {
    for (const char* name : {"connect", "send", "recv", "select", "socket", "gethostbyname", "bind", "accept",
                             "shutdown", "time", "rand", "fopen"}) {
        SCOPED_TRACE(name);
        // RTLD_DEFAULT gives the definition the global search order finds first, and dladdr names
        // the library holding it.
        void* found = dlsym(RTLD_DEFAULT, name);
        ASSERT_NE(found, nullptr);
        Dl_info info;
        ASSERT_TRUE(dladdr(found, &info));
        EXPECT_EQ(std::string(info.dli_fname).find("tessivar_platform"), std::string::npos);
    }
}

}  // namespace
