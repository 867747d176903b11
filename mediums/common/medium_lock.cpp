// The medium's lock and how deep its holder is inside its guards.
#include "medium_lock.h"

#include <stdlib.h>

namespace medium {

MediumLock::Guard::Guard(MediumLock& lock) : m_lock(lock) {
    m_lock.m_mutex.lock();
    if (m_lock.m_depth++ == 0) m_lock.m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

MediumLock::Guard::~Guard() {
    const bool outermost = --m_lock.m_depth == 0;
    if (outermost) m_lock.m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_lock.m_mutex.unlock();
    if (outermost && m_lock.m_released) m_lock.m_released();
}

MediumLock::Locked MediumLock::held() const {
    if (m_owner.load(std::memory_order_relaxed) != std::this_thread::get_id()) abort();
    return Locked();
}

}  // namespace medium
