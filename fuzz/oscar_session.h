// A session of the OSCAR medium with a login and a BOS connection whose
// peers are loopback sockets, so that handlers can answer as they do on line.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "core.h"

namespace fuzz {

class OscarSession {
public:
    // An AIM session, or an ICQ one for a UIN login.
    explicit OscarSession(const char* login = "me");
    ~OscarSession();

    oscar::OscarCore& core() { return *m_core; }
    oscar::Session& session() { return *m_session; }
    // The connection of that kind, made and connected on first use.
    oscar::Connection& connection(uint16_t kind);
    // Reads and drops what the medium sent, so its sends never block.
    void drainPeers();
    // Hands one frame to the dispatcher under the medium's lock, as the
    // network loop does, then drains the peers of what the handlers sent.
    void handleFrame(oscar::Connection& connection, uint8_t channel, std::string payload);

private:
    oscar::OscarSettings m_settings;
    std::unique_ptr<oscar::OscarCore> m_core;
    oscar::Session* m_session = nullptr;
};

}  // namespace fuzz
