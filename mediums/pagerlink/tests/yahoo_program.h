// The host program with pagerlink.dll and the conversation stand-in
// talk.dll against the fake Yahoo! servers: the settings file that signs
// the account on, the stand-in's windows read back through its test hooks,
// and waits that run their checks on the program's own thread.
#pragma once

#include <chrono>
#include <functional>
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

namespace yahoo::testing {

using program_fixture::ProgramDir;

inline const char* kScreenName = "me";
inline const char* kPassword = "secret";

struct ProgramOptions {
    std::vector<std::string> serverFlags;  // e.g. "--identities", "me,me2"
    std::string password = kPassword;
    int autoReconnect = 0;
};

class YahooProgram {
public:
    explicit YahooProgram(const ProgramOptions& options = {});

    ScriptedPeer& server() { return *m_server; }
    ProgramDir& program() { return m_program; }
    std::string configDir() const { return m_program.dir + "users\\default\\"; }

    // Runs the program; `script` runs on a helper thread once the main
    // window is up, and the program closes when it returns.
    int run(const std::function<void(HWND main)>& script);

    // Waits (real time) until `check`, run on the program's thread, holds.
    bool eventually(const std::function<bool()>& check, double seconds = 10);
    void onGui(const std::function<void()>& fn) { m_program.onGui(fn); }

    std::vector<std::string> consoleLines(int32_t cid = 0);
    bool consoleHas(const std::string& part, int32_t cid = 0);
    size_t consoleCount(const std::string& part, int32_t cid = 0);
    int32_t conversation(const std::string& name, int32_t cid = 0);
    std::vector<std::string> conversationLines(int32_t windowId);
    bool conversationHas(int32_t windowId, const std::string& part);
    void type(int32_t windowId, const std::string& text);
    // A routed event to the medium, as another component sends it.
    LRESULT route(int32_t event, void* payload);
    void command(int32_t cid, int32_t command, const char* buddyKey = "Console");
    // Moves the program's clock on by `ms` and lets the loop see it.
    void advance(int ms);

private:
    template <typename Function>
    Function talkHook(const char* name);

    std::unique_ptr<ScriptedPeer> m_server;
    ProgramDir m_program;
    HMODULE m_talk = nullptr;
    HWND m_main = nullptr;
};

}  // namespace yahoo::testing
