// Presence events applied to server entries: the records per session, the
// rows' icons, colours and places, the sounds, and the countdown of the
// recent states on the presence timer.
#pragma once

#include <stdint.h>

#include "model/buddy_tree.h"
#include "route_buddy.h"

namespace buddy {

// The presence timer of the buddy list window (timer 1, 250 ms).
class PresenceTimer {
public:
    virtual ~PresenceTimer() = default;
    virtual void startPresenceTimer() = 0;
    virtual void stopPresenceTimer() = 0;
};

class PresenceTracker {
public:
    PresenceTracker(BuddyListView& view, const BuddyOptions& options, PresenceTimer& timer)
        : m_view(view), m_options(options), m_timer(timer)
    {
    }

    // Events 0-2 and 5-8 on the entry they name; the result addCompPtr gives.
    int32_t applyPresenceEvent(ServerEntry& entry, const BuddyEvent& event);
    // One tick over every entry; the timer stops once no countdown runs.
    void presenceTick();

private:
    void playPresenceSound(const ServerEntry& entry, int32_t event) const;

    BuddyListView& m_view;
    const BuddyOptions& m_options;
    PresenceTimer& m_timer;
};

}  // namespace buddy
