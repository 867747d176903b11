// The settings file that points the medium at the fake server.
#include "msn_program.h"

#include "winsock2.h"

namespace msn::testing {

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
    : MediumProgram(MEDIUM_MSN, "switchlink.dll", FAKE_MSN_SERVER, serverArguments(options)) {
    MsnSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::to_string(options.nobodyListening ? unusedPort() : server().port("ds")));
    if (options.throughSocks5) {
        settings.prefs.setPrefInt(SOCKS_USE, 1);
        settings.prefs.setPrefInt(SOCKS5_USE, 1);
        settings.prefs.setPrefText(SOCKS_SERVER, std::string("127.0.0.1"));
        settings.prefs.setPrefText(SOCKSPORT, std::to_string(server().port("socks5")));
    }
    settings.prefs.setPrefInt(AUTO_CONNECT_MSN, 1);
    settings.prefs.setPrefText(AUTO_CONNECT_MSN_UNAME, std::string(kLogin));
    settings.prefs.setPrefInt(AUTO_RECONNECT, autoReconnect);
    settings.prefs.setPrefInt(IM_BUDDY_STATUS, 1);
    settings.accounts.addSavedAccount(kLogin, kPassword, "Alice");
    settings.saveSettings(configDir());
    // The import notice and any other box are answered as a person would.
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return IDOK; });
}

bool MsnProgram::seed(std::initializer_list<std::string> commands) {
    for (const std::string& command : commands)
        if (!server().commandAndWait(command)) return false;
    return true;
}

bool MsnProgram::signedOn(size_t times) {
    return eventually([&] {
        size_t count = 0;
        for (const std::string& line : consoleLines())
            if (line == "Your display name has been set.") ++count;
        return count >= times;
    });
}

void MsnProgram::announce(const std::string& key, const std::string& displayName) {
    BuddyEntryRecord record{"Friends", displayName.c_str(), key.c_str(), MEDIUM_MSN, displayName.c_str()};
    route(CONNECT_ENTRY_ANNOUNCED, &record);
}

}  // namespace msn::testing
