// The settings file that points the medium at the fake server, and the
// person's side of the component's menus and dialogs.
#include "msn_program.h"

#include <chrono>
#include <thread>

#include "refusing_port.h"
#include "testapi/shell.h"
#include "winsock2.h"

namespace msn::testing {

namespace {

// The account reaches the server as login:password:Alice, with the password from the options. The
// constructor saves kPassword for the program, so another password here makes the two sides
// disagree and the sign-on fail.
std::vector<std::string> serverArguments(const ServerOptions& options) {
    std::vector<std::string> arguments = {"--account", std::string(kLogin) + ":" + options.password + ":Alice"};
    arguments.insert(arguments.end(), options.flags.begin(), options.flags.end());
    return arguments;
}

// A loopback port nothing listens on, held for the whole test run.
uint16_t unusedPort() {
    static RefusingPort refusing;
    return refusing.port();
}

// Each part is searched for from where the last one ended, so parts cannot overlap, and text
// before, between and after them is allowed. "ADD * AL" on "ADD 7 AL bob" finds "ADD " ending at
// 4, then " AL" at 5.
bool holdsInOrder(const std::string& line, const std::string& pattern) {
    size_t at = 0, start = 0;
    for (;;) {
        size_t star = pattern.find('*', start);
        std::string part = pattern.substr(start, star == std::string::npos ? std::string::npos : star - start);
        size_t found = line.find(part, at);
        if (found == std::string::npos) return false;
        at = found + part.size();
        if (star == std::string::npos) return true;
        start = star + 1;
    }
}

}  // namespace

// The base is built before this body runs, so server() can already give its ports. The settings
// are gathered in a local object and take effect through the file saved at the end.
MsnProgram::MsnProgram(const ServerOptions& options, int autoReconnect)
    : MediumProgram(MEDIUM_MSN, "switchlink.dll", FAKE_MSN_SERVER, serverArguments(options)) {
    MsnSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    // With nobodyListening the fake server still exists; the settings just name another port.
    settings.prefs.setPrefText(PORT, std::to_string(options.nobodyListening ? unusedPort() : server().port("ds")));
    if (options.throughSocks5) {
        settings.prefs.setPrefInt(SOCKS_USE, 1);
        settings.prefs.setPrefInt(SOCKS5_USE, 1);
        settings.prefs.setPrefText(SOCKS_SERVER, std::string("127.0.0.1"));
        settings.prefs.setPrefText(SOCKSPORT, std::to_string(server().port("socks5")));
    }
    settings.prefs.setPrefInt(AUTO_RECONNECT, autoReconnect);
    settings.prefs.setPrefInt(IM_BUDDY_STATUS, 1);
    // Signing on by itself takes the switch, the login and a saved account with its password.
    // Without autoConnect the account list starts empty.
    if (options.autoConnect) {
        settings.prefs.setPrefInt(AUTO_CONNECT_MSN, 1);
        settings.prefs.setPrefText(AUTO_CONNECT_MSN_UNAME, std::string(kLogin));
        settings.accounts.addSavedAccount(kLogin, kPassword, "Alice");
    }
    settings.saveSettings(configDir());
    // The import notice and any other box are answered as a person would.
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return IDOK; });
}

// Stops at the first command that fails; those before it stay in effect and the rest are not sent.
bool MsnProgram::seed(std::initializer_list<std::string> commands) {
    for (const std::string& command : commands)
        if (!server().commandAndWait(command)) return false;
    return true;
}

// Each look counts the whole console again, so waiting for a second sign-on in one console takes
// `times` 2. More lines than asked for also pass.
bool MsnProgram::signedOn(size_t times, int32_t cid) {
    return eventually([&] {
        size_t count = 0;
        for (const std::string& line : consoleLines(cid))
            if (line == "Your display name has been set.") ++count;
        return count >= times;
    });
}

void MsnProgram::announce(const std::string& key, const std::string& displayName) {
    // The record borrows the strings' characters, so it is good only for the length of this call.
    BuddyEntryRecord record{"Friends", displayName.c_str(), key.c_str(), MEDIUM_MSN, displayName.c_str()};
    route(CONNECT_ENTRY_ANNOUNCED, &record);
}

void MsnProgram::addAlert(const std::string& login, int32_t flags) {
    MsnSettings settings;
    // Loaded first so that the server, port and account written by the constructor survive the
    // save below.
    settings.loadSettings(configDir());
    medium::BuddyAlert* alert = settings.alerts.newBuddyAlert(login);
    alert->flags = flags;
    // An alert without this mark is left out of the file.
    alert->saved = 1;
    settings.saveSettings(configDir());
}

void MsnProgram::rowCommand(int32_t command, const std::string& key) {
    MediumCommandRecord record{-1, MEDIUM_MSN, key.c_str(), -1, 0, 0, command, nullptr, nullptr};
    route(CONNECT_MEDIUM_COMMAND, &record);
}

bool MsnProgram::chooseFromMenu(int32_t windowId, UINT command) {
    HWND window = talkWindow(windowId);
    if (!window) return false;
    size_t shown = 0;
    onGui([&] {
        // Shown menus stay on record, so the count before the click tells a new menu from an
        // earlier one.
        shown = testapi::shownPopupMenus().size();
        // The click is aimed at screen coordinates, so a window lying over this one would take it.
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RECT rect;
        GetWindowRect(window, &rect);
        // Queued ahead of the click, so the answer is waiting when the menu opens. Command 0
        // dismisses the menu.
        testapi::queuePopupMenuChoice(command ? testapi::MenuChoice::byId(command) : testapi::MenuChoice::dismiss());
        testapi::click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, testapi::MouseButton::Right);
    });
    bool opened = false;
    onGui([&] { opened = testapi::shownPopupMenus().size() > shown; });
    return opened;
}

std::vector<testapi::PopupMenuItem> MsnProgram::menuOf(int32_t windowId) {
    if (!chooseFromMenu(windowId, 0)) return {};
    std::vector<testapi::PopupMenuItem> items;
    // The record outlives the dismissed menu, and the newest is the one just opened.
    onGui([&] { items = testapi::shownPopupMenus().back().items; });
    return items;
}

// `from` is the log's length taken before the action under test, which keeps older lines from
// matching. The log is counted afresh every 5 ms, and the deadline is checked after a look, so at
// least one look is made.
bool MsnProgram::serverReceives(const std::string& pattern, size_t from, size_t occurrences) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        std::vector<std::string> lines = server().lines();
        size_t found = 0;
        for (size_t i = from; i < lines.size(); ++i)
            if (holdsInOrder(lines[i], pattern)) ++found;
        if (found >= occurrences) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void MsnProgram::snapshot(const std::string& name) {
    onGui([&] { program_fixture::saveScreenSnapshot(name); });
}

HWND shownDialog(const std::string& title) {
    HWND dialog = FindWindow("#32770", title.c_str());
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

// Text past 1023 characters is cut. The zeroed buffer gives an empty string when there is no such
// control.
std::string itemText(HWND dialog, int id) {
    char text[1024] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

std::vector<std::string> boxesSince(size_t from) {
    std::vector<testapi::MessageBoxRecord> boxes = testapi::shownMessageBoxes();
    std::vector<std::string> shown;
    for (size_t i = from; i < boxes.size(); ++i) shown.push_back(boxes[i].caption + ": " + boxes[i].text);
    return shown;
}

std::string lastOpened() {
    std::vector<testapi::ShellExecuteRecord> opened = testapi::shellExecutions();
    return opened.empty() ? std::string() : opened.back().file;
}

}  // namespace msn::testing
