// The program directory, the settings file and the stand-in's hooks.
#include "yahoo_program.h"

namespace yahoo::testing {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> serverArguments(const ProgramOptions& options) {
    std::vector<std::string> arguments = {"--account", std::string(kScreenName) + ":" + kPassword};
    arguments.insert(arguments.end(), options.serverFlags.begin(), options.serverFlags.end());
    return arguments;
}

}  // namespace

YahooProgram::YahooProgram(const ProgramOptions& options)
    : m_server(std::make_unique<ScriptedPeer>(FAKE_YAHOO_SERVER, serverArguments(options))),
      // Recording stand-ins for the core components the host requires.
      m_program({"list.dll", "buddy.dll", "peerdeck.dll", "menu.dll", "toolbar.dll"}) {
    for (const char* file : {"talk.dll", "pagerlink.dll"})
        fs::copy_file(fs::path(TESSIVAR_PROGRAM_DIR) / file, m_program.root / file);
    m_program.chooseSkin();
    PagerSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::to_string(m_server->port("pager")));
    settings.prefs.setPrefText(WEB_HOST, std::string("127.0.0.1"));
    settings.prefs.setPrefText(WEB_PORT, std::to_string(m_server->port("http")));
    settings.prefs.setPrefInt(AUTO_CONNECT, 1);
    settings.prefs.setPrefText(AUTO_CONNECT_SN, std::string(kScreenName));
    settings.prefs.setPrefInt(AUTO_RECONNECT, options.autoReconnect);
    settings.accounts.addSavedAccount(kScreenName, options.password.c_str(), nullptr);
    settings.saveSettings(configDir());
}

int YahooProgram::run(const std::function<void(HWND main)>& script) {
    return m_program.run("", [&](HWND main) {
        m_main = main;
        m_talk = LoadLibrary((m_program.dir + "talk.dll").c_str());
        script(main);
        // What both sides saw, when a check failed.
        if (::testing::Test::HasFailure()) {
            for (const std::string& line : m_server->lines()) printf("server: %s\n", line.c_str());
            for (const std::string& line : consoleLines()) printf("console: %s\n", line.c_str());
        }
        if (m_talk) FreeLibrary(m_talk);
        m_talk = nullptr;
    });
}

template <typename Function>
Function YahooProgram::talkHook(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_talk, name)));
}

bool YahooProgram::eventually(const std::function<bool()>& check, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        bool done = false;
        onGui([&] { done = check(); });
        if (done) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The stand-in's state is its thread's: every read runs there.
std::vector<std::string> YahooProgram::consoleLines(int32_t cid) {
    auto line = talkHook<TalkTestConsoleLineFn>("talkTestConsoleLine");
    std::vector<std::string> lines;
    onGui([&] {
        for (int32_t i = 0; const char* text = line(MEDIUM_YAHOO, cid, i); ++i) lines.push_back(text);
    });
    return lines;
}

size_t YahooProgram::consoleCount(const std::string& part, int32_t cid) {
    size_t found = 0;
    for (const std::string& line : consoleLines(cid))
        if (line.find(part) != std::string::npos) ++found;
    return found;
}

bool YahooProgram::consoleHas(const std::string& part, int32_t cid) { return consoleCount(part, cid) > 0; }

int32_t YahooProgram::conversation(const std::string& name, int32_t cid) {
    int32_t id = -1;
    onGui([&] { id = talkHook<TalkTestConversationFn>("talkTestConversation")(MEDIUM_YAHOO, cid, name.c_str()); });
    return id;
}

std::vector<std::string> YahooProgram::conversationLines(int32_t windowId) {
    auto line = talkHook<TalkTestConversationLineFn>("talkTestConversationLine");
    std::vector<std::string> lines;
    onGui([&] {
        for (int32_t i = 0; const char* text = line(windowId, i); ++i) lines.push_back(text);
    });
    return lines;
}

bool YahooProgram::conversationHas(int32_t windowId, const std::string& part) {
    for (const std::string& line : conversationLines(windowId))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

void YahooProgram::type(int32_t windowId, const std::string& text) {
    onGui([&] { talkHook<TalkTestTypeFn>("talkTestType")(windowId, text.c_str()); });
}

LRESULT YahooProgram::route(int32_t event, void* payload) {
    LRESULT result = 0;
    onGui([&] {
        result = program_fixture::route(m_main, "connect", event, -1, reinterpret_cast<intptr_t>(payload));
    });
    return result;
}

void YahooProgram::command(int32_t cid, int32_t command, const char* buddyKey) {
    MediumCommandRecord record{cid, MEDIUM_YAHOO, buddyKey, -1, 0, 0, command, nullptr, nullptr};
    route(CONNECT_MEDIUM_COMMAND, &record);
}

void YahooProgram::advance(int ms) {
    onGui([&] { testapi::advanceClock(ms); });
}

}  // namespace yahoo::testing
