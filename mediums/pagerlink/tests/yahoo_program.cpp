// The settings file that points the medium at the fake servers.
#include "yahoo_program.h"

namespace yahoo::testing {

namespace {

// Prepares a medium program whose saved settings lead to the fake servers on this machine. The
// server arguments are built first and handed to the base class, and the constructor body then
// writes the ini file, since it needs the port numbers that server() reports. Commands go in later
// through route.
std::vector<std::string> serverArguments(const ProgramOptions& options) {
    std::vector<std::string> arguments = {"--account", std::string(kScreenName) + ":" + kPassword};
    for (const std::string& account : options.otherAccounts) arguments.insert(arguments.end(), {"--account", account});
    arguments.insert(arguments.end(), options.serverFlags.begin(), options.serverFlags.end());
    return arguments;
}

}  // namespace

YahooProgram::YahooProgram(const ProgramOptions& options)
    : MediumProgram(MEDIUM_YAHOO, "pagerlink.dll", FAKE_YAHOO_SERVER, serverArguments(options)) {
    PagerSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::to_string(server().port("pager")));
    settings.prefs.setPrefText(WEB_HOST, std::string("127.0.0.1"));
    settings.prefs.setPrefText(WEB_PORT, std::to_string(server().port("http")));
    settings.prefs.setPrefInt(AUTO_CONNECT, options.autoConnect ? 1 : 0);
    settings.prefs.setPrefText(AUTO_CONNECT_SN, std::string(kScreenName));
    settings.prefs.setPrefInt(AUTO_RECONNECT, options.autoReconnect);
    // The server is told kPassword while the settings take options.password, so a test that sets
    // another password signs on with one the server does not have for this account.
    settings.accounts.addSavedAccount(kScreenName, options.password.c_str(), nullptr);
    settings.saveSettings(configDir());
}

void YahooProgram::command(int32_t cid, int32_t command, const char* buddyKey) {
    MediumCommandRecord record{cid, MEDIUM_YAHOO, buddyKey, -1, 0, 0, command, nullptr, nullptr};
    route(CONNECT_MEDIUM_COMMAND, &record);
}

}  // namespace yahoo::testing
