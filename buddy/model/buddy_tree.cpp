// Finding, adding and removing groups, buddies and entries with their rows.
#include "model/buddy_tree.h"

#include <algorithm>

#include "model/entry_text.h"
#include "route_connect.h"

namespace buddy {
namespace {

// Keeps the tree of groups, buddies and entries in step with the rows of the list: an add makes
// the object and its row, a removal takes both away. The tree owns its objects, while the two name
// indexes hold plain pointers into it, so they have to follow every add, rename and removal.
// Removing an entry first sends it to the chat mediums, whose handlers may change the tree before
// the send returns, so positions are looked up again afterwards. Buddy row texts are built from
// counts and are set once the counts are right.
std::string lowerKey(std::string_view key)
{
    std::string lowered(key);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

// A group or buddy name that came out empty still needs a text of its own.
std::string nameOr(std::string_view text, std::string_view fallback)
{
    std::string name = storedName(text);
    return name.empty() ? storedName(fallback) : name;
}

// The texts of an entry as a record for the chat mediums. The copies live
// until the send returns: a medium may re-key the entry (buddy event 9)
// from inside its handler while the host still hands the record on.
struct EntryTexts {
    explicit EntryTexts(const ServerEntry& entry)
        : group(entry.buddy->group->name), buddy(entry.buddy->name), key(entry.buddyKey),
          displayName(entry.displayName), medium(entry.medium)
    {
    }
    // The record only points into this object's strings, so the EntryTexts must outlive every use
    // of it.
    BuddyEntryRecord record() const
    {
        return BuddyEntryRecord{group.c_str(), buddy.c_str(), key.c_str(), medium, displayName.c_str()};
    }
    std::string group, buddy, key, displayName;
    int32_t medium;
};

// Gives the list's size when the item is not in it, so a caller that cannot be sure must check
// before erasing. Only addresses are compared.
template <typename T>
std::size_t indexOf(const std::vector<std::unique_ptr<T>>& list, const T* item)
{
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& held) { return held.get() == item; });
    return static_cast<std::size_t>(found - list.begin());
}

}  // namespace

BuddyListView::BuddyListView(ListRows& rows, const HostLink& host, const BuddyOptions& options)
    : m_rows(rows), m_host(host), m_options(options)
{
}

BuddyGroup& BuddyListView::findOrAddGroup(std::string_view name, Save save)
{
    // The search uses the stored form of the name, the same form a new group would get. An empty
    // name therefore finds or makes the group "Buddies" instead of adding a nameless one.
    const std::string stored = nameOr(name, "Buddies");
    for (const auto& group : m_groups) {
        if (sameText(group->name, stored))
            return *group;
    }
    // With the folder there, groups stay above it.
    int32_t position = -1;
    // Without a group there is no row to go after, so -2 is passed instead of a row id. This is
    // worked out before the new group joins m_groups, so back() is still the last group that
    // already has a row.
    if (m_folderRow != -1)
        position = m_groups.empty() ? -2 : m_groups.back()->rowId;
    auto group = std::make_unique<BuddyGroup>();
    group->name = stored;
    group->rowId = m_rows.addGroup(group->name, position);
    BuddyGroup& added = *m_groups.emplace_back(std::move(group));
    // The parameter hides the method of the same name, hence "this->".
    this->save(save);
    return added;
}

// emplace leaves an existing key alone, so of two buddies with the same name, which a rename can
// produce, the earlier one is found. The pointers stay good when the vector grows, since the
// buddies themselves do not move.
void BuddyGroup::reindexBuddies()
{
    buddiesByName.clear();
    for (const auto& buddy : buddies)
        buddiesByName.emplace(lowerKey(buddy->name), buddy.get());
}

Buddy& BuddyListView::findOrAddBuddy(BuddyGroup& group, std::string_view name, Save save)
{
    const std::string stored = nameOr(name, "Buddy");
    auto found = group.buddiesByName.find(lowerKey(stored));
    if (found != group.buddiesByName.end())
        return *found->second;
    auto buddy = std::make_unique<Buddy>();
    buddy->group = &group;
    buddy->name = stored;
    // The row text reads the buddy's name and counts, so the name is set first; a new buddy called
    // Ann shows "Ann (0/0)".
    buddy->rowId = m_rows.addBuddy(group.rowId, buddyRowText(*buddy));
    Buddy& added = *group.buddies.emplace_back(std::move(buddy));
    group.buddiesByName.emplace(lowerKey(added.name), &added);
    this->save(save);
    return added;
}

