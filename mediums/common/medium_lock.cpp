// The medium's lock and how deep each thread is inside its guards.
#include "medium_lock.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace medium {

namespace {

// The locks the calling thread holds, once per guard.
thread_local std::vector<const MediumLock*> t_held;

}  // namespace

MediumLock::Guard::Guard(MediumLock& lock) : m_lock(lock) {
    m_lock.m_mutex.lock();
    t_held.push_back(&m_lock);
}

MediumLock::Guard::~Guard() {
    t_held.erase(std::find(t_held.rbegin(), t_held.rend(), &m_lock).base() - 1);
    m_lock.m_mutex.unlock();
    if (std::find(t_held.begin(), t_held.end(), &m_lock) == t_held.end() && m_lock.m_released) m_lock.m_released();
}

MediumLock::Locked MediumLock::held() const {
    if (std::find(t_held.begin(), t_held.end(), this) == t_held.end()) abort();
    return Locked();
}

}  // namespace medium
