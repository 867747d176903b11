// A stand-in for the host window: records every routed event the medium
// sends, copying the fields while the record is alive, from any thread.
#pragma once

#include <stdint.h>
#include <time.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "route_buddy.h"
#include "route_send.h"
#include "route_talk.h"
#include "winbase.h"

namespace oscar::testing {

struct Routed {
    std::string target;
    int32_t event = 0;
    int32_t number = 0;
    std::vector<std::string> texts;  // text fields in record order, "(null)" for none
    std::vector<int64_t> values;     // integer fields in record order
    time_t at = 0;                   // platform time of the delivery
};

class RecordingSink : public medium::RouteSink {
public:
    LRESULT deliver(RouteHeader& header, void* record) override;

    std::vector<Routed> all();
    // Console and window lines, in order.
    std::vector<std::string> lines();
    bool hasLine(const std::string& part);
    size_t countLines(const std::string& part);
    std::vector<Routed> of(const std::string& target, int32_t event);
    // Waits (pumping nothing: delivery is direct) until `done` holds, up to
    // `seconds` of real time; `tick` runs between checks.
    bool waitFor(const std::function<bool()>& done, double seconds = 10,
                 const std::function<void()>& tick = nullptr);
    void clear();  // the window ids go on
    // Runs as each event is delivered, as the receiver would act on it.
    void onDelivery(std::function<void(const Routed&)> hook);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Routed> m_routed;
    int32_t m_conversations = 0;
    std::function<void(const Routed&)> m_hook;
};

}  // namespace oscar::testing
