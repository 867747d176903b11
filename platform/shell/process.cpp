// CreateProcess: the command line split by the Win32 rules into an argument
// vector and started through posix_spawn (never a shell), suspended until
// ResumeThread when asked; priorities recorded; every call recorded for tests.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <strings.h>

#include "internal/call_log.h"
#include "internal/handle_table.h"
#include "internal/last_error.h"
#include "internal/path.h"
#include "shell/launch.h"
#include "testapi/shell.h"
#include "winbase.h"

namespace {

namespace error = platform::error;

// CreateProcess turns a command line into an argument vector, logs it, and wraps the child in two
// handles, one for the process and one for its thread. The thread object shares ownership of the
// process object and uses its mutex, so resuming, waiting, terminating and reading the exit code
// all work on one state. A child starts inside CreateProcess, or at the resume that brings its
// suspend count to zero. Its end is discovered by polling waitpid. In record mode the same path
// runs, but no program is spawned.
struct Processes {
    std::mutex mutex;  // guards the launch mode and the priority class
    platform::CallLog<testapi::ProcessRecord> records;
    testapi::ProcessLaunch launch = testapi::ProcessLaunch::Run;
    DWORD ownPriorityClass = NORMAL_PRIORITY_CLASS;
};

Processes& processes() {
    static auto* state = new Processes;
    return *state;
}

// Supplies every thread id, and the process id where no real pid exists yet. It advances by 4, so
// the first two values are 0x7f000000 and 0x7f000004.
std::atomic<DWORD> nextRecordedId{0x7f000000};

// A child process: started at once or at its thread's first resume.
struct ChildProcess : platform::handles::Waitable {
    // Held by the callers of start() and reap(), which don't lock it themselves.
    std::mutex mutex;
    // Ties this child to its log entry, so later changes land in the record made at creation.
    platform::CallLog<testapi::ProcessRecord>::Ticket record;
    std::vector<std::string> arguments;
    std::string directory;
    // Copied from the launch mode at creation, so changing the mode later doesn't affect a child
    // that is still suspended.
    bool run = true;
    bool started = false;
    bool failed = false;
    bool ended = false;
    pid_t pid = -1;
    DWORD exitCode = STILL_ACTIVE;
    DWORD priorityClass = NORMAL_PRIORITY_CLASS;
    int threadPriority = THREAD_PRIORITY_NORMAL;

    bool start() {
        // A second call repeats the first outcome and never spawns twice.
        if (started) return !failed;
        started = true;
        if (run) {
            pid = platform::shell::spawn(arguments, directory);
            failed = pid < 0;
            // Only the two lower classes are applied, as nice values 19 and 10. Raising priority
            // above the default normally needs privileges on the host, so the higher classes are
            // just recorded.
            if (!failed && (priorityClass == IDLE_PRIORITY_CLASS || priorityClass == BELOW_NORMAL_PRIORITY_CLASS))
                setpriority(PRIO_PROCESS, static_cast<id_t>(pid), priorityClass == IDLE_PRIORITY_CLASS ? 19 : 10);
        }
        update([&](testapi::ProcessRecord& r) { r.started = !failed; });
        return !failed;
    }

    template <class Change>
    void update(Change change) {
        processes().records.update(record, change);
    }

    // Collects the exit status without blocking (or blocking, when asked).
    bool reap(bool block) {
        // A pid can be waited for only once, so the stored result has to answer from then on.
        if (ended) return true;
        // A recorded child has no process to end, so it counts as running until TerminateProcess
        // marks it ended.
        if (!run) return false;
        if (pid < 0) return false;
        int status = 0;
        // With WNOHANG the result is 0 while the child still runs, which differs from pid and so
        // reads as not ended.
        const pid_t done = waitpid(pid, &status, block ? 0 : WNOHANG);
        if (done != pid) return false;
        ended = true;
        // A program that exits with 3 gives 3, while one killed by a signal has no exit status and
        // gives 1.
        exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 1;
        return true;
    }

    bool signalled() override {
        std::lock_guard lock(mutex);
        // A child still suspended has no pid to wait for and is not signalled.
        return started && reap(false);
    }
    // Nothing here gives notice when the child ends; it is noticed when signalled() is asked.
    bool announcesSignal() const override { return false; }
};

struct ChildThread : platform::handles::ForeignThread {
    std::shared_ptr<ChildProcess> process;
    DWORD suspendCount = 0;

