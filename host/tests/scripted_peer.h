// Runs a test's scripted fake peer (a Python script on loopback: a chat
// server, a mail server) as a child process: commands go to its standard
// input, its log lines are collected for the test to wait on. The script's
// first line is "READY name=port name=port ...".
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedPeer {
public:
    ScriptedPeer(const std::string& script, const std::vector<std::string>& arguments);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    bool ready() const { return !m_ports.empty(); }
    // A port the READY line named, or 0.
    uint16_t port(const std::string& name) const;
    void command(const std::string& line);
    // A command, waiting until the script logs "DONE <verb>" for it.
    bool commandAndWait(const std::string& line, double seconds = 10);
    // Waits up to `seconds` of real time until the log holds `occurrences`
    // lines containing `part` (counting from the start of the log).
    bool waitForLine(const std::string& part, double seconds = 10, size_t occurrences = 1);
    size_t count(const std::string& part);
    std::vector<std::string> lines();
    // The log lines containing `part`, in order.
    std::vector<std::string> linesWith(const std::string& part);

private:
    void readLoop();
    size_t countLocked(const std::string& part) const;

    pid_t m_child = -1;
    int m_input = -1;
    int m_output = -1;
    std::map<std::string, uint16_t> m_ports;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};
