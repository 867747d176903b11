// The /dcc command lines sent to the IRC engine. Nicks and file names come
// from peers, so a line is built only from texts that cannot leave their
// place in it: a nick without blanks, quotes or control characters, and
// quoted names without quotes or control characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "component_exports.h"

namespace peerdeck {

bool isSafeNick(std::string_view nick);
bool isQuotable(std::string_view text);

std::optional<std::string> chatCommand(std::string_view nick, bool encrypted);
// "/dcc get" for a new file or an overwrite, "/dcc resume" to continue one.
std::optional<std::string> receiveCommand(std::string_view nick, std::string_view offeredName,
                                          std::string_view localPath, bool resume);
std::optional<std::string> sendFileCommand(std::string_view nick, std::string_view localPath);
std::string closeCommand(int dccId);

// The engine's sendToEngine once the host has handed it over; until then
// commands are dropped.
class EngineLink {
public:
    // Window number of the engine's console, where refusals and closings go.
    static constexpr int kConsole = -1;

    void setSendToEngine(SendToEngineFn sendToEngine) { m_send = sendToEngine; }
    // The engine's result, 0 when there is no engine yet.
    int send(int windowNumber, const std::string& line) const;
    void close(int dccId) const { send(kConsole, closeCommand(dccId)); }

private:
    SendToEngineFn m_send = nullptr;
};

}  // namespace peerdeck
