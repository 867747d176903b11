// Command lines for the IRC engine and the checks that keep them whole.
#include "engine/engine_commands.h"

namespace peerdeck {
namespace {

// Builds the engine's command lines and hands them over. The chat, receive and send builders check
// every text first and return nothing rather than a partial line, so callers must test the result
// before sending.
bool isControl(char c)
{
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters;
    // the cast lets them through.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

}  // namespace

bool isSafeNick(std::string_view nick)
{
    // An empty nick would leave a gap, and the next word would stand in its place.
    if (nick.empty())
        return false;
    for (char c : nick)
        if (isControl(c) || c == ' ' || c == '"')
            return false;
    return true;
}

// Blanks and even an empty text pass, since the quotes keep the argument in one piece.
bool isQuotable(std::string_view text)
{
    for (char c : text)
        if (isControl(c) || c == '"')
            return false;
    return true;
}

std::optional<std::string> chatCommand(std::string_view nick, bool encrypted)
{
    if (!isSafeNick(nick))
        return std::nullopt;
    return std::string(encrypted ? "/dcc echat " : "/dcc chat ") + std::string(nick);
}

std::optional<std::string> receiveCommand(std::string_view nick, std::string_view offeredName,
                                          std::string_view localPath, bool resume)
{
    if (!isSafeNick(nick) || !isQuotable(offeredName) || !isQuotable(localPath))
        return std::nullopt;
    return std::string(resume ? "/dcc resume " : "/dcc get ") + std::string(nick) + " " + quoted(offeredName) + " " +
           quoted(localPath);
}

std::optional<std::string> sendFileCommand(std::string_view nick, std::string_view localPath)
{
    if (!isSafeNick(nick) || !isQuotable(localPath))
        return std::nullopt;
    return "/dcc send " + std::string(nick) + " " + quoted(localPath);
}

std::string closeCommand(int dccId)
{
    return "/dcccloseid " + std::to_string(dccId);
}

int EngineLink::send(int windowNumber, const std::string& line) const
{
    return m_send ? m_send(windowNumber, "Console", line.c_str()) : 0;
}

}  // namespace peerdeck
