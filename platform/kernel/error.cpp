// The per-thread last error and errno translation.
#include "internal/last_error.h"

#include <cerrno>

#include "winbase.h"

namespace platform::error {
namespace {
// Each thread has its own value, starting at ERROR_SUCCESS, so no lock is needed and one thread's
// failure never overwrites another's.
thread_local DWORD lastError = ERROR_SUCCESS;
}

void set(DWORD code) { lastError = code; }
DWORD get() { return lastError; }

// ENOENT always means a missing file here; a caller that must report a missing directory has to
// check for that itself.
DWORD fromErrno(int errnoValue) {
    switch (errnoValue) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: return ERROR_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    // An errno without a case still yields a failure code, never ERROR_SUCCESS.
    default: return ERROR_INVALID_FUNCTION;
    }
}

}  // namespace platform::error

// Reads the same per-thread value that error::fail and SetLastError write.
DWORD WINAPI GetLastError(void) { return platform::error::get(); }
void WINAPI SetLastError(DWORD code) { platform::error::set(code); }
