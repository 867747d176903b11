// The help viewer: requests of "file::/topic" recorded, and in a desktop
// session the help file opened with the desktop's opener.
#include <filesystem>

#include "htmlhelp.h"
#include "internal/call_log.h"
#include "internal/path.h"
#include "shell/launch.h"
#include "testapi/shell.h"
#include "winuser.h"

namespace {

// A help request is split into file and topic, stored in the shared log, and only then acted on.
// HtmlHelp opens the help file itself and never passes the topic to the opener, so the log is
// where a test sees which topic was asked for.
platform::CallLog<testapi::HelpRecord>& help() {
    static auto* log = new platform::CallLog<testapi::HelpRecord>;
    return *log;
}

}  // namespace

HWND WINAPI HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
    testapi::HelpRecord record;
    record.caller = caller;
    record.command = command;
    std::string name = file ? file : "";
    // "tessivar.chm::/help-buddy.html", or the topic given as data.
    if (const size_t split = name.find("::"); split != std::string::npos) {
        // For "tessivar.chm::/help-buddy.html" the split is at 12: the file becomes "tessivar.chm"
        // and the topic "/help-buddy.html", whose leading slash is stripped below.
        record.topic = name.substr(split + 2);
        name.resize(split);
    } else if (command == HH_DISPLAY_TOPIC && data) {
        record.topic = reinterpret_cast<const char*>(data);
    }
    while (!record.topic.empty() && (record.topic[0] == '/' || record.topic[0] == '\\')) record.topic.erase(0, 1);
    record.file = name;
    help().add(record);
    // The request is already logged here, so closing and nameless calls still show up in the
    // records.
    if (command == HH_CLOSE_ALL || name.empty()) return nullptr;
    const std::string host = platform::path::toHost(name);
    std::error_code failure;
    if (!std::filesystem::is_regular_file(host, failure)) return nullptr;
    std::vector<std::string> opener = platform::shell::openerCommand();
    // Without an opener the call still succeeds, because the file was found.
    if (!opener.empty()) {
        opener.push_back(host);
        platform::shell::spawnDetached(opener);
    }
    return GetDesktopWindow();
}

namespace testapi {

std::vector<HelpRecord> helpRequests() { return help().records(); }

}  // namespace testapi

void platform::shell::resetHelp() { help().clear(); }