ServerEntry& BuddyListView::addServerEntry(Buddy& buddy, int32_t medium, std::string_view key,
                                           std::string_view displayName, Save save)
{
    auto entry = std::make_unique<ServerEntry>();
    // The owner must be set before entryParentRow below, which takes the buddy's row from it.
    entry->buddy = &buddy;
    entry->medium = medium;
    entry->buddyKey = storedName(key);
    entry->displayName = storedLine(displayName);
    entry->sounds = m_sounds;
    ServerEntry& added = *buddy.entries.emplace_back(std::move(entry));
    indexEntry(added);
    added.rowId = m_rows.addEntry(entryParentRow(added), added.displayName, medium, aggregatePresence(added.presence),
                                  m_options.showMediumIcons);
    this->save(save);
    // The total in the buddy's text has just grown, from "Ann (1/2)" to "Ann (1/3)" for example.
    // The online count is left as it was.
    m_rows.setText(buddy.rowId, buddyRowText(buddy));
    return added;
}

ServerEntry* BuddyListView::addServerEntryPath(const char* group, const char* buddy, const char* key, int32_t medium,
                                               const char* displayName)
{
    // Checked before anything is made, so an entry without a usable key leaves no empty group or
    // buddy behind.
    if (!key || storedName(key).empty())
        return nullptr;
    const char* display = displayName ? displayName : key;
    BuddyGroup& inGroup = findOrAddGroup(group ? group : "", Save::Soon);
    // The buddy's name falls back on the display name, which itself falls back on the key. With
    // only the key "ann1" given, the entry goes to the buddy "ann1" in the group "Buddies". If the
    // display name comes out empty too, findOrAddBuddy uses "Buddy".
    Buddy& forBuddy = findOrAddBuddy(inGroup, nameOr(buddy ? buddy : "", display), Save::Soon);
    return &addServerEntry(forBuddy, medium, key, display, Save::Soon);
}

void BuddyListView::deleteEntry(Buddy& buddy, ServerEntry* entry)
{
    // Searched by address, since the caller's index may be out of date. An entry that is no longer
    // held by this buddy is left alone.
    const std::size_t index = indexOf(buddy.entries, entry);
    if (index == buddy.entries.size())
        return;
    m_rows.remove(entry->rowId);
    // Must come before the erase: the index is searched by the entry's own key, and the erase
    // destroys the entry.
    unindexEntry(*entry);
    buddy.entries.erase(buddy.entries.begin() + static_cast<std::ptrdiff_t>(index));
    recountOnlineEntries(buddy);
    // The recount sets the text only when the online count changed. Removing an offline entry from
    // "Ann (1/3)" leaves that count at 1, yet the text must become "Ann (1/2)".
    m_rows.setText(buddy.rowId, buddyRowText(buddy));
}

void BuddyListView::removeServerEntry(Buddy& buddy, std::size_t index)
{
    if (index >= buddy.entries.size())
        return;
    ServerEntry* entry = buddy.entries[index].get();
    // Must stay alive across the send, because the record points into it. The entry is still in
    // the tree and the index while the mediums hear of its removal.
    EntryTexts texts(*entry);
    BuddyEntryRecord record = texts.record();
    m_host.toMediums(CONNECT_ENTRY_REMOVED, &record);
    // The send may have added entries to this buddy: look the entry up again.
    deleteEntry(buddy, entry);
}

void BuddyListView::removeBuddy(BuddyGroup& group, std::size_t index)
{
    if (index >= group.buddies.size())
        return;
    Buddy* buddy = group.buddies[index].get();
    // Runs until the buddy is empty rather than a fixed number of times, so entries that the
    // mediums add during the sends are removed as well.
    while (!buddy->entries.empty())
        removeServerEntry(*buddy, buddy->entries.size() - 1);
    m_rows.remove(buddy->rowId);
    group.buddies.erase(group.buddies.begin() + static_cast<std::ptrdiff_t>(indexOf(group.buddies, buddy)));
    // The index may still point at the buddy just destroyed. Rebuilding it also lets a later buddy
    // of the same name be found.
    group.reindexBuddies();
}

