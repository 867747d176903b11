// Loopback helpers for the socket tests: listeners, addresses and connected pairs.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include <cstring>

inline sockaddr_in loopbackAddress(unsigned short port) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    return address;
}

// A listening socket on an ephemeral loopback port.
inline SOCKET listenOnLoopback(unsigned short& port) {
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(listener, INVALID_SOCKET);
    sockaddr_in address = loopbackAddress(0);
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener, 4), 0);
    int length = sizeof address;
    EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    return listener;
}

// A socket bound to an ephemeral loopback port without listening: connects
// to the port are refused, and while it is open no other socket can take the
// port (one bound and closed again may go to a parallel test's listener).
inline SOCKET refusingOnLoopback(unsigned short& port) {
    SOCKET bound = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(bound, INVALID_SOCKET);
    sockaddr_in address = loopbackAddress(0);
    EXPECT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int length = sizeof address;
    EXPECT_EQ(getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    return bound;
}

inline void setNonBlocking(SOCKET s) {
    u_long on = 1;
    EXPECT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
}

inline timeval seconds(long count) { return timeval{count, 0}; }
