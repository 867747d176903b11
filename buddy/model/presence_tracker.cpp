// The presence steps of one event and of one timer tick.
#include "model/presence_tracker.h"

#include <algorithm>

#include "mmsystem.h"
#include "model/entry_text.h"

namespace buddy {
namespace {

bool play(const char* path)
{
    // False for a null path or a sound that could not be started, which is what lets the maybe
    // event fall back to the online sound. SND_ASYNC returns without waiting for the sound to end.
    return path && sndPlaySound(path, SND_ASYNC);
}

// A null label becomes an empty optional, since a std::string cannot be made from a null pointer;
// other text is copied.
std::optional<std::string> labelOf(const char* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

void PresenceTracker::playPresenceSound(const ServerEntry& entry, int32_t event) const
{
    if (event == BUDDY_SIGNED_ON)
        play(entry.sounds.online);
    else if (event == BUDDY_SIGNED_OFF)
        play(entry.sounds.offline);
    else if (event == BUDDY_MAYBE_ONLINE && !play(entry.sounds.maybe))
        play(entry.sounds.online);
}

int32_t PresenceTracker::applyPresenceEvent(ServerEntry& entry, const BuddyEvent& event)
{
    playPresenceSound(entry, event.event);
    // Taken before any record changes, because both the move out of the offline folder and the
    // result depend on the state the entry had before.
    const int old = aggregatePresence(entry.presence);
    auto record = std::find_if(entry.presence.begin(), entry.presence.end(),
                               [&](const PresenceRecord& held) { return held.cid == event.cid; });
    if (record != entry.presence.end()) {
        if (changeRecord(*record, event.event, event.idle))
            m_timer.startPresenceTimer();
        // A label that differs only in case keeps its first spelling. A null label on either side
        // counts as different, so an event without a label clears the held one.
        const bool sameLabel = record->connectionLabel && event.connectionLabel &&
                               sameText(*record->connectionLabel, event.connectionLabel);
        if (!sameLabel)
            record->connectionLabel = labelOf(event.connectionLabel);
        if (record->state == kOffline)
            entry.presence.erase(record);
        m_view.refreshEntryRow(entry);
        m_view.recountOnlineEntries(*entry.buddy);
    } else if (event.event == BUDDY_SIGNED_ON || event.event == BUDDY_MAYBE_ONLINE) {
        PresenceRecord added;
        added.cid = event.cid;
        added.connectionLabel = labelOf(event.connectionLabel);
        added.state = event.event == BUDDY_SIGNED_ON ? kRecentOnline : kMaybe;
        added.countdown = event.event == BUDDY_SIGNED_ON ? kRecentTicks : 0;
        entry.presence.push_back(std::move(added));
        m_view.refreshEntryRow(entry);
        if (event.event == BUDDY_SIGNED_ON)
            m_timer.startPresenceTimer();
        m_view.recountOnlineEntries(*entry.buddy);
    }
    int32_t moved = 0;
    // Only an entry that was offline before the event may have to change its place. Entries going
    // offline are moved by presenceTick, once their countdown has run out.
    if (old == kOffline && m_options.useOfflineFolder)
        moved = m_view.reparentEntryRow(entry);
    // kOffline is 0, so a nonzero old state is returned as it is, and the answer of the move takes
    // its place only when the entry was offline.
    return old != kOffline ? old : moved;
}

void PresenceTracker::presenceTick()
{
    bool running = false;
    m_view.forEachEntry([&](ServerEntry& entry) {
        // Walking from the back keeps the indexes still to come valid when a record is erased, as
        // only records already visited shift.
        for (std::size_t i = entry.presence.size(); i-- > 0;) {
            PresenceRecord& record = entry.presence[i];
            if (record.state != kRecentOnline && record.state != kRecentOffline)
                continue;
            // A countdown of 60 is passed over on 59 ticks and ends on the 60th.
            if (--record.countdown > 0) {
                running = true;
                continue;
            }
            record.countdown = 0;
            if (record.state == kRecentOnline) {
                record.state = kOnline;
                m_view.refreshEntryRow(entry);
            } else {
                // The reference to the record is dead after this erase, so only the entry is used
                // below. The record goes first so that the row is placed and drawn without it.
                entry.presence.erase(entry.presence.begin() + static_cast<std::ptrdiff_t>(i));
                m_view.reparentEntryRow(entry);
                m_view.refreshEntryRow(entry);
            }
        }
    });
    // The flag gathers all entries, so one record still counting anywhere keeps the timer alive.
    if (!running)
        m_timer.stopPresenceTimer();
}

}  // namespace buddy
