// ShellExecute: documents and addresses handed to the desktop's opener as
// one argument each (no shell ever sees them), and recorded for tests.
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "internal/call_log.h"
#include "internal/path.h"
#include "shell/launch.h"
#include "shellapi.h"
#include "testapi/shell.h"

namespace {

// ShellExecute checks the verb, decides whether the target is an address or a file, and gives it
// to the desktop's opener as the last argument. Every outcome, refusals included, passes through
// one lambda that stores the result in the shared log and converts it for the caller. Parameters
// are recorded but not passed on.
platform::CallLog<testapi::ShellExecuteRecord>& executions() {
    static auto* log = new platform::CallLog<testapi::ShellExecuteRecord>;
    return *log;
}

HINSTANCE answer(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

// Win32 callers take a result above 32 as success.
constexpr INT_PTR kDone = 42;

// "http://...", "mailto:..." and the like; "c:\..." is a drive, not a scheme.
bool isAddress(const std::string& target) {
    const size_t colon = target.find(':');
    // In "c:\a.txt" the colon is at index 1, so it is a drive; in "mailto:x" it is at 6, and the
    // letters before it are then checked.
    if (colon == std::string::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(target[i])) && target[i] != '+' && target[i] != '-' &&
            target[i] != '.')
            return false;
    return true;
}

}  // namespace

HINSTANCE WINAPI ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                              INT showCommand) {
    testapi::ShellExecuteRecord record;
    record.owner = owner;
    record.operation = operation ? operation : "";
    record.file = file ? file : "";
    record.parameters = parameters ? parameters : "";
    record.directory = directory ? directory : "";
    record.showCommand = showCommand;
    // Holds the record by reference, so fields filled in later, such as the launched command, are
    // included when it is finally logged.
    auto keep = [&record](INT_PTR code) {
        record.result = code;
        executions().add(record);
        return answer(code);
    };
    // Only an empty verb or exactly "open" is accepted.
    if (!record.operation.empty() && record.operation != "open") return keep(SE_ERR_NOASSOC);
    if (record.file.empty()) return keep(SE_ERR_FNF);
    std::string target = record.file;
    if (!isAddress(target)) {
        // With directory "c:\d", the file "a.txt" becomes "c:\d\a.txt", while "\a.txt" and
        // "c:a.txt" are left alone.
        const bool relative = target[0] != '\\' && target[0] != '/' && target.find(':') == std::string::npos;
        const std::string joined = relative && !record.directory.empty() ? record.directory + "\\" + target : target;
        target = platform::path::toHost(joined);
        std::error_code failure;
        if (!std::filesystem::exists(target, failure)) return keep(SE_ERR_FNF);
    }
    // While recording, a found target counts as opened, unless a test has set an opener to be run.
    if (platform::shell::recordOnly() && platform::shell::openerCommand().empty()) return keep(kDone);
    std::vector<std::string> command = platform::shell::openerCommand();
    if (command.empty()) {
        std::fprintf(stderr, "ShellExecute: no desktop session to open %s\n", target.c_str());
        return keep(SE_ERR_NOASSOC);
    }
    command.push_back(target);
    record.launched = command;
    return keep(platform::shell::spawnDetached(command) ? kDone : SE_ERR_NOASSOC);
}

namespace testapi {

std::vector<ShellExecuteRecord> shellExecutions() { return executions().records(); }

}  // namespace testapi

void platform::shell::resetShellExecutions() { executions().clear(); }
