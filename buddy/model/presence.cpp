// The per-record state machine and the aggregate rules.
#include "model/presence.h"

#include "route_buddy.h"

namespace buddy {

const char* presenceIconName(int state)
{
    // Indexed by the PresenceState value, so the names must stay in the order of the enum. Any
    // number outside 0 to 6 falls back to "offline" below.
    static const char* const kNames[kPresenceStates] = {"offline",      "online",         "maybe", "many-online",
                                                         "recent-online", "recent-offline", "away"};
    return state >= 0 && state < kPresenceStates ? kNames[state] : "offline";
}

int aggregatePresence(const std::vector<PresenceRecord>& records)
{
    // The states that count as one session online. kManyOnline is not among them, but no later
    // branch replaces that result, so it stays once reached.
    auto seen = [](int state) { return state == kOnline || state == kMaybe || state == kRecentOnline; };
    int result = kOffline;
    for (const PresenceRecord& record : records) {
        const int a = record.state;
        // Two sessions online in a row give kManyOnline, and a later away record no longer changes
        // it. With the away record first the result stays kAway, since kAway is not a seen state:
        // online, online, away gives many, while away, online, online gives away.
        if (seen(a) && seen(result))
            result = kManyOnline;
        else if (a == kAway && result != kManyOnline)
            result = kAway;
        else if (a == kOnline && result != kManyOnline && result != kAway)
            result = kOnline;
        else if (a == kMaybe && result != kOnline && result != kManyOnline && result != kAway)
            result = kMaybe;
        else if (a == kRecentOnline && result != kOnline && result != kMaybe && result != kManyOnline &&
                 result != kAway)
            result = kRecentOnline;
        else if (a == kRecentOffline && (result == kOffline || result == kRecentOffline))
            result = kRecentOffline;
    }
    // An empty list leaves the starting value, kOffline. A record that is recently offline shows
    // only when no other state has been met.
    return result;
}

bool hasIdleRecord(const std::vector<PresenceRecord>& records)
{
    for (const PresenceRecord& record : records) {
        if (record.idle != 0)
            return true;
    }
    return false;
}

bool changeRecord(PresenceRecord& record, int32_t event, int32_t idle)
{
    switch (event) {
    case BUDDY_SIGNED_ON:
        record.state = kRecentOnline;
        record.countdown = kRecentTicks;
        return true;
    case BUDDY_SIGNED_OFF:
        // A second sign-off must not restart the countdown, or repeated events would keep the
        // record from ever running out.
        if (record.state == kRecentOffline)
            return false;
        record.state = kRecentOffline;
        record.countdown = kRecentTicks;
        return true;
    case BUDDY_MAYBE_ONLINE:
        // The countdown may keep an old value here; it does no harm, as the tick counts only the
        // recent states and a sign-on sets it anew.
        record.state = kMaybe;
        return false;
    case BUDDY_AWAY:
        record.state = kAway;
        return false;
    case BUDDY_BACK:
        record.state = kOnline;
        return false;
    case BUDDY_IDLE:
        record.idle = idle;
        return false;
    case BUDDY_NOT_IDLE:
        record.idle = 0;
        return false;
    default:
        return false;
    }
}

}  // namespace buddy
