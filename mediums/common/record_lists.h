// The small record lists of a chat medium: buddy alerts, string lists (allow
// and block lists, name histories) and open conversations. New records go to
// the front; lookups walk from the front.
#pragma once

#include <stdint.h>

#include <list>
#include <optional>
#include <string>
#include <string_view>

namespace medium {

// What the named lookups answer when nothing matches, as their callers
// expect. Test with isFound(), never against null alone.
template <typename T>
T* notFound() {
    return reinterpret_cast<T*>(intptr_t{-1});
}
template <typename T>
bool isFound(const T* record) {
    return record != nullptr && record != notFound<const T>();
}

template <typename T>
class RecordList {
public:
    T& pushFront(T record) {
        m_records.push_front(std::move(record));
        return m_records.front();
    }
    // Unlinks and frees the record; nothing when it is not in the list.
    void remove(const T* record) {
        for (auto it = m_records.begin(); it != m_records.end(); ++it)
            if (&*it == record) {
                m_records.erase(it);
                return;
            }
    }
    template <typename Match>
    T* findFirst(Match match) {
        for (T& record : m_records)
            if (match(record)) return &record;
        return notFound<T>();
    }
    void clear() { m_records.clear(); }
    bool empty() const { return m_records.empty(); }
    size_t size() const { return m_records.size(); }
    auto begin() { return m_records.begin(); }
    auto end() { return m_records.end(); }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

private:
    std::list<T> m_records;
};

// One record per account, found by its `name` member: a medium's profiles.
template <typename T>
class ProfileList : public RecordList<T> {
public:
    T* addProfile(std::string_view name) {
        T profile;
        profile.name = name;
        return &this->pushFront(std::move(profile));
    }
    // Letter case counts.
    T* findProfile(std::string_view name) {
        return this->findFirst([&](const T& profile) { return profile.name == name; });
    }
};

enum BuddyAlertFlag : int32_t {
    ALERT_SIGNS_ON = 2,
    ALERT_BACK_FROM_IDLE = 4,
    ALERT_BACK_FROM_AWAY = 8,
};

struct BuddyAlert {
    int32_t flags = 0;  // BuddyAlertFlag bits
    std::string name;
    std::optional<std::string> text;  // kept with the alert, shown nowhere
    int32_t saved = 0;                // 1: written to the settings file
};

class BuddyAlertList : public RecordList<BuddyAlert> {
public:
    BuddyAlert* newBuddyAlert(std::string_view name);
    // Letter case ignored.
    BuddyAlert* findBuddyAlert(std::string_view name);
    void freeBuddyAlert(const BuddyAlert* alert) { remove(alert); }
};

// An alert's settings-file value: "name:1:0:1" for the flags 2, 4 and 8.
std::string formatAlertValue(const BuddyAlert& alert);
// Reads such a value into a new saved alert at the front of `alerts`; a value
// without ':' adds nothing. The flag after the first ':' counts on its own;
// the other two need all three colons.
void readAlertValue(std::string_view value, BuddyAlertList& alerts);

struct StringItem {
    std::string text;
};

class StringList : public RecordList<StringItem> {
public:
    StringItem* addStringItem(std::string_view text) { return &pushFront({std::string(text)}); }
    // Letter case counts.
    StringItem* findStringItem(std::string_view text);
    void removeStringItem(const StringItem* item) { remove(item); }
};

enum ImWindowFlag : int32_t {
    IM_AWAY_REPLY_SENT = 1,
    IM_IDLE_REPLY_SENT = 2,
};

// A conversation window the medium opened or was told about.
struct ImWindow {
    std::string name;  // the window's name in the conversation component
    std::optional<std::string> buddyName;  // where typed messages go
    int32_t windowId = -1;
    int32_t cid = 0;
    int32_t flags = 0;  // ImWindowFlag bits
};

class ImWindowList : public RecordList<ImWindow> {
public:
    ImWindow* addImWindow(std::string_view name, int32_t windowId, int32_t cid);
    // Same session, names equal once blanks are removed and case ignored.
    ImWindow* findImWindow(int32_t cid, std::string_view name);
    void removeImWindow(const ImWindow* window) { remove(window); }
};

}  // namespace medium
