// A private X server (Xvfb) on a free display for tests, benchmarks and
// tools; it ends with the object.
#pragma once

#include <sys/types.h>

#include <string>

#include "testapi/gdi.h"

namespace testapi {

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    ~PrivateDisplay() { stop(); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts Xvfb, which picks a display number no server uses; false (with
    // failure() saying why) when it cannot start, e.g. is not installed.
    bool start(int width = 1024, int height = 768);
    void stop();
    // Ends the server at once, as a crash or a lost connection would.
    void kill();

    const std::string& name() const { return m_name; }  // ":N"
    const std::string& failure() const { return m_failure; }

    // What the server shows in a screen rectangle, as a person's screenshot,
    // read through a connection of its own (so any thread may ask); empty
    // when the server cannot be read.
    Pixels screenshot(const RECT& area) const;

private:
    pid_t m_pid = -1;
    std::string m_name;
    std::string m_failure;
};

}  // namespace testapi
