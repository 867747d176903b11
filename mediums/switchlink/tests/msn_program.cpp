// The program directory, the settings file and the stand-in's hooks.
#include "msn_program.h"

#include "winsock2.h"

namespace msn::testing {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> serverArguments(const ServerOptions& options) {
    std::vector<std::string> arguments = {"--account", std::string(kLogin) + ":" + options.password + ":Alice"};
    arguments.insert(arguments.end(), options.flags.begin(), options.flags.end());
    return arguments;
}

// A loopback port nothing listens on: bound, then let go.
uint16_t unusedPort() {
    SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(probe);
    return ntohs(address.sin_port);
}

}  // namespace

MsnProgram::MsnProgram(const ServerOptions& options, int autoReconnect)
    : m_server(std::make_unique<ScriptedPeer>(FAKE_MSN_SERVER, serverArguments(options))),
      // Recording stand-ins for the core components the host requires and
      // that are still to be built.
      m_program({"list.dll", "buddy.dll", "peerdeck.dll", "menu.dll", "toolbar.dll"}) {
    for (const char* file : {"talk.dll", "switchlink.dll"})
        fs::copy_file(fs::path(TESSIVAR_PROGRAM_DIR) / file, m_program.root / file);
    m_program.chooseSkin();
    MsnSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::to_string(options.nobodyListening ? unusedPort() : m_server->port("ds")));
    if (options.throughSocks5) {
        settings.prefs.setPrefInt(SOCKS_USE, 1);
        settings.prefs.setPrefInt(SOCKS5_USE, 1);
        settings.prefs.setPrefText(SOCKS_SERVER, std::string("127.0.0.1"));
        settings.prefs.setPrefText(SOCKSPORT, std::to_string(m_server->port("socks5")));
    }
    settings.prefs.setPrefInt(AUTO_CONNECT_MSN, 1);
    settings.prefs.setPrefText(AUTO_CONNECT_MSN_UNAME, std::string(kLogin));
    settings.prefs.setPrefInt(AUTO_RECONNECT, autoReconnect);
    settings.prefs.setPrefInt(IM_BUDDY_STATUS, 1);
    settings.accounts.addSavedAccount(kLogin, kPassword, "Alice");
    settings.saveSettings(m_program.dir + "users\\default\\");
    // The import notice and any other box are answered as a person would.
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return IDOK; });
}

bool MsnProgram::seed(std::initializer_list<std::string> commands) {
    for (const std::string& command : commands)
        if (!m_server->commandAndWait(command)) return false;
    return true;
}

bool MsnProgram::advanceUntil(uint64_t ms, const std::function<bool()>& done) {
    testapi::advanceClock(ms);
    for (int nudge = 0; nudge < 3; ++nudge) {
        if (eventually(done, 0.5)) return true;
        testapi::advanceClock(1000);
    }
    return eventually(done);
}

bool MsnProgram::signedOn(size_t times) {
    return eventually([&] {
        size_t count = 0;
        for (const std::string& line : consoleLines())
            if (line == "Your display name has been set.") ++count;
        return count >= times;
    });
}

int MsnProgram::run(const std::function<void(HWND main)>& script) {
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
Function MsnProgram::talkHook(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_talk, name)));
}

bool MsnProgram::eventually(const std::function<bool()>& check, double seconds) {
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
std::vector<std::string> MsnProgram::consoleLines(int32_t cid) {
    auto line = talkHook<TalkTestConsoleLineFn>("talkTestConsoleLine");
    std::vector<std::string> lines;
    onGui([&] {
        for (int32_t i = 0; const char* text = line(MEDIUM_MSN, cid, i); ++i) lines.push_back(text);
    });
    return lines;
}

bool MsnProgram::consoleHas(const std::string& part, int32_t cid) {
    for (const std::string& line : consoleLines(cid))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

int32_t MsnProgram::conversation(const std::string& name, int32_t cid) {
    int32_t id = -1;
    onGui([&] { id = talkHook<TalkTestConversationFn>("talkTestConversation")(MEDIUM_MSN, cid, name.c_str()); });
    return id;
}

std::vector<std::string> MsnProgram::conversationLines(int32_t windowId) {
    auto line = talkHook<TalkTestConversationLineFn>("talkTestConversationLine");
    std::vector<std::string> lines;
    onGui([&] {
        for (int32_t i = 0; const char* text = line(windowId, i); ++i) lines.push_back(text);
    });
    return lines;
}

bool MsnProgram::conversationHas(int32_t windowId, const std::string& part) {
    for (const std::string& line : conversationLines(windowId))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

void MsnProgram::type(int32_t windowId, const std::string& text) {
    onGui([&] { talkHook<TalkTestTypeFn>("talkTestType")(windowId, text.c_str()); });
}

void MsnProgram::typing(int32_t windowId) {
    onGui([&] { talkHook<TalkTestTypingFn>("talkTestTyping")(windowId); });
}

LRESULT MsnProgram::route(int32_t event, void* payload) {
    LRESULT result = 0;
    onGui([&] {
        result = program_fixture::route(m_main, "connect", event, -1, reinterpret_cast<intptr_t>(payload));
    });
    return result;
}

void MsnProgram::announce(const std::string& key, const std::string& displayName) {
    BuddyEntryRecord record{"Friends", displayName.c_str(), key.c_str(), MEDIUM_MSN, displayName.c_str()};
    route(CONNECT_ENTRY_ANNOUNCED, &record);
}

}  // namespace msn::testing
