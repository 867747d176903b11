// What the socket calls share: errno to WSA translation and the state of
// non-blocking connects, which select needs to report failures as Win32 does.
#pragma once

#include <winsock2.h>

namespace platform::winsock {

// WSA code for an errno value from a socket call.
int wsaErrorFor(int errnoValue);

// Sets the last error from errno and returns SOCKET_ERROR.
int failFromErrno();

int descriptorOf(SOCKET socket);

void markConnecting(SOCKET socket);
void forget(SOCKET socket);

enum class ConnectState { None, Pending, Failed };
ConnectState connectState(SOCKET socket);

// Records how a pending connect ended (0 for success).
void finishConnect(SOCKET socket, int errnoValue);

// The WSA error of a failed connect, reported once through SO_ERROR.
bool takeConnectError(SOCKET socket, int& wsaError);

}  // namespace platform::winsock
