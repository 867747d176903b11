// Presence of one server entry: a record per reporting session, each in a
// small state machine, folded into one aggregate state by ordered rules.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

namespace buddy {

enum PresenceState : int32_t {
    kOffline = 0,        // never stored: a record in this state goes
    kOnline = 1,
    kMaybe = 2,
    kManyOnline = 3,     // aggregate only
    kRecentOnline = 4,   // with a countdown
    kRecentOffline = 5,  // with a countdown
    kAway = 6,
};
inline constexpr int kPresenceStates = 7;

// Ticks of the 250 ms presence timer a recent state lasts (15 s).
inline constexpr int kRecentTicks = 60;
inline constexpr unsigned kPresenceTimerId = 1;
inline constexpr unsigned kPresenceTickMs = 250;

// Icon names of the states in the skin's "icons" control.
const char* presenceIconName(int state);

struct PresenceRecord {
    int32_t cid = 0;
    std::optional<std::string> connectionLabel;
    int state = kOffline;
    int32_t idle = 0;  // 0: not idle
    int countdown = 0;
};

// The aggregate of records taken in list order; it depends on that order.
int aggregatePresence(const std::vector<PresenceRecord>& records);
// Neither offline nor recently gone.
inline bool isOnlineState(int aggregate)
{
    return aggregate != kOffline && aggregate != kRecentOffline;
}
bool hasIdleRecord(const std::vector<PresenceRecord>& records);

// What an event does to a record that exists; true when it (re)starts the
// record's countdown, so the timer must run.
bool changeRecord(PresenceRecord& record, int32_t event, int32_t idle);

}  // namespace buddy
