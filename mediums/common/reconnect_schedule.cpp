// The reconnect schedule.
#include "reconnect_schedule.h"

namespace medium {

bool ReconnectSchedule::prepare(time_t now) {
    // Judged before m_signedOnAt is cleared below: 60 s signed on restarts the count, while after
    // 59 s a count of 3 goes on to 4.
    if (m_signedOnAt != 0 && now - m_signedOnAt >= kStableSeconds) m_count = 0;
    m_signedOnAt = 0;
    bool fresh = m_count == 0;
    m_count += 1;
    m_preparedAt = now;
    return fresh;
}

void ReconnectSchedule::startFailed(time_t now) {
    m_count += 1;
    m_preparedAt = now;
}

void ReconnectSchedule::reset() {
    m_count = 0;
    m_preparedAt = 0;
    m_signedOnAt = 0;
}

}  // namespace medium
