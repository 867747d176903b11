// The ID-indexed record lists.
#include "records.h"

#include <ctype.h>

namespace yahoo {

namespace {

// Keeps records in a list, newest first, with a map from lower-case ID to the newest record of
// that ID. The map points into the list, which works because std::list never moves its elements.
// Adding a duplicate ID hides the older record until the newer one is removed.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

template <typename T>
T& IdList<T>::add(T record) {
    m_records.push_front(std::move(record));
    T& added = m_records.front();
    m_byId[lowered(added.id)] = &added;
    return added;
}

template <typename T>
T* IdList<T>::find(std::string_view id) {
    auto it = m_byId.find(lowered(id));
    return it == m_byId.end() ? nullptr : it->second;
}

template <typename T>
void IdList<T>::remove(const T* record) {
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (&*it != record) continue;
        // The key is copied first because erase destroys the record, and reindex still needs it to
        // replace the stale pointer.
        std::string key = lowered(it->id);
        m_records.erase(it);
        reindex(key);
        return;
    }
}

// After a removal, the newest remaining record of that ID (if any) is found.
template <typename T>
void IdList<T>::reindex(const std::string& key) {
    m_byId.erase(key);
    for (T& record : m_records)
        if (lowered(record.id) == key) {
            m_byId[key] = &record;
            return;
        }
}

template class IdList<SessionBuddy>;
template class IdList<KnownBuddy>;

}  // namespace yahoo
