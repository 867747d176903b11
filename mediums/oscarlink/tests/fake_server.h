// Runs the scripted fake OSCAR server as a child process: commands go to its
// standard input, and its log lines are collected for the test to wait on.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace oscar::testing {

class FakeOscarServer {
public:
    // Arguments after the script's name, e.g. "--account", "me:secret".
    explicit FakeOscarServer(const std::vector<std::string>& arguments);
    ~FakeOscarServer();
    FakeOscarServer(const FakeOscarServer&) = delete;
    FakeOscarServer& operator=(const FakeOscarServer&) = delete;

    bool ready() const { return m_authPort != 0; }
    uint16_t authPort() const { return m_authPort; }
    uint16_t socks5Port() const { return m_socks5Port; }
    uint16_t servicePort() const { return m_servicePort; }
    void command(const std::string& line);
    // A setup command, waiting until the server has taken it.
    bool configure(const std::string& line);
    // Waits up to `seconds` of real time for a log line containing `part`
    // (counting from the start of the log); true when one came.
    bool waitForLine(const std::string& part, double seconds = 10, size_t occurrences = 1);
    size_t count(const std::string& part);
    std::vector<std::string> lines();

private:
    void readLoop();

    pid_t m_child = -1;
    int m_input = -1;
    int m_output = -1;
    uint16_t m_authPort = 0;
    uint16_t m_socks5Port = 0;
    uint16_t m_servicePort = 0;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

}  // namespace oscar::testing
