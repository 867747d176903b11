// A loopback port that refuses every connection for as long as the object
// lives. The socket is bound without listening and without SO_REUSEADDR, so
// a connect gets a reset and no other socket on the machine can take the
// port meanwhile (a port bound and let go may be handed to a parallel
// test's server at once).
#pragma once

#include <stdint.h>

class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    uint16_t port() const { return m_port; }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};
