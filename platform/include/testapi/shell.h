// Test control of the shell calls: tray icons (and clicks on them), special
// folder roots, documents opened, help topics, sounds and child processes,
// each recorded as the program made the call.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace testapi {

// Clears every record and icon; from now on documents, help files and child
// processes are only recorded, not opened or started (see setShellOpener
// and setProcessLaunch to run them).
void resetShell();

// Tray icons.
struct TrayIconRecord {
    HWND hwnd = nullptr;
    UINT id = 0;
    UINT flags = 0;  // NIF_* given so far (for a call: the call's own)
    UINT callbackMessage = 0;
    HICON icon = nullptr;
    std::string tip;
};
struct TrayCallRecord {
    DWORD message = 0;  // NIM_*
    TrayIconRecord icon;  // the fields the call gave
    bool succeeded = false;
};
std::vector<TrayIconRecord> trayIcons();
std::vector<TrayCallRecord> trayCalls();
// Sends the icon's callback message (wParam the id, lParam the mouse
// message, e.g. WM_LBUTTONDBLCLK or WM_RBUTTONUP); false without such an
// icon or callback message.
bool clickTrayIcon(HWND hwnd, UINT id, UINT mouseMessage);

// Special folders under this host directory instead of $TESSIVAR_SHELL_ROOT.
void setShellFolderRoot(const std::string& hostDirectory);

// ShellExecute calls.
struct ShellExecuteRecord {
    HWND owner = nullptr;
    std::string operation;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = 0;
    INT_PTR result = 0;
    std::vector<std::string> launched;  // the opener's argument vector, when one ran
};
std::vector<ShellExecuteRecord> shellExecutions();
// Documents, addresses and help files are opened by this command with the
// target appended as one more argument; empty returns to recording only.
void setShellOpener(std::vector<std::string> command);
// Waits until every opener started has ended.
void waitForShellOpeners();

// HtmlHelp calls: "tessivar.chm::/topic.html" gives file and topic.
struct HelpRecord {
    HWND caller = nullptr;
    std::string file;
    std::string topic;
    UINT command = 0;
};
std::vector<HelpRecord> helpRequests();

// PlaySound and sndPlaySound calls.
struct SoundRecord {
    std::string sound;  // empty for a stop, a resource id or memory
    DWORD flags = 0;
    bool played = false;
};
std::vector<SoundRecord> playedSounds();

// CreateProcess calls. Recorded processes never start or end; Run starts them.
enum class ProcessLaunch { Record, Run };
void setProcessLaunch(ProcessLaunch launch);
struct ProcessRecord {
    std::string application;
    std::string commandLine;
    std::vector<std::string> arguments;  // as split from the command line
    DWORD flags = 0;
    std::string directory;
    WORD showWindow = 0;  // with STARTF_USESHOWWINDOW
    DWORD priorityClass = 0;
    int threadPriority = 0;
    bool resumed = false;
    bool started = false;
    bool failed = false;
    DWORD processId = 0;
};
std::vector<ProcessRecord> createdProcesses();
// This process's priority class as SetPriorityClass left it.
DWORD ownPriorityClass();

}  // namespace testapi