    // Returns the count from before the call. A child created suspended has count 1: the first
    // resume returns 1 and starts it, the next returns 0 and does nothing.
    DWORD resume() override {
        std::lock_guard lock(process->mutex);
        const DWORD previous = suspendCount;
        if (suspendCount > 0 && --suspendCount == 0) {
            // Marked before the start, so the record shows the resume even when the spawn then
            // fails.
            process->update([](testapi::ProcessRecord& r) { r.resumed = true; });
            process->start();
        }
        return previous;
    }
    void setPriority(int priority) override {
        std::lock_guard lock(process->mutex);
        // Kept and recorded only; no host thread priority is changed.
        process->threadPriority = priority;
        process->update([priority](testapi::ProcessRecord& r) { r.threadPriority = priority; });
    }
    int priority() const override { return process->threadPriority; }
    // The thread has no end of its own and is signalled exactly when its process is.
    bool signalled() override { return process->signalled(); }
    bool announcesSignal() const override { return false; }
};

// This value is compared for directly, before the handle table is searched, since it stands for
// the calling process and not for a child.
const HANDLE currentProcessPseudoHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Splits a command line as the Win32 C runtime does: the program name ends at
// a blank (or its closing quote); then 2n backslashes before a quote give n
// and the quote toggles quoting, 2n+1 give n and a literal quote, and a
// doubled quote inside quotes is a literal quote.
std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> arguments;
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string program;
    if (i < line.size() && line[i] == '"') {
        // Backslashes have no escaping role in the program name: "C:\My App\a.exe" in quotes ends
        // at the very next quote. Without a closing quote the rest of the line is the name.
        const size_t close = line.find('"', i + 1);
        program = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        i = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') program += line[i++];
    }
    if (!program.empty()) arguments.push_back(program);
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string argument;
        // Quoting can switch on and off within one argument, so a" "b is the single argument a b.
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
            if (i < line.size() && line[i] == '"') {
                // Three backslashes and a quote give 3 / 2 = 1 backslash and a literal quote. Four
                // give 2 backslashes, and the quote then toggles quoting.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2) {
                    argument += '"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    argument += '"';
                    // Skips the first quote of the pair, and the shared step below skips the
                    // second. Quoting stays on.
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                // Backslashes not followed by a quote are ordinary characters, so C:\dir passes
                // through unchanged.
                argument.append(backslashes, '\\');
                if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) argument += line[i++];
            }
        }
        // Pushed even when empty, so a bare "" still counts as an argument.
        arguments.push_back(argument);
    }
    return arguments;
}

bool isBatchFile(const std::string& program) {
    const size_t dot = program.rfind('.');
    if (dot == std::string::npos) return false;
    // Cut at the last dot and compared without case, so tool.v2.CMD counts as a batch file.
    const std::string extension = program.substr(dot);
    return strcasecmp(extension.c_str(), ".bat") == 0 || strcasecmp(extension.c_str(), ".cmd") == 0;
}

}  // namespace

BOOL WINAPI CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                          BOOL, DWORD creationFlags, LPVOID, LPCSTR currentDirectory, LPSTARTUPINFO startupInfo,
                          LPPROCESS_INFORMATION information) {
    // The comma expression sets the last error and still returns FALSE in one statement.
    if (!information || (!applicationName && !commandLine)) return error::set(ERROR_INVALID_PARAMETER), FALSE;
    testapi::ProcessRecord record;
    record.application = applicationName ? applicationName : "";
    record.commandLine = commandLine ? commandLine : "";
    record.arguments = splitCommandLine(record.commandLine);
    if (applicationName) {
        // The application name takes the first place in the vector. With application C:\a.exe and
        // command line "b -x", C:\a.exe is started with -x, and the b is dropped.
        if (record.arguments.empty()) record.arguments.push_back(applicationName);
        else record.arguments[0] = applicationName;
    }
    if (record.arguments.empty()) return error::set(ERROR_INVALID_PARAMETER), FALSE;
    record.flags = creationFlags;
    record.directory = currentDirectory ? currentDirectory : "";
    if (startupInfo && (startupInfo->dwFlags & STARTF_USESHOWWINDOW)) record.showWindow = startupInfo->wShowWindow;
    const DWORD classes = IDLE_PRIORITY_CLASS | BELOW_NORMAL_PRIORITY_CLASS | NORMAL_PRIORITY_CLASS |
                          ABOVE_NORMAL_PRIORITY_CLASS | HIGH_PRIORITY_CLASS | REALTIME_PRIORITY_CLASS;
    // A call that names no class is recorded as normal priority.
    record.priorityClass = (creationFlags & classes) ? (creationFlags & classes) : NORMAL_PRIORITY_CLASS;

    const std::string program = record.arguments[0];
    if (isBatchFile(program)) {
        // There is no command interpreter to give it to.
        record.failed = true;
        processes().records.add(record);
        return error::set(ERROR_BAD_EXE_FORMAT), FALSE;
    }

    auto child = std::make_shared<ChildProcess>();
    child->arguments = record.arguments;
    // Only a name with a separator or a drive is translated. A bare name stays as it is, so that
    // spawn() can search PATH for it. The record keeps the caller's spelling either way.
    if (program.find_first_of("\\/:") != std::string::npos) child->arguments[0] = platform::path::toHost(program);
    if (currentDirectory) child->directory = platform::path::toHost(currentDirectory);
    child->priorityClass = record.priorityClass;
    {
        Processes& p = processes();
        std::lock_guard lock(p.mutex);
        child->run = p.launch == testapi::ProcessLaunch::Run;
    }
    // Must come before start(), which writes its outcome through this ticket.
    child->record = processes().records.add(record);
    auto thread = std::make_shared<ChildThread>();
    thread->process = child;
    thread->suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;
    if (!thread->suspendCount) {
        std::lock_guard lock(child->mutex);
        if (!child->start()) {
            child->update([](testapi::ProcessRecord& r) { r.failed = true; });
            // Returns before any handle is made, so a failed start leaves the caller's structure
            // untouched and nothing to close.
            return error::set(ERROR_FILE_NOT_FOUND), FALSE;
        }
    }
    information->hProcess = platform::handles::add(child);
    information->hThread = platform::handles::add(thread);
    // The pid is positive only if a program has really been spawned by now. A suspended or merely
    // recorded child gets a number from the counter.
    information->dwProcessId = child->pid > 0 ? static_cast<DWORD>(child->pid) : nextRecordedId.fetch_add(4);
    information->dwThreadId = nextRecordedId.fetch_add(4);
    child->update([&](testapi::ProcessRecord& r) { r.processId = information->dwProcessId; });
    return TRUE;
}

