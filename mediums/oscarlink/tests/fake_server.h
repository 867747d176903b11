// Runs the scripted fake OSCAR server as a child process: commands go to its
// standard input, and its log lines are collected for the test to wait on.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "scripted_peer.h"

namespace oscar::testing {

class FakeOscarServer : public ScriptedPeer {
public:
    // Arguments after the script's name, e.g. "--account", "me:secret".
    explicit FakeOscarServer(const std::vector<std::string>& arguments)
        : ScriptedPeer(FAKE_OSCAR_SERVER, arguments) {}

    uint16_t authPort() const { return port("auth"); }
    uint16_t socks5Port() const { return port("socks5"); }
    uint16_t servicePort() const { return port("service"); }
    // A setup command, waiting until the server has taken it.
    bool configure(const std::string& line);
};

}  // namespace oscar::testing
