// The per-thread last-error value behind GetLastError and WSAGetLastError, and
// the translation of host errno values into Win32 error codes.
#pragma once

#include "windef.h"

namespace platform::error {

void set(DWORD code);
DWORD get();

// Win32 error code (ERROR_*) for a file-system errno value.
DWORD fromErrno(int errnoValue);

// Sets the last error from errno and returns the value given, so failing calls
// can end with `return error::fail(FALSE);`.
template <typename T>
T fail(T result);

}  // namespace platform::error

#include <cerrno>

template <typename T>
T platform::error::fail(T result) {
    set(fromErrno(errno));
    return result;
}
