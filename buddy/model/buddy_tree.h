// The buddy list's tree: groups holding buddies, buddies holding one server
// entry per account on a medium, entries holding a presence record per
// reporting session. Every group, buddy and entry has a row in the list;
// the view keeps the two in step and tells the chat mediums of entries
// that go.
#pragma once

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host_link.h"
#include "model/presence.h"
#include "rows/list_rows.h"

namespace buddy {

struct BuddyGroup;
struct Buddy;

// Sound files of the skin (owned by the skin document, may be null).
struct EntrySounds {
    const char* online = nullptr;
    const char* offline = nullptr;
    const char* maybe = nullptr;
};

struct ServerEntry {
    Buddy* buddy = nullptr;
    int32_t medium = -1;
    std::string buddyKey;
    std::string displayName;
    int32_t rowId = -1;
    std::vector<PresenceRecord> presence;
    EntrySounds sounds;
};

struct Buddy {
    BuddyGroup* group = nullptr;
    std::string name;
    std::vector<std::unique_ptr<ServerEntry>> entries;
    int32_t rowId = -1;
    int onlineCount = 0;  // entries neither offline nor recently gone
};

struct BuddyGroup {
    std::string name;
    std::vector<std::unique_ptr<Buddy>> buddies;
    int32_t rowId = -1;
    // The first buddy of each name without letter case, so that filling a
    // group of thousands is not a search of the group per buddy.
    std::unordered_map<std::string, Buddy*> buddiesByName;

    void reindexBuddies();
};

// What a row id names: at most one of the three.
struct RowOwner {
    BuddyGroup* group = nullptr;
    Buddy* buddy = nullptr;
    ServerEntry* entry = nullptr;
};

// Yes writes BuddyList.dat before returning; Soon once the thread has served
// what is waiting, and at most twice a second (a chat medium filing
// thousands of entries in a row asks for a few writes, not one per entry).
enum class Save { No, Yes, Soon };

// The options of buddy.ini.
struct BuddyOptions {
    bool useOfflineFolder = false;
    bool showMediumIcons = true;
    bool showTaskbarEntry = true;        // takes effect when the window is made
    int32_t suppressEmptyBuddyEntries = 0;  // kept and written back, no other use
};

class BuddyListView {
public:
    BuddyListView(ListRows& rows, const HostLink& host, const BuddyOptions& options);
    BuddyListView(const BuddyListView&) = delete;
    BuddyListView& operator=(const BuddyListView&) = delete;

    void setSounds(const EntrySounds& sounds) { m_sounds = sounds; }
    // Writes BuddyList.dat; true when written (or, for Save::Soon, asked for).
    void setSaver(std::function<bool(Save)> saver) { m_saver = std::move(saver); }
    bool save(Save when = Save::Yes) const { return when != Save::No && m_saver && m_saver(when); }

    const std::vector<std::unique_ptr<BuddyGroup>>& groups() const { return m_groups; }

    // Names compare without letter case; a group or buddy not found is
    // appended with its row. Texts are kept as stored names (entry_text.h).
    BuddyGroup& findOrAddGroup(std::string_view name, Save save);
    Buddy& findOrAddBuddy(BuddyGroup& group, std::string_view name, Save save);
    // Always a new entry, even when an equal one exists.
    ServerEntry& addServerEntry(Buddy& buddy, int32_t medium, std::string_view key, std::string_view displayName,
                                Save save);
    // A chat medium's new entry: group, buddy and entry found or made, each
    // creation saved soon. Null (nothing added) for an entry without a key.
    ServerEntry* addServerEntryPath(const char* group, const char* buddy, const char* key, int32_t medium,
                                    const char* displayName);

    // Each removal tells the chat mediums of every entry first, last entry
    // first. The callers save afterwards.
    void removeServerEntry(Buddy& buddy, std::size_t index);
    void removeBuddy(BuddyGroup& group, std::size_t index);
    void removeGroup(std::size_t index);

    // The first entry in tree order whose key equals without letter case
    // (blanks count) and whose medium is the same.
    ServerEntry* findServerEntry(std::string_view key, int32_t medium) const;
    RowOwner findRowOwner(int32_t rowId) const;

    void setGroupName(BuddyGroup& group, std::string_view name);
    void setBuddyName(Buddy& buddy, std::string_view name);
    // A new key and display name from a chat medium; a null one stays as it was.
    void rekeyEntry(ServerEntry& entry, const char* newKey, const char* displayName);

    // Every entry to every chat medium, in tree order.
    void announceEntriesToMediums();
    void recountOnlineEntries(Buddy& buddy);
    static int countGroupEntries(const BuddyGroup& group);
    static std::string buddyRowText(const Buddy& buddy);

    // Entry rows.
    void refreshEntryRow(const ServerEntry& entry);
    void refreshEntryMediumIcon(const ServerEntry& entry);
    // The list's answer to the move.
    int32_t reparentEntryRow(const ServerEntry& entry);

    // The "Offline Buddies" folder, -1 when there is none.
    int32_t folderRow() const { return m_folderRow; }
    void setOfflineFolder(bool on);
    // After the options changed.
    void toggleOfflineFolder();
    void toggleMediumIcons();

    void forEachEntry(const std::function<void(ServerEntry&)>& visit) const;

private:
    int32_t entryParentRow(const ServerEntry& entry) const;
    void indexEntry(ServerEntry& entry);
    void unindexEntry(const ServerEntry& entry);
    void deleteEntry(Buddy& buddy, ServerEntry* entry);

    ListRows& m_rows;
    const HostLink& m_host;
    const BuddyOptions& m_options;
    EntrySounds m_sounds;
    std::function<bool(Save)> m_saver;
    std::vector<std::unique_ptr<BuddyGroup>> m_groups;
    int32_t m_folderRow = -1;
    // Entries by key without letter case, for presence events at the rate
    // the network sends them.
    std::unordered_map<std::string, std::vector<ServerEntry*>> m_entriesByKey;
};

}  // namespace buddy
