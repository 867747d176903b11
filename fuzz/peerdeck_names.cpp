// Nicks and file names as a peer offers them: the plain name the DCC
// manager suggests for saving, and the command lines built from them.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "engine/engine_commands.h"
#include "engine/offered_name.h"

using namespace peerdeck;

namespace {

// A line stays one line, and its quoted names cannot end early.
void checkLine(const std::optional<std::string>& line, size_t quotes)
{
    if (!line)
        return;
    size_t found = 0;
    for (char c : *line) {
        if (c == '\r' || c == '\n' || c == '\0')
            __builtin_trap();
        found += c == '"';
    }
    if (found != quotes)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is nick, offered name and local path, split at NUL bytes.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    const size_t second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
    const std::string nick = input.substr(0, first);
    const std::string offered = first == std::string::npos ? input : input.substr(first + 1, second - first - 1);
    const std::string local = second == std::string::npos ? "C:\\downloads\\x" : input.substr(second + 1);

    const std::string plain = plainFileName(offered);
    if (plain.empty() || plain.size() > kMaxPlainName || plain == "." || plain == "..")
        __builtin_trap();
    for (char c : plain)
        if (c == '\\' || c == '/' || c == ':' || c == '"' || static_cast<unsigned char>(c) < 0x20)
            __builtin_trap();

    checkLine(chatCommand(nick, true), 0);
    checkLine(receiveCommand(nick, offered, local, false), 4);
    checkLine(sendFileCommand(nick, local), 2);
    return 0;
}
