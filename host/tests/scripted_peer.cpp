// The scripted peer's child process and its log.
#include "scripted_peer.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

// Starts the script and returns once its READY line has been read or ten seconds have passed.
// Failure is not thrown: the ports stay empty, so ready() is false and the caller has to check it.
ScriptedPeer::ScriptedPeer(const std::string& script, const std::vector<std::string>& arguments) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    m_child = fork();
    if (m_child == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        // The child drops the parent's ends. If it kept the writing end of its own input, it would
        // never see that input end.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp("python3", argv.data());
        // Reached only if execvp fails. _exit skips the exit handlers and stream buffers that the
        // fork copied from the test process.
        _exit(127);
    }
    // The parent drops the child's ends. With the writing end of the output still open here,
    // readLoop() would never see the end of the output and the destructor's join would hang.
    close(toChild[0]);
    close(fromChild[1]);
    m_input = toChild[1];
    m_output = fromChild[0];
    m_reader = std::thread([this] { readLoop(); });
    if (!waitForLine("READY ", 10)) return;
    // waitForLine() accepts the text anywhere in a line, so the line that begins with it is looked
    // for here. In "READY chat=4000", the word "chat=4000" becomes port 4000 under "chat"; words
    // without "=" are skipped.
    for (const std::string& line : lines()) {
        if (line.rfind("READY ", 0) != 0) continue;
        std::istringstream words(line.substr(6));
        std::string word;
        while (words >> word) {
            size_t equals = word.find('=');
            if (equals != std::string::npos)
                m_ports[word.substr(0, equals)] = static_cast<uint16_t>(atoi(word.c_str() + equals + 1));
        }
        break;
    }
}

// The order matters: the child is ended and reaped first, which closes its end of the output and
// lets the reader finish. Only after the join is m_output closed, so the reader never reads a
// closed descriptor.
ScriptedPeer::~ScriptedPeer() {
    if (m_input >= 0) {
        command("quit");
        close(m_input);
    }
    // Without a child this must be skipped, because kill() with -1 signals every process it may
    // reach.
    if (m_child > 0) {
        kill(m_child, SIGTERM);
        waitpid(m_child, nullptr, 0);
    }
    if (m_reader.joinable()) m_reader.join();
    if (m_output >= 0) close(m_output);
}

uint16_t ScriptedPeer::port(const std::string& name) const {
    auto found = m_ports.find(name);
    return found == m_ports.end() ? 0 : found->second;
}

void ScriptedPeer::command(const std::string& line) {
    std::string text = line + "\n";
    ssize_t written = write(m_input, text.data(), text.size());
    (void)written;
}

bool ScriptedPeer::commandAndWait(const std::string& line, double seconds) {
    // Only the verb counts: "send hello" waits for "DONE send", and a line without a space is used
    // whole.
    std::string done = "DONE " + line.substr(0, line.find(' '));
    // Counted before the command is sent, so an earlier DONE for the same verb does not satisfy
    // the wait and a quick answer is not missed.
    size_t before = count(done);
    command(line);
    return waitForLine(done, seconds, before + 1);
}

void ScriptedPeer::readLoop() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        // A read may end in the middle of a line or hold several. The unfinished tail stays in
        // pending, and text without a final newline is never logged.
        ssize_t got = read(m_output, buffer, sizeof buffer);
        if (got <= 0) return;
        pending.append(buffer, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lines.push_back(pending.substr(0, end));
            }
            pending.erase(0, end + 1);
            m_changed.notify_all();
        }
    }
}

size_t ScriptedPeer::countLocked(const std::string& part) const {
    size_t found = 0;
    for (const std::string& line : m_lines)
        if (line.find(part) != std::string::npos) ++found;
    return found;
}

size_t ScriptedPeer::count(const std::string& part) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return countLocked(part);
}

bool ScriptedPeer::waitForLine(const std::string& part, double seconds, size_t occurrences) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is checked before waiting, so a line already logged returns at once. The lock
    // is held while it runs, hence countLocked(); count() would lock the mutex a second time.
    return m_changed.wait_until(lock, deadline, [&] { return countLocked(part) >= occurrences; });
}

std::vector<std::string> ScriptedPeer::lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so the caller can go through it while the reader keeps adding lines.
    return m_lines;
}

std::vector<std::string> ScriptedPeer::linesWith(const std::string& part) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> found;
    for (const std::string& line : m_lines)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}
