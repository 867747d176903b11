// The process: its command line and exit.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "winbase.h"

namespace {

// Win32 quoting: an argument with blanks (or an empty one) goes in quotes,
// with its own quotes escaped.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string readCommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string line;
    size_t start = 0;
    while (start < raw.size()) {
        const size_t end = raw.find('\0', start);
        // Arguments are NUL-terminated, so the bytes prog, NUL, a b, NUL, NUL become: prog "a b"
        // "". The empty last argument survives because quoted writes it as a pair of quotes.
        const std::string argument = raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) line += ' ';
        line += quoted(argument);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return line;
}

}  // namespace

LPSTR WINAPI GetCommandLine(void) {
    // Read once, on the first call; later calls return the same writable buffer, so a caller's
    // edits are seen by the others and the pointer stays valid between calls.
    static std::string line = readCommandLine();
    return line.data();
}

void WINAPI ExitProcess(UINT exitCode) {
    // _exit skips atexit handlers, static destructors and stdio flushing, so buffered output would
    // be lost without this.
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(::getpid()); }