void BuddyListView::removeGroup(std::size_t index)
{
    if (index >= m_groups.size())
        return;
    BuddyGroup* group = m_groups[index].get();
    // As with a buddy's entries, this goes on until nothing is left, and the group's own position
    // is looked up again before the erase.
    while (!group->buddies.empty())
        removeBuddy(*group, group->buddies.size() - 1);
    m_rows.remove(group->rowId);
    m_groups.erase(m_groups.begin() + static_cast<std::ptrdiff_t>(indexOf(m_groups, group)));
}

void BuddyListView::indexEntry(ServerEntry& entry)
{
    m_entriesByKey[lowerKey(entry.buddyKey)].push_back(&entry);
}

void BuddyListView::unindexEntry(const ServerEntry& entry)
{
    auto found = m_entriesByKey.find(lowerKey(entry.buddyKey));
    if (found == m_entriesByKey.end())
        return;
    // Takes out this one pointer; other entries under the same key stay. A list that becomes empty
    // is dropped, so the map does not keep keys that have gone out of use.
    std::erase(found->second, &entry);
    if (found->second.empty())
        m_entriesByKey.erase(found);
}

ServerEntry* BuddyListView::findServerEntry(std::string_view key, int32_t medium) const
{
    auto found = m_entriesByKey.find(lowerKey(key));
    if (found == m_entriesByKey.end())
        return nullptr;
    ServerEntry* match = nullptr;
    int matches = 0;
    for (ServerEntry* entry : found->second) {
        // The count rises only for entries of the right medium, and the first of them is kept. The
        // usual case of one match then needs no walk through the tree.
        if (entry->medium == medium && matches++ == 0)
            match = entry;
    }
    if (matches <= 1)
        return match;
    // Equal entries: the first in tree order wins.
    ServerEntry* first = nullptr;
    // The index lists entries in the order they were filed or re-keyed, which need not be tree
    // order, so two or more matches are settled by a full walk. The walk cannot stop early; the
    // test of first keeps later matches from replacing it.
    forEachEntry([&](ServerEntry& entry) {
        if (!first && entry.medium == medium && sameText(entry.buddyKey, key))
            first = &entry;
    });
    return first;
}

RowOwner BuddyListView::findRowOwner(int32_t rowId) const
{
    for (const auto& group : m_groups) {
        if (group->rowId == rowId)
            return RowOwner{group.get(), nullptr, nullptr};
        for (const auto& buddy : group->buddies) {
            if (buddy->rowId == rowId)
                return RowOwner{nullptr, buddy.get(), nullptr};
            for (const auto& entry : buddy->entries) {
                if (entry->rowId == rowId)
                    return RowOwner{nullptr, nullptr, entry.get()};
            }
        }
    }
    // All three are null for a row that belongs to no group, buddy or entry, such as the offline
    // folder's.
    return RowOwner{};
}

void BuddyListView::setGroupName(BuddyGroup& group, std::string_view name)
{
    // A name that comes out empty keeps the old one.
    group.name = nameOr(name, group.name);
    m_rows.setText(group.rowId, group.name);
}

void BuddyListView::setBuddyName(Buddy& buddy, std::string_view name)
{
    buddy.name = nameOr(name, buddy.name);
    // The whole index is rebuilt, since the old name must go and may now belong to another buddy
    // of the group.
    buddy.group->reindexBuddies();
    m_rows.setText(buddy.rowId, buddyRowText(buddy));
}

void BuddyListView::rekeyEntry(ServerEntry& entry, const char* newKey, const char* displayName)
{
    if (displayName)
        entry.displayName = storedLine(displayName);
    if (newKey && !storedName(newKey).empty()) {
        // The order matters: unindexEntry searches by the current key, so after the change it
        // would miss the old place and leave a stale pointer there. An empty new key is ignored.
        unindexEntry(entry);
        entry.buddyKey = storedName(newKey);
        indexEntry(entry);
    }
    m_rows.setText(entry.rowId, entry.displayName);
}

