// The command table, the dispatch of a line and the error replies.
#include "dispatch.h"

#include <stdlib.h>

#include <array>

#include "handlers.h"
#include "wire/url_coding.h"

namespace msn {

namespace {

// Every word the servers send; the minimum counts let a handler read its
// words without checking them again.
constexpr std::array<CommandRoute, 26> kRoutes = {{
    {"VER", 1, onVer},
    {"INF", 1, onInf},
    {"XFR", 4, onXfr},
    {"GTC", 3, onGtc},
    {"USR", 3, onUsr},
    {"SYN", 0, nullptr},
    {"CHG", 3, onChg},
    {"RNG", 7, onRng},
    {"MSG", 3, onMsg},
    {"ILN", 4, onIln},
    {"JOI", 2, onJoi},
    {"NLN", 3, onNln},
    {"BLP", 3, onBlp},
    {"LST", 6, onLst},
    {"IRO", 5, onIro},
    {"ANS", 0, nullptr},
    {"BYE", 2, onBye},
    {"REA", 1, onRea},
    {"ADD", 4, onAdd},
    {"REM", 4, onRem},
    {"FLN", 2, onFln},
    {"CAL", 0, nullptr},
    {"OUT", 1, onOut},
    {"PRP", 0, nullptr},
    {"BPR", 0, nullptr},
    {"LSG", 0, nullptr},
}};

// One reply code with the console text printed for it.
struct ErrorText {
    int code;
    const char* text;
};

// Codes must stay unique: the search in reportServerError does not stop at a match, so the last of
// two equal codes would win. The array size has to be raised along with a new entry, and a code
// left out is reported as unknown.
constexpr std::array<ErrorText, 35> kErrors = {{
    {200, "Server Error: Syntax error."},
    {201, "Server Error: Invalid parameter."},
    {205, "Server Error: Invalid user."},
    {206, "Server Error: FQDN Missing."},
    {207, "Server Error: Already logged in."},
    {208, "Server Error: Invalid username."},
    {209, "Server Error: Invalid friendly name.."},
    {210, "Server Error: List full."},
    {215, "Server Error: Already there."},
    {216, "Server Error: Not on list."},
    {218, "Server Error: Already in the mode."},
    {219, "Server Error: Already in opposite list."},
    {280, "Server Error: Switchboard failed.."},
    {281, "Server Error: Notify XFR failed."},
    {300, "Server Error: Required fields missing."},
    {302, "Server Error: Not logged in."},
    {500, "Server Error: Internal server."},
    {501, "Server Error: DB server."},
    {510, "Server Error: File operation."},
    {520, "Server Error: Memory alloc."},
    {600, "Server Error: Server busy."},
    {601, "Server Error: Server unavailable."},
    {602, "Server Error: Peer NS down."},
    {603, "Server Error: DB connect."},
    {604, "Server Error: Server going down."},
    {707, "Server Error: Create connection."},
    {711, "Server Error: Blocking write."},
    {712, "Server Error: Session overload."},
    {713, "Server Error: User too active."},
    {714, "Server Error: Too many sessions."},
    {715, "Server Error: Not expected."},
    {717, "Server Error: Bad friend file."},
    {911, "Server Error: Authentication Failed!  Please check your settings and try again."},
    {913, "Server Error: Not allowed when offline."},
    {920, "Server Error: Not accepting new users.  Please try again later."},
}};

}  // namespace

// Doubles each "<", so "a<b" becomes "a<<b". The reserve is only a starting size; the string grows
// when there is something to double.
std::string shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '<') out += '<';
    }
    return out;
}

// A name present on the line is URL-decoded, so "My%20Name" gives "My Name"; the login used in its
// place is returned undecoded. Neither has its "<" doubled here, so text meant for display still
// needs shown.
std::string friendlyNameOf(const CommandTokens& tokens, size_t index, size_t loginIndex) {
    return index < tokens.count() ? urlDecode(tokens[index]) : tokens.text(loginIndex);
}

// Compares the whole word, letter case included. The pointer leads into a constant table and stays
// valid for the life of the program.
const CommandRoute* findCommandRoute(std::string_view word) {
    for (const CommandRoute& route : kRoutes)
        if (word == route.word) return &route;
    return nullptr;
}

// Codes 280 and 281 take the second word as a window id: "280 12" clears xfrSent on window 12 of
// this session, if there is one. The caller needs the lock, since core.held() is used to reach the
// windows.
void reportServerError(MsnCore& core, MsnSession& session, int code, const CommandTokens& tokens,
                       const ProtocolLine& line) {
    const char* text = nullptr;
    for (const ErrorText& error : kErrors)
        if (error.code == code) text = error.text;
    // Server text goes in as an argument of "%s", never as the format, so a percent sign in it is
    // printed as it stands.
    if (text)
        core.outbox().printToConsole(session, "%s", text);
    else
        core.outbox().printToConsole(session, "Unknown server error: %s", shown(line.text).c_str());
    // The text is printed first, then the session is ended without a reconnect, since the same
    // login would be refused again.
    if (code == 911) {
        core.endForGood(session);
        return;
    }
    // A refused switchboard request answers with the window's id.
    if ((code == 280 || code == 281) && isDecimal(tokens[1]))
        if (ConversationWindow* window = core.windows(core.held()).findById(session.cid, atoi(tokens.text(1).c_str())))
            window->xfrSent = 0;
}

// Tries the line as an error reply first, then as a command in the table. The word count is
// checked last before the call, which is what lets handlers index their words directly.
void dispatchLine(MsnCore& core, MsnSession& session, Switchboard* board, const ProtocolLine& line) {
    std::string_view word = std::string_view(line.text).substr(0, 3);
    CommandTokens tokens(line.text);
    // atoi gives 0 for text that does not start with a number, so "911" is an error reply and
    // "MSG" goes on to the table. The copy into a string is needed because a string_view has no
    // terminating null.
    if (atoi(std::string(word).c_str()) != 0) {
        reportServerError(core, session, atoi(std::string(word).c_str()), tokens, line);
        return;
    }
    // Looks up the full first word, not the three-character prefix, so "MSGX" does not match MSG
    // although the console then shows "MSG".
    const CommandRoute* route = findCommandRoute(tokens[0]);
    if (!route) {
        core.outbox().printToConsole(session, board ? "unknown switchboard data packet \"%s\""
                                                    : "unknown notification data packet \"%s\"",
                                     shown(word).c_str());
        core.outbox().printToConsole(session, "data: %s", shown(line.text).c_str());
        return;
    }
    // Words known but not used end here silently, before the count check, so their minimum of 0
    // has no effect.
    if (!route->handler) return;
    // MSG has a minimum of 3, so "MSG a" with its two words is reported and dropped.
    if (tokens.count() < route->minimumTokens) {
        core.outbox().printToConsole(session, "Ignored an incomplete %s line from the server.", route->word);
        return;
    }
    route->handler(core, session, board, tokens, line);
}

}  // namespace msn
