// tvFopen: C stdio on mapped paths, with Win32's text mode (CRLF on disk).
#include <cstdio>
#include <cstring>
#include <string>

#include "internal/last_error.h"
#include "internal/path.h"
#include "winbase.h"

namespace {

// A text-mode stream wraps a binary one and translates line ends both ways.
struct TextStream {
    FILE* raw;
};

// Compacts the buffer in place, dropping a CR only when an LF follows, so "a\r\nb" yields 3 bytes.
// That LF is always kept, so a nonempty read never returns 0, which would look like end of file.
ssize_t readText(void* cookie, char* buffer, size_t size) {
    FILE* raw = static_cast<TextStream*>(cookie)->raw;
    const size_t got = std::fread(buffer, 1, size, raw);
    if (got == 0) return std::ferror(raw) ? -1 : 0;
    size_t kept = 0;
    for (size_t i = 0; i < got; ++i) {
        if (buffer[i] == '\r') {
            if (i + 1 < got) {
                if (buffer[i + 1] == '\n') continue;
            } else {
                // The CR is the last byte read, so its partner must be fetched from the raw
                // stream. Any other byte is pushed back for the next read.
                const int next = std::fgetc(raw);
                if (next == '\n') {
                    buffer[kept++] = '\n';
                    continue;
                }
                if (next != EOF) std::ungetc(next, raw);
            }
        }
        buffer[kept++] = buffer[i];
    }
    return static_cast<ssize_t>(kept);
}

ssize_t writeText(void* cookie, const char* buffer, size_t size) {
    FILE* raw = static_cast<TextStream*>(cookie)->raw;
    size_t start = 0;
    // Runs one step past the end to write the tail after the last newline. "a\nb" writes "a",
    // CRLF, then "b".
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && buffer[i] != '\n') continue;
        if (i > start && std::fwrite(buffer + start, 1, i - start, raw) != i - start) return -1;
        if (i < size && std::fwrite("\r\n", 1, 2, raw) != 2) return -1;
        start = i + 1;
    }
    // Reports the caller's count, not the larger number of bytes on disk.
    return static_cast<ssize_t>(size);
}

// Offsets are positions in the raw file, where a CRLF counts as two bytes.
int seekText(void* cookie, off64_t* position, int whence) {
    FILE* raw = static_cast<TextStream*>(cookie)->raw;
    if (fseeko64(raw, *position, whence) != 0) return -1;
    *position = ftello64(raw);
    return 0;
}

int closeText(void* cookie) {
    auto* stream = static_cast<TextStream*>(cookie);
    const int result = std::fclose(stream->raw);
    delete stream;
    return result;
}

}  // namespace

FILE* tvFopen(const char* pathName, const char* mode) {
    if (!pathName || !mode) return platform::error::set(ERROR_INVALID_PARAMETER), nullptr;
    std::string hostMode;
    for (const char* m = mode; *m; ++m)
        if (*m != 't') hostMode += *m;
    const std::string host = platform::path::toHost(pathName);
    const bool binary = hostMode.find('b') != std::string::npos;
    // The raw stream is binary in either case; "rt" opens it as "rb" and the wrapper gets "r".
    FILE* raw = std::fopen(host.c_str(), binary ? hostMode.c_str() : (hostMode + "b").c_str());
    if (!raw) return platform::error::fail<FILE*>(nullptr);
    if (binary) return raw;
    auto* stream = new TextStream{raw};
    // From here on closeText owns both the raw stream and the TextStream, so fclose on the result
    // frees them.
    FILE* text = fopencookie(stream, hostMode.c_str(), {readText, writeText, seekText, closeText});
    if (!text) {
        std::fclose(raw);
        delete stream;
    }
    return text;
}
