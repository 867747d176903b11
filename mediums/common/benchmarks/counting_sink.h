// A route sink for a medium's benchmarks: counts what is routed, and the
// console lines that tell a session signed on; keeps nothing else.
#pragma once

#include <atomic>
#include <string>

#include "route_send.h"
#include "route_talk.h"

namespace medium {

class CountingSink : public RouteSink {
public:
    explicit CountingSink(std::string signedOnLine) : m_signedOnLine(std::move(signedOnLine)) {}

    LRESULT deliver(RouteHeader& header, void* record) override {
        ++routed;
        if (std::string(header.target) == "talk" && header.event == TALK_TEXT_LINE &&
            static_cast<TextLineRecord*>(record)->text == m_signedOnLine)
            ++signedOn;
        return 0;
    }

    std::atomic<int> routed{0};
    std::atomic<int> signedOn{0};

private:
    const std::string m_signedOnLine;
};

}  // namespace medium
