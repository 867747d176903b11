// The host program with one chat medium's library and the conversation
// stand-in talk.dll against the medium's scripted fake server (any
// medium): recording stand-ins for the other core components, the
// stand-in's consoles and conversations read back through its test hooks,
// routed events sent as other components send them, and waits that run
// their checks on the program's own thread. A medium's tests write the
// settings file that signs their accounts on before they run it.
#pragma once

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "scripted_peer.h"

namespace medium_program {

class MediumProgram {
public:
    // `library` (say "pagerlink.dll") and talk.dll come from the built
    // program directory; `fakeServer` is the medium's scripted peer.
    MediumProgram(int32_t medium, const std::string& library, const std::string& fakeServer,
                  const std::vector<std::string>& serverArguments,
                  const program_fixture::Lines& recordingCore = kRecordingCore);
    virtual ~MediumProgram() = default;
    MediumProgram(const MediumProgram&) = delete;
    MediumProgram& operator=(const MediumProgram&) = delete;

    // Recording stand-ins for the core components the host requires.
    static inline const program_fixture::Lines kRecordingCore = {"list.dll", "buddy.dll", "peerdeck.dll",
                                                                 "menu.dll", "toolbar.dll"};

    ScriptedPeer& server() { return *m_server; }
    program_fixture::ProgramDir& program() { return m_program; }
    // The settings directory the host gives the components (Win32 form).
    std::string configDir() const { return m_program.dir + "users\\default\\"; }
    HWND mainWindow() const { return m_main; }

    // Runs the program; `script` runs on a helper thread once the main
    // window is up, and the program closes when it returns. After a failed
    // check, what the server logged and the first console are printed.
    int run(const std::function<void(HWND main)>& script);

    // Waits (real time, bounded) until `check`, run on the program's thread,
    // holds.
    bool eventually(const std::function<bool()>& check, double seconds = 10);
    void onGui(const std::function<void()>& fn) { m_program.onGui(fn); }
    // Moves the virtual clock by `ms`, then a second at a time (at most
    // three) until `done` holds: a wait the loop began while the clock moved
    // ends a second later than the clock says.
    bool advanceUntil(uint64_t ms, const std::function<bool()>& done);

    // The session's console lines (the first session is CID 0).
    std::vector<std::string> consoleLines(int32_t cid = 0);
    size_t consoleCount(const std::string& part, int32_t cid = 0);
    bool consoleHas(const std::string& part, int32_t cid = 0) { return consoleCount(part, cid) > 0; }
    // A conversation's window id, -1 while none is open with that name.
    int32_t conversation(const std::string& name, int32_t cid = 0);
    std::vector<std::string> conversationLines(int32_t windowId);
    bool conversationHas(int32_t windowId, const std::string& part);
    // The user typing into a conversation: a line, or the typing notice.
    void type(int32_t windowId, const std::string& text);
    void typing(int32_t windowId);
    // The user closing a conversation window.
    void closeConversation(int32_t windowId);
    // The stand-in's window of a conversation, or of the session's console
    // for window id -1; brought to the top, it shows in a snapshot.
    HWND talkWindow(int32_t windowId, int32_t cid = 0);
    // What the stand-in noted (host commands, menus attached), in order.
    std::vector<std::string> talkNotes();
    // A routed connect event to every medium, as another component sends it.
    LRESULT route(int32_t event, void* payload);

private:
    template <typename Function>
    Function talkHook(const char* name);

    int32_t m_medium;
    std::unique_ptr<ScriptedPeer> m_server;
    program_fixture::ProgramDir m_program;
    HMODULE m_talk = nullptr;
    HWND m_main = nullptr;
};

}  // namespace medium_program