HANDLE WINAPI GetCurrentProcess(void) { return currentProcessPseudoHandle; }

BOOL WINAPI SetPriorityClass(HANDLE process, DWORD priorityClass) {
    if (process == currentProcessPseudoHandle) {
        Processes& p = processes();
        std::lock_guard lock(p.mutex);
        // The caller's own class is stored so it can be read back; the host's scheduling is not
        // changed.
        p.ownPriorityClass = priorityClass;
        return TRUE;
    }
    auto child = platform::handles::findAs<ChildProcess>(process);
    if (!child) return error::set(ERROR_INVALID_HANDLE), FALSE;
    std::lock_guard lock(child->mutex);
    // Only start() turns the class into a nice value, so a change reaches a child that is still
    // suspended but not one already running.
    child->priorityClass = priorityClass;
    child->update([priorityClass](testapi::ProcessRecord& r) { r.priorityClass = priorityClass; });
    return TRUE;
}

DWORD WINAPI GetPriorityClass(HANDLE process) {
    if (process == currentProcessPseudoHandle) {
        Processes& p = processes();
        std::lock_guard lock(p.mutex);
        return p.ownPriorityClass;
    }
    auto child = platform::handles::findAs<ChildProcess>(process);
    if (!child) return error::set(ERROR_INVALID_HANDLE), 0;
    std::lock_guard lock(child->mutex);
    return child->priorityClass;
}

BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    auto child = platform::handles::findAs<ChildProcess>(process);
    if (!child || !exitCode) return error::set(ERROR_INVALID_HANDLE), FALSE;
    std::lock_guard lock(child->mutex);
    // Polls first, so a child that has just ended reports its code. Until then the value remains
    // STILL_ACTIVE.
    child->reap(false);
    *exitCode = child->exitCode;
    return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE process, UINT exitCode) {
    auto child = platform::handles::findAs<ChildProcess>(process);
    if (!child) return error::set(ERROR_INVALID_HANDLE), FALSE;
    std::lock_guard lock(child->mutex);
    // Once the child is reaped its pid may belong to another process, so an ended child is never
    // signalled. The mutex keeps another thread from reaping it between the check and the kill.
    if (child->pid > 0 && !child->ended) {
        kill(child->pid, SIGKILL);
        child->reap(true);
    }
    child->ended = true;
    // Replaces the 1 that reap() stored for a death by signal with the code the caller chose.
    child->exitCode = exitCode;
    return TRUE;
}

namespace testapi {

void setProcessLaunch(ProcessLaunch launch) {
    Processes& p = processes();
    std::lock_guard lock(p.mutex);
    p.launch = launch;
}

std::vector<ProcessRecord> createdProcesses() { return processes().records.records(); }

DWORD ownPriorityClass() { return GetPriorityClass(GetCurrentProcess()); }

}  // namespace testapi

void platform::shell::resetProcesses() {
    Processes& p = processes();
    p.records.clear();
    std::lock_guard lock(p.mutex);
    // A reset leaves record mode on, unlike the initial Run. A test that wants real programs has
    // to call setProcessLaunch afterwards.
    p.launch = testapi::ProcessLaunch::Record;
    p.ownPriorityClass = NORMAL_PRIORITY_CLASS;
}
