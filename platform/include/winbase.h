// Kernel services: errors, files and paths, private-profile ini files, modules,
// threads, time and the process.
//
// Paths: callers write Win32 paths ('\' separators, "c:\" drives); every
// function here maps them to host paths (doubled separators collapse, "x:\"
// is the directory $TESSIVAR_DRIVE_ROOT/x, by default ~/.tessivar/drives/x,
// and a component that differs only in letter case from an existing entry
// finds it). Paths handed back (GetModuleFileName, GetTempPath,
// GetCurrentDirectory) are host absolute paths with '\' for '/', e.g.
// "\home\me\build\program\tessivar", so callers may cut them at the last '\'.
//
// C library stand-ins live under their own names, since replacing the libc
// names would change them for every library in the process:
//   tvFopen   fopen on a mapped path (text mode translates CRLF as Win32 does)
//   tvTime    time() on the platform clock (virtual in tests)
//   tvCtime   ctime() with a per-thread buffer
//   tvRand    15-bit generator (0..TV_RAND_MAX) with tvSrand, per thread
#pragma once

#include <stdio.h>
#include <time.h>

#include "windef.h"

TV_BEGIN_DECLS

// ---- Errors -------------------------------------------------------------

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_DIRECTORY 267L

DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD code);

// ---- Files and directories ------------------------------------------------

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400  // a symbolic link, as the find functions report it
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

typedef struct _WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATA, *PWIN32_FIND_DATA, *LPWIN32_FIND_DATA;

BOOL WINAPI CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL WINAPI RemoveDirectory(LPCSTR path);
BOOL WINAPI DeleteFile(LPCSTR path);
BOOL WINAPI MoveFile(LPCSTR existing, LPCSTR target);
// MOVEFILE_REPLACE_EXISTING replaces a file at the target in one step (a
// reader sees the old file or the new one, never neither); across volumes a
// move needs MOVEFILE_COPY_ALLOWED; MOVEFILE_WRITE_THROUGH returns once the
// move is on disk.
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008
BOOL WINAPI MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags);
BOOL WINAPI CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists);
DWORD WINAPI GetFileAttributes(LPCSTR path);

// Entries of one directory matching the last component's pattern ('*' and '?',
// letter case ignored; "*.*" matches names without a dot too), sorted by name
// without regard to case, "." and ".." included as Win32 lists them.
HANDLE WINAPI FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA found);
BOOL WINAPI FindNextFile(HANDLE find, LPWIN32_FIND_DATA found);
BOOL WINAPI FindClose(HANDLE find);

// Both return the length written without the NUL, or the size needed
// (including the NUL) when the buffer is too small. The temporary directory
// ($TMPDIR or /tmp) ends in '\'.
DWORD WINAPI GetTempPath(DWORD size, LPSTR buffer);
DWORD WINAPI GetCurrentDirectory(DWORD size, LPSTR buffer);
BOOL WINAPI SetCurrentDirectory(LPCSTR path);

// fopen on a mapped path. Without 'b' in the mode the stream is in text mode
// as on Win32: "\r\n" reads as "\n" and "\n" writes as "\r\n".
FILE* tvFopen(const char* path, const char* mode);

// ---- Private-profile ini files ------------------------------------------
// Sections and keys ignore letter case; values lose surrounding blanks and one
// pair of matching quotes. Files are written with CRLF line ends, through a
// temporary file renamed over the old one; LF alone is read as well.

// With a NULL section lists the section names, with a NULL key the keys of the
// section, each NUL-terminated and the list ended by a second NUL; a list that
// does not fit returns size-2, a value that does not fit size-1.
DWORD WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                     LPCSTR file);
UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
// "key=value" lines of one section as a double-NUL list.
DWORD WINAPI GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file);
DWORD WINAPI GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR file);
// A NULL value deletes the key, a NULL key the whole section.
BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// ---- Modules --------------------------------------------------------------
// A module handle is the load address of the executable or shared library.
// LoadLibrary counts repeated loads of one file; the library's exported
// `DllMain(HINSTANCE, DWORD reason, LPVOID)` gets DLL_PROCESS_ATTACH on the
// first load and DLL_PROCESS_DETACH on the last FreeLibrary, before the
// library is unmapped. Libraries still loaded at exit get no detach: release
// them explicitly. A name without a directory is searched in the executable's
// directory, then the current one; without an extension ".dll" is added.
// GetProcAddress finds only what the module itself exports (for the
// executable: what it exports dynamically, e.g. with ENABLE_EXPORTS).

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
#define ERROR_DLL_INIT_FAILED 1114L

typedef BOOL(WINAPI* DLLMAIN)(HINSTANCE instance, DWORD reason, LPVOID reserved);

HMODULE WINAPI LoadLibrary(LPCSTR fileName);
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
HMODULE WINAPI GetModuleHandle(LPCSTR moduleName);
// Truncates to size-1 characters and returns size when the buffer is short.
DWORD WINAPI GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);

// ---- Program entry --------------------------------------------------------
// Link tessivar_winmain to get a main() that calls WinMain with the command
// line after the program name.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
// The whole command line: program name, then the arguments, each quoted when
// it holds blanks.
LPSTR WINAPI GetCommandLine(void);

