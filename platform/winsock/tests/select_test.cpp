// select: Win32 fd_set semantics, would-block and refused non-blocking connects.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include "loopback.h"

namespace {

// Checks what select leaves in its sets as well as what it returns. connectAndWait starts a
// connect and reports which set the client ended up in; the first two tests use it on a refused
// port and on a listening one, then go on with the same socket. The last test needs no connection
// and works on the fd_set itself. The fixture starts and cleans up Winsock around each test.
struct ConnectOutcome {
    int selected;
    bool writable;
    bool failed;
};

// Starts a non-blocking connect to the loopback port and waits for it in
// select with the socket in both the write and the except set.
ConnectOutcome connectAndWait(SOCKET client, unsigned short port) {
    // Must come before connect, which would otherwise block until the outcome is known and leave
    // nothing for select to wait for.
    setNonBlocking(client);
    sockaddr_in address = loopbackAddress(port);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    }
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(client, &writable);
    FD_SET(client, &failed);
    // The wait ends as soon as the connect is decided. If five seconds run out first, selected is
    // 0 and both flags are false.
    const timeval wait = seconds(5);
    // select rewrites both sets to hold only the sockets that are ready, so the flags are read
    // after it returns. Winsock ignores the first argument.
    const int selected = select(0, nullptr, &writable, &failed, &wait);
    return {selected, FD_ISSET(client, &writable) != 0, FD_ISSET(client, &failed) != 0};
}

class Select : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
        EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    }
    void TearDown() override { EXPECT_EQ(WSACleanup(), 0); }
};

TEST_F(Select, RefusedNonBlockingConnectShowsInTheExceptSetNotAsWritable) {
    unsigned short port = 0;
    closesocket(listenOnLoopback(port));  // a port where nobody listens now
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const ConnectOutcome outcome = connectAndWait(client, port);
    EXPECT_EQ(outcome.selected, 1);
    EXPECT_FALSE(outcome.writable);
    EXPECT_TRUE(outcome.failed);
    int error = 0;
    int length = sizeof error;
    EXPECT_EQ(getsockopt(client, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
    EXPECT_EQ(error, WSAECONNREFUSED);

    // The failure stays: asked again, the socket is still not writable.
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(client, &writable);
    const timeval none = seconds(0);
    EXPECT_EQ(select(0, nullptr, &writable, nullptr, &none), 0);
    closesocket(client);
}

TEST_F(Select, WouldBlockConnectBecomesWritableAndDataReadable) {
    unsigned short port = 0;
    SOCKET listener = listenOnLoopback(port);
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const ConnectOutcome outcome = connectAndWait(client, port);
    EXPECT_EQ(outcome.selected, 1);
    EXPECT_TRUE(outcome.writable);
    EXPECT_FALSE(outcome.failed);

    SOCKET server = accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(server, &readable);
    const timeval none = seconds(0);
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &none), 0);  // nothing sent yet
    EXPECT_EQ(readable.fd_count, 0u);
    ASSERT_EQ(send(client, "VER 1\r\n", 7, 0), 7);
    // The select that timed out emptied the set, so server has to be added again. The listener's
    // one connection is already accepted, so it does not count as readable.
    FD_SET(server, &readable);
    FD_SET(listener, &readable);
    const timeval wait = seconds(5);
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &wait), 1);
    EXPECT_TRUE(FD_ISSET(server, &readable));
    EXPECT_FALSE(FD_ISSET(listener, &readable));
    char buffer[16] = {};
    EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), 7);
    EXPECT_STREQ(buffer, "VER 1\r\n");
    for (SOCKET s : {client, server, listener}) closesocket(s);
}

TEST_F(Select, EmptySetsAreAnErrorAndSetMacrosKeepWin32Semantics) {
    fd_set set;
    FD_ZERO(&set);
    const timeval none = seconds(0);
    EXPECT_EQ(select(0, &set, &set, &set, &none), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

    FD_SET(5000, &set);  // any socket number: the set is a counted array, not a bitmap
    FD_SET(7, &set);
    // A socket already in the set is not added twice: 5000, 7, 5000 gives a count of 2, and
    // clearing 5000 leaves just 7.
    FD_SET(5000, &set);
    EXPECT_EQ(set.fd_count, 2u);
    FD_CLR(5000, &set);
    EXPECT_EQ(set.fd_count, 1u);
    EXPECT_TRUE(FD_ISSET(7, &set));
    // With 7 already in, 100 more are offered; once the array is full FD_SET drops the rest, so
    // the count stops at FD_SETSIZE.
    for (SOCKET s = 100; s < 200; ++s) FD_SET(s, &set);
    EXPECT_EQ(set.fd_count, static_cast<UINT>(FD_SETSIZE));
}

}  // namespace
