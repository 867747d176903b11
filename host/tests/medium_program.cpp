// The program directory with the medium's library, and the stand-in's hooks.
#include "medium_program.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "talk_test_hooks.h"

namespace medium_program {

namespace fs = std::filesystem;

MediumProgram::MediumProgram(int32_t medium, const std::string& library, const std::string& fakeServer,
                             const std::vector<std::string>& serverArguments,
                             const program_fixture::Lines& recordingCore)
    : m_medium(medium),
      m_server(std::make_unique<ScriptedPeer>(fakeServer, serverArguments)),
      m_program(recordingCore) {
    // copy_file without options throws when the target exists, so neither library may already be
    // in the program directory.
    for (const std::string& file : {std::string("talk.dll"), library})
        fs::copy_file(fs::path(TESSIVAR_PROGRAM_DIR) / file, m_program.root / file);
    m_program.useDefaultSkin();
    m_program.chooseSkin();
}

int MediumProgram::run(const std::function<void(HWND main)>& script) {
    return m_program.run("", [&](HWND main) {
        m_main = main;
        // Loading a path the process already has loaded only adds a reference, so the hooks then
        // reach the same globals as the running program.
        m_talk = LoadLibrary((m_program.dir + "talk.dll").c_str());
        script(main);
        // What both sides saw, when a check failed.
        if (::testing::Test::HasFailure()) {
            for (const std::string& line : m_server->lines()) printf("server: %.300s\n", line.c_str());
            // This needs a console hook, so it has to come before FreeLibrary.
            for (const std::string& line : consoleLines()) printf("console: %s\n", line.c_str());
        }
        if (m_talk) FreeLibrary(m_talk);
        m_talk = nullptr;
    });
}

template <typename Function>
Function MediumProgram::talkHook(const char* name) {
    // The caller picks the type and nothing checks it against the export; a name that isn't
    // exported gives null.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_talk, name)));
}

// The deadline is tested after the check, so even zero seconds gives one try. The sleep is on the
// calling thread and leaves the program's thread free to work.
bool MediumProgram::eventually(const std::function<bool()>& check, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        bool done = false;
        onGui([&] { done = check(); });
        if (done) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool MediumProgram::advanceUntil(uint64_t ms, const std::function<bool()>& done) {
    testapi::advanceClock(ms);
    for (int nudge = 0; nudge < 3; ++nudge) {
        if (eventually(done, 0.5)) return true;
        testapi::advanceClock(1000);
    }
    return eventually(done);
}

// The stand-in's state is its thread's: every read runs there.
std::vector<std::string> MediumProgram::consoleLines(int32_t cid) {
    auto line = talkHook<TalkTestConsoleLineFn>("talkTestConsoleLine");
    std::vector<std::string> lines;
    onGui([&] {
        for (int32_t i = 0; const char* text = line(m_medium, cid, i); ++i) lines.push_back(text);
    });
    return lines;
}

// Counts lines, not occurrences: a line holding the part twice adds one, and an empty part matches
// every line.
size_t MediumProgram::consoleCount(const std::string& part, int32_t cid) {
    size_t found = 0;
    for (const std::string& line : consoleLines(cid))
        if (line.find(part) != std::string::npos) ++found;
    return found;
}

int32_t MediumProgram::conversation(const std::string& name, int32_t cid) {
    int32_t id = -1;
    onGui([&] { id = talkHook<TalkTestConversationFn>("talkTestConversation")(m_medium, cid, name.c_str()); });
    return id;
}

std::vector<std::string> MediumProgram::conversationLines(int32_t windowId) {
    auto line = talkHook<TalkTestConversationLineFn>("talkTestConversationLine");
    std::vector<std::string> lines;
    onGui([&] {
        for (int32_t i = 0; const char* text = line(windowId, i); ++i) lines.push_back(text);
    });
    return lines;
}

bool MediumProgram::conversationHas(int32_t windowId, const std::string& part) {
    for (const std::string& line : conversationLines(windowId))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

void MediumProgram::type(int32_t windowId, const std::string& text) {
    onGui([&] { talkHook<TalkTestTypeFn>("talkTestType")(windowId, text.c_str()); });
}

void MediumProgram::typing(int32_t windowId) {
    onGui([&] { talkHook<TalkTestTypingFn>("talkTestTyping")(windowId); });
}

void MediumProgram::closeConversation(int32_t windowId) {
    onGui([&] { talkHook<TalkTestCloseFn>("talkTestClose")(windowId); });
}

HWND MediumProgram::talkWindow(int32_t windowId, int32_t cid) {
    HWND window = nullptr;
    onGui([&] { window = talkHook<TalkTestWindowFn>("talkTestWindow")(windowId, m_medium, cid); });
    return window;
}

std::vector<std::string> MediumProgram::talkNotes() {
    auto note = talkHook<TalkTestNoteFn>("talkTestNote");
    std::vector<std::string> notes;
    onGui([&] {
        for (int32_t i = 0; const char* text = note(i); ++i) notes.push_back(text);
    });
    return notes;
}

// The payload travels as a bare integer, so it must match what the event's receivers expect and
// stay alive until this returns.
LRESULT MediumProgram::route(int32_t event, void* payload) {
    LRESULT result = 0;
    onGui([&] {
        result = program_fixture::route(m_main, "connect", event, -1, reinterpret_cast<intptr_t>(payload));
    });
    return result;
}

}  // namespace medium_program
