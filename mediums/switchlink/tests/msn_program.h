// The host program with switchlink.dll and the conversation stand-in
// talk.dll against the fake MSN server: the settings file that signs the
// account on, the stand-in's windows read back through its test hooks, and
// waits that run their checks on the program's own thread.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.h"
#include "route_buddy.h"
#include "route_connect.h"
#include "scripted_peer.h"
#include "settings.h"
#include "talk_test_hooks.h"

namespace msn::testing {

using program_fixture::ProgramDir;

inline const char* kLogin = "alice@example.com";
inline const char* kPassword = "secret";

struct ServerOptions {
    std::vector<std::string> flags;  // e.g. "--settings-after-lists"
    std::string password = kPassword;
    bool throughSocks5 = false;     // every connection through the fake's SOCKS5 proxy
    bool nobodyListening = false;   // the dispatch server's port refuses connections
};

class MsnProgram {
public:
    explicit MsnProgram(const ServerOptions& options = {}, int autoReconnect = 0);

    ScriptedPeer& server() { return *m_server; }
    // Setup commands to the fake server, each waited for.
    bool seed(std::initializer_list<std::string> commands);
    ProgramDir& program() { return m_program; }

    // Runs the program; `script` runs on a helper thread once the main
    // window is up, and the program closes when it returns.
    int run(const std::function<void(HWND main)>& script);

    // Waits (real time) until `check`, run on the program's thread, holds.
    bool eventually(const std::function<bool()>& check, double seconds = 10);
    void onGui(const std::function<void()>& fn) { m_program.onGui(fn); }

    // Moves the virtual clock by `ms`, then a second at a time (at most
    // three) until `done` holds: a wait the loop began while the clock moved
    // ends a second later than the clock says.
    bool advanceUntil(uint64_t ms, const std::function<bool()>& done);
    // Waits until the session has signed on `times` times.
    bool signedOn(size_t times = 1);
    // The session's console lines (the first session is CID 0).
    std::vector<std::string> consoleLines(int32_t cid = 0);
    bool consoleHas(const std::string& part, int32_t cid = 0);
    int32_t conversation(const std::string& name, int32_t cid = 0);
    std::vector<std::string> conversationLines(int32_t windowId);
    bool conversationHas(int32_t windowId, const std::string& part);
    void type(int32_t windowId, const std::string& text);
    void typing(int32_t windowId);
    // A routed event to the medium, as another component sends it.
    LRESULT route(int32_t event, void* payload);
    // The buddy list's announcement of an entry.
    void announce(const std::string& key, const std::string& displayName);

    HWND mainWindow() const { return m_main; }

private:
    template <typename Function>
    Function talkHook(const char* name);

    std::unique_ptr<ScriptedPeer> m_server;
    ProgramDir m_program;
    HMODULE m_talk = nullptr;
    HWND m_main = nullptr;
};

}  // namespace msn::testing
