// The fake server's child process and its log.
#include "fake_server.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace oscar::testing {

FakeOscarServer::FakeOscarServer(const std::vector<std::string>& arguments) {
    std::string script = FAKE_OSCAR_SERVER;
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    m_child = fork();
    if (m_child == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp("python3", argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    m_input = toChild[1];
    m_output = fromChild[0];
    m_reader = std::thread([this] { readLoop(); });
    if (!waitForLine("READY auth=", 10)) return;
    for (const std::string& line : lines())
        if (line.rfind("READY auth=", 0) == 0) {
            m_authPort = static_cast<uint16_t>(atoi(line.c_str() + 11));
            size_t socks = line.find("socks5=");
            if (socks != std::string::npos) m_socks5Port = static_cast<uint16_t>(atoi(line.c_str() + socks + 7));
            size_t service = line.find("service=");
            if (service != std::string::npos) m_servicePort = static_cast<uint16_t>(atoi(line.c_str() + service + 8));
        }
}

FakeOscarServer::~FakeOscarServer() {
    if (m_input >= 0) {
        command("quit");
        close(m_input);
    }
    if (m_child > 0) {
        kill(m_child, SIGTERM);
        waitpid(m_child, nullptr, 0);
    }
    if (m_reader.joinable()) m_reader.join();
    if (m_output >= 0) close(m_output);
}

void FakeOscarServer::command(const std::string& line) {
    std::string text = line + "\n";
    ssize_t written = write(m_input, text.data(), text.size());
    (void)written;
}

bool FakeOscarServer::configure(const std::string& line) {
    std::string verb = line.substr(0, line.find(' '));
    std::string rest = line.substr(verb.size() + 1);
    std::string taken = "SET " + verb + " " + rest.substr(0, rest.find(' '));
    size_t before = count(taken);
    command(line);
    return waitForLine(taken, 10, before + 1);
}

void FakeOscarServer::readLoop() {
    std::string pending;
    char buffer[4096];
    for (;;) {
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

size_t FakeOscarServer::count(const std::string& part) {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t found = 0;
    for (const std::string& line : m_lines)
        if (line.find(part) != std::string::npos) ++found;
    return found;
}

bool FakeOscarServer::waitForLine(const std::string& part, double seconds, size_t occurrences) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (count(part) < occurrences) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout) return false;
    }
    return true;
}

std::vector<std::string> FakeOscarServer::lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

}  // namespace oscar::testing