void BuddyListView::announceEntriesToMediums()
{
    // By index, and bounds checked at every step: the mediums answer with
    // re-keys and new entries from inside the send.
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        for (std::size_t b = 0; g < m_groups.size() && b < m_groups[g]->buddies.size(); ++b) {
            for (std::size_t e = 0; g < m_groups.size() && b < m_groups[g]->buddies.size() &&
                                    e < m_groups[g]->buddies[b]->entries.size();
                 ++e) {
                // Copied afresh for each send. The loop bounds are read again after it, so entries
                // appended further on are announced in the same pass.
                EntryTexts texts(*m_groups[g]->buddies[b]->entries[e]);
                BuddyEntryRecord record = texts.record();
                m_host.toMediums(CONNECT_ENTRY_ANNOUNCED, &record);
            }
        }
    }
}

void BuddyListView::recountOnlineEntries(Buddy& buddy)
{
    const int count = static_cast<int>(std::count_if(buddy.entries.begin(), buddy.entries.end(), [](const auto& entry) {
        return isOnlineState(aggregatePresence(entry->presence));
    }));
    // Spares the list a text change when the number is the same. A caller that changed the number
    // of entries has to set the text itself.
    if (count == buddy.onlineCount)
        return;
    buddy.onlineCount = count;
    m_rows.setText(buddy.rowId, buddyRowText(buddy));
}

int BuddyListView::countGroupEntries(const BuddyGroup& group)
{
    int count = 0;
    for (const auto& buddy : group.buddies)
        count += static_cast<int>(buddy->entries.size());
    return count;
}

std::string BuddyListView::buddyRowText(const Buddy& buddy)
{
    return buddy.name + " (" + std::to_string(buddy.onlineCount) + "/" + std::to_string(buddy.entries.size()) + ")";
}

int32_t BuddyListView::entryParentRow(const ServerEntry& entry) const
{
    // All three conditions are needed: with the option on but no folder made yet, an offline entry
    // still belongs under its buddy.
    if (m_options.useOfflineFolder && m_folderRow != -1 && aggregatePresence(entry.presence) == kOffline)
        return m_folderRow;
    return entry.buddy->rowId;
}

void BuddyListView::refreshEntryRow(const ServerEntry& entry)
{
    m_rows.setState(entry.rowId, aggregatePresence(entry.presence),
                    hasIdleRecord(entry.presence) ? m_rows.idleColour() : kListWindowColor);
}

void BuddyListView::refreshEntryMediumIcon(const ServerEntry& entry)
{
    m_rows.setMediumIcon(entry.rowId, m_options.showMediumIcons);
}

int32_t BuddyListView::reparentEntryRow(const ServerEntry& entry)
{
    return m_rows.setParent(entry.rowId, entryParentRow(entry));
}

void BuddyListView::setOfflineFolder(bool on)
{
    // Asking for the state it is already in does nothing, so there is at most one folder.
    if (on && m_folderRow == -1) {
        m_folderRow = m_rows.addFolder();
    } else if (!on && m_folderRow != -1) {
        m_rows.remove(m_folderRow);
        m_folderRow = -1;
    }
}

void BuddyListView::toggleOfflineFolder()
{
    auto reparentOffline = [this] {
        forEachEntry([this](ServerEntry& entry) {
            if (aggregatePresence(entry.presence) == kOffline)
                reparentEntryRow(entry);
        });
    };
    if (m_options.useOfflineFolder) {
        // The option must already have its new value here, since entryParentRow reads it. The
        // folder is made first, or the offline entries would be sent back to their buddies' rows.
        setOfflineFolder(true);
        reparentOffline();
    } else {
        // Out of the folder before it goes, or its removal takes them along.
        reparentOffline();
        setOfflineFolder(false);
    }
}

void BuddyListView::toggleMediumIcons()
{
    forEachEntry([this](ServerEntry& entry) { refreshEntryMediumIcon(entry); });
}

// The visitor must not add or remove groups, buddies or entries, as that would invalidate the
// iterators of these loops.
void BuddyListView::forEachEntry(const std::function<void(ServerEntry&)>& visit) const
{
    for (const auto& group : m_groups) {
        for (const auto& buddy : group->buddies) {
            for (const auto& entry : buddy->entries)
                visit(*entry);
        }
    }
}

}  // namespace buddy