// ---- Threads and synchronisation ------------------------------------------
// Waits and sleeps run on the platform clock, so a virtual clock in tests
// governs Sleep and the waits' timeouts. Threads and child processes can be
// waited on; a thread is signalled once it has ended (its message queue
// first: senders waiting on it are released with 0).

#define INFINITE 0xFFFFFFFF
#define STILL_ACTIVE 259
#define CREATE_SUSPENDED 0x00000004
#define WAIT_OBJECT_0 0x00000000
#define WAIT_ABANDONED 0x00000080
#define WAIT_TIMEOUT 0x00000102
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define WAIT_ABANDONED_0 WAIT_ABANDONED
#define MAXIMUM_WAIT_OBJECTS 64
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

// The stack size is the host default; security attributes are ignored.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD flags, LPDWORD threadId);
// Starts a thread made with CREATE_SUSPENDED; returns the previous suspend count.
DWORD WINAPI ResumeThread(HANDLE thread);
// Priorities are recorded and read back, not applied.
BOOL WINAPI SetThreadPriority(HANDLE thread, int priority);
int WINAPI GetThreadPriority(HANDLE thread);
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
__attribute__((noreturn)) void WINAPI ExitThread(DWORD exitCode);
// A pseudo-handle for the calling thread, valid only in that thread.
HANDLE WINAPI GetCurrentThread(void);
DWORD WINAPI GetCurrentThreadId(void);
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);
// WAIT_OBJECT_0 + the index of the first signalled object, or WAIT_OBJECT_0
// when waitAll and all are signalled; WAIT_TIMEOUT; WAIT_FAILED for a bad
// handle or a count of 0 or above MAXIMUM_WAIT_OBJECTS.
DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
BOOL WINAPI CloseHandle(HANDLE object);

// Recursive, like Win32's: the owning thread may enter again and must leave as often.
typedef struct _CRITICAL_SECTION {
    void* lock;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);

// The Interlocked calls return the new value (Exchange and CompareExchange the old one).
static inline LONG InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
static inline LONG InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }
static inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
static inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
static inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

// number * numerator / denominator through 64 bits, rounded half away from
// zero; -1 when the denominator is 0 or the result overflows an int.
int WINAPI MulDiv(int number, int numerator, int denominator);

// ---- Time -----------------------------------------------------------------

// Milliseconds of the platform clock, wrapping at 2^32 like Win32's.
DWORD WINAPI GetTickCount(void);
// Sleep(0) gives up the rest of the time slice.
void WINAPI Sleep(DWORD milliseconds);

// time() on the platform clock; call it instead of time() for anything the
// program's behaviour depends on.
time_t tvTime(time_t* result);
// ctime() into a per-thread buffer.
char* tvCtime(const time_t* when);
// The 15-bit generator of the Win32 C library: 0..TV_RAND_MAX, seeded per
// thread (1 until tvSrand), the same sequence for the same seed.
#define TV_RAND_MAX 0x7fff
int tvRand(void);
void tvSrand(unsigned int seed);

// ---- Code pages -------------------------------------------------------------

// Narrow strings are ANSI text: the code page CP_ACP is Windows-1252.
#define CP_ACP 0
#define CP_UTF8 65001
// A length of -1 converts up to and including the terminating zero; a
// destination size of 0 asks for the size needed. Characters the ANSI page
// lacks become the default character ("?" when none is given).
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wideSize);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR text, int size,
                               LPCSTR defaultChar, LPBOOL usedDefault);

// ---- Process --------------------------------------------------------------

// Ends the process at once with the code given (the host sees it modulo 256):
// stdio is flushed, but no static destructor or DllMain detach runs.
__attribute__((noreturn)) void WINAPI ExitProcess(UINT exitCode);
DWORD WINAPI GetCurrentProcessId(void);

// Child processes. The command line splits into arguments by the Win32
// rules (blanks, quotes, backslashes before quotes) and the program runs with
// that argument vector through posix_spawn, never a shell; a program without
// a directory is searched on PATH. Batch files cannot run (ERROR_BAD_EXE_FORMAT).
// CREATE_SUSPENDED defers the start until ResumeThread on the thread handle.
// Priority classes are recorded; the idle and below-normal classes also
// lower the child's nice value. WaitForSingleObject waits for a child.

#define DEBUG_PROCESS 0x00000001
#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define IDLE_PRIORITY_CLASS 0x00000040
#define HIGH_PRIORITY_CLASS 0x00000080
#define REALTIME_PRIORITY_CLASS 0x00000100
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000
#define CREATE_NO_WINDOW 0x08000000

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESIZE 0x00000002
#define STARTF_USEPOSITION 0x00000004
#define STARTF_USESTDHANDLES 0x00000100

typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOA, STARTUPINFO, *LPSTARTUPINFOA, *LPSTARTUPINFO;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

BOOL WINAPI CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                          LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                          LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO startupInfo,
                          LPPROCESS_INFORMATION processInformation);
// A pseudo-handle for this process (the value of INVALID_HANDLE_VALUE, as on Win32).
HANDLE WINAPI GetCurrentProcess(void);
BOOL WINAPI SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD WINAPI GetPriorityClass(HANDLE process);
BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
BOOL WINAPI TerminateProcess(HANDLE process, UINT exitCode);

TV_END_DECLS
