// When a dropped chat session tries again. Each drop is followed by a
// preparation (a fresh connection made ready); attempt 1 goes out at once,
// every further attempt at least 15 s after the preparation that followed the
// previous failure. The attempts are numbered 1 to 9: the tenth preparation
// gives up, and the medium prints
// "Reached maximum reconnect attempts (%d) for session \"%s\", aborting."
// with kMaximumPreparations.
//
// The count starts again only once the session has stayed signed on for
// kStableSeconds, so a server that drops every connection soon after sign-on
// still meets the spacing and the cap instead of being tried again at once.
//
// A plain value owned by its session and guarded by the medium's lock.
#pragma once

#include <stdint.h>
#include <time.h>

namespace medium {

class ReconnectSchedule {
public:
    static constexpr int32_t kMaximumPreparations = 10;
    static constexpr time_t kIntervalSeconds = 15;
    static constexpr time_t kStableSeconds = 60;

    // Preparations since the count last started: the number of the attempt
    // that is prepared.
    int32_t count() const { return m_count; }

    // The session signed on at `now`.
    void signedOn(time_t now) { m_signedOnAt = now; }

    // A preparation after a drop at `now`. True when it starts a new count
    // (the first since the session was last stable), which is when the
    // medium announces that it reconnects.
    bool prepare(time_t now);

    // Whether the prepared attempt may be made at `now`, and when it may.
    bool due(time_t now) const { return now >= dueAt(); }
    time_t dueAt() const { return m_count <= 1 ? m_preparedAt : m_preparedAt + kIntervalSeconds; }
    // The tenth preparation: give up instead of attempting.
    bool exhausted() const { return m_count >= kMaximumPreparations; }

    // An attempt that could not even start at `now`: it counts as a further
    // preparation and waits its interval again.
    void startFailed(time_t now);

    // Forgets the count: the session ends for good, or the user starts it.
    void reset();

private:
    int32_t m_count = 0;
    time_t m_preparedAt = 0;
    time_t m_signedOnAt = 0;  // 0 while not signed on since the last preparation
};

}  // namespace medium
