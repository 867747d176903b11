// Lookups of the medium's record lists.
#include "records.h"

#include "text_routines.h"

namespace msn {

using medium::lowerCase;

// Keeps its records in std::list nodes, newest first, so a walk meets the newest match first and a
// node's address stays valid until that record is removed. The indexes by name and login rest on
// this: they hold plain pointers into the list and must change together with it. Pointers and
// references handed out by the lookups end with their record. EntryList accepts a name twice,
// while KnownBuddyList refuses a login it already has.
ListEntry& EntryList::add(std::string_view name, std::string_view friendlyName) {
    m_entries.push_front({std::string(name), std::string(friendlyName), LIST_OFFLINE});
    // Overwrites the pointer of an older entry with the same name, which stays in the list but is
    // out of find's reach until the newer one is removed.
    m_byName[m_entries.front().name] = &m_entries.front();
    return m_entries.front();
}

ListEntry* EntryList::find(std::string_view name) {
    auto found = m_byName.find(std::string(name));
    return found == m_byName.end() ? nullptr : found->second;
}

ListEntry* EntryList::findByFriendlyName(std::string_view friendlyName) {
    for (ListEntry& entry : m_entries)
        if (entry.friendlyName == friendlyName) return &entry;
    return nullptr;
}

void EntryList::remove(const ListEntry* entry) {
    if (!entry) return;
    // Copied because remove_if destroys the node; from then on the pointer is only compared, not
    // followed.
    std::string name = entry->name;
    m_entries.remove_if([entry](const ListEntry& e) { return &e == entry; });
    auto indexed = m_byName.find(name);
    // The index names a newer duplicate, so it stays as it is.
    if (indexed == m_byName.end() || indexed->second != entry) return;
    m_byName.erase(indexed);
    // With "a" added twice, removing the newer entry points the index at the older one, the first
    // match met.
    for (ListEntry& other : m_entries)
        if (other.name == name) {
            m_byName[name] = &other;
            return;
        }
}

void EntryList::clear() {
    m_entries.clear();
    m_byName.clear();
}

KnownBuddy* KnownBuddyList::add(std::string_view login, std::string_view displayName, std::string_view buddyKey) {
    // One record per login, letter case ignored, lets remove erase the index key without looking
    // for a duplicate.
    if (find(login)) return nullptr;
    m_buddies.push_front({std::string(login), std::string(displayName), std::string(buddyKey)});
    m_byLogin[lowerCase(login)] = &m_buddies.front();
    return &m_buddies.front();
}

KnownBuddy* KnownBuddyList::find(std::string_view login) {
    auto found = m_byLogin.find(lowerCase(login));
    return found == m_byLogin.end() ? nullptr : found->second;
}

KnownBuddy* KnownBuddyList::findByDisplayName(std::string_view displayName) {
    for (KnownBuddy& buddy : m_buddies)
        if (medium::equalsNoCase(buddy.displayName, displayName)) return &buddy;
    return nullptr;
}

void KnownBuddyList::remove(const KnownBuddy* buddy) {
    if (!buddy) return;
    // Must come first: the key is read from the record that the next line destroys.
    m_byLogin.erase(lowerCase(buddy->login));
    m_buddies.remove_if([buddy](const KnownBuddy& b) { return &b == buddy; });
}

ConversationWindow& ConversationWindowList::add(std::string_view name, std::string_view buddy, int32_t windowId,
                                                int32_t cid) {
    // The fields not set here keep their defaults, so a new window counts as bound and findFree
    // passes over it.
    ConversationWindow window;
    window.name = name;
    window.buddy = buddy;
    window.windowId = windowId;
    window.cid = cid;
    m_windows.push_front(std::move(window));
    return m_windows.front();
}

ConversationWindow* ConversationWindowList::findFree(int32_t cid, std::string_view buddy) {
    for (ConversationWindow& window : m_windows)
        if (window.cid == cid && window.bound != 1 && medium::equalsNoCase(window.buddy, buddy)) return &window;
    return nullptr;
}

ConversationWindow* ConversationWindowList::findByName(int32_t cid, std::string_view name) {
    for (ConversationWindow& window : m_windows)
        if (window.cid == cid && medium::equalsNoCase(window.name, name)) return &window;
    return nullptr;
}

ConversationWindow* ConversationWindowList::findByBuddy(int32_t cid, std::string_view buddy) {
    for (ConversationWindow& window : m_windows)
        if (window.cid == cid && medium::equalsNoCase(window.buddy, buddy)) return &window;
    return nullptr;
}

ConversationWindow* ConversationWindowList::findById(int32_t cid, int32_t windowId) {
    for (ConversationWindow& window : m_windows)
        if (window.cid == cid && window.windowId == windowId) return &window;
    return nullptr;
}

void ConversationWindowList::remove(const ConversationWindow* window) {
    // A null pointer equals no element's address and removes nothing.
    m_windows.remove_if([window](const ConversationWindow& w) { return &w == window; });
}

}  // namespace msn
