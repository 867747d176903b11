// Starting programs for the shell area: argument vectors through
// posix_spawn (never a shell), the desktop's opener for documents, and
// whether a test asked for calls to be recorded instead of run.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::shell {

// Starts a program with this argument vector (argv[0] searched on PATH when
// it has no '/'), in directory when not empty; -1 when it cannot start.
pid_t spawn(const std::vector<std::string>& arguments, const std::string& directory = {});

// Starts a program whose end nobody waits for; it is reaped in the background.
bool spawnDetached(const std::vector<std::string>& arguments);

// The command that opens a document or address (the target is appended):
// a test's opener, else xdg-open in a desktop session (DISPLAY or
// WAYLAND_DISPLAY set), else empty.
std::vector<std::string> openerCommand();

// Tests record shell calls instead of acting on them (after testapi::resetShell).
bool recordOnly();
void setRecordOnly();

// Each part's records, cleared by testapi::resetShell.
void resetTray();
void resetShellExecutions();
void resetHelp();
void resetSounds();
void resetProcesses();

}  // namespace platform::shell
