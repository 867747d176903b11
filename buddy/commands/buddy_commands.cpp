// Row, button and menu commands.
#include "commands/buddy_commands.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/set_variable_dialog.h"
#include "buddy_resource_ids.h"
#include "route_connect.h"
#include "window/buddy_window.h"
#include "wizard/buddy_wizard.h"

namespace buddy {
namespace {

// Row activation: what a double click asks of the entry's medium.
constexpr int32_t kOpenCommand = 4028;
// Menu ids from 4000 to 5000, both ends included, are passed to the entry's medium unchanged. A
// menu id of 4028 therefore does the same as a double click.
constexpr uint32_t kFirstMediumCommand = 4000;
constexpr uint32_t kLastMediumCommand = 5000;

// Only counts above 1 take the plural, so 2 gives "Entries" while both 1 and 0 give "Entry".
std::string plural(int count, const char* many, const char* one)
{
    return count > 1 ? many : one;
}

// Finds an item by address among the owning pointers, because the view's remove calls take a
// position. An item that is not in the list gives list.size(), so callers pass a pointer they have
// just looked up.
template <typename T>
std::size_t indexOf(const std::vector<std::unique_ptr<T>>& list, const T* item)
{
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& held) { return held.get() == item; });
    return static_cast<std::size_t>(found - list.begin());
}

}  // namespace

// Tests group, then buddy, then entry, and words the question for the first one set. A group
// "Friends" with 2 buddies and 3 entries gives "Are you sure you want to remove Group (Friends)
// and its (2) Buddies (3 Server Entries)?". The counts are left out when nothing would go along
// with the row. The empty string at the end tells remove() that there is nothing to delete.
std::string removeQuestion(const RowOwner& owner)
{
    if (owner.group) {
        const int buddies = static_cast<int>(owner.group->buddies.size());
        const std::string text = "Are you sure you want to remove Group (" + owner.group->name + ")";
        if (buddies == 0)
            return text + "?";
        const int entries = BuddyListView::countGroupEntries(*owner.group);
        return text + " and its (" + std::to_string(buddies) + ") " + plural(buddies, "Buddies", "Buddy") + " (" +
               std::to_string(entries) + " Server " + plural(entries, "Entries", "Entry") + ")?";
    }
    if (owner.buddy) {
        const int entries = static_cast<int>(owner.buddy->entries.size());
        const std::string text = "Are you sure you want to remove Buddy (" + owner.buddy->name + ")";
        if (entries == 0)
            return text + "?";
        return text + " and its (" + std::to_string(entries) + ") Server " + plural(entries, "Entries", "Entry") +
               "?";
    }
    if (owner.entry)
        return "Are you sure you want to remove Server Entry (" + owner.entry->displayName + ")?";
    return std::string();
}

// A null row gives an owner that names nothing, so callers can test its members without checking
// the row first.
RowOwner BuddyCommands::ownerOf(const ListItem* row) const
{
    return row ? m_window.view().findRowOwner(row->id) : RowOwner{};
}

// The value carries the row and, for a menu command, extra carries the id. A double click does
// something only where the row resolves to a server entry; on a group or buddy it is ignored here.
void BuddyCommands::listEvent(int32_t event, INT_PTR value, INT_PTR extra)
{
    const auto* row = reinterpret_cast<const ListItem*>(value);
    if (event == LIST_EVENT_DOUBLE_CLICK) {
        if (const ServerEntry* entry = ownerOf(row).entry)
            mediumCommand(*entry, kOpenCommand);
    } else if (event == LIST_EVENT_MENU_COMMAND) {
        // Only the low 16 bits are the command id: 0x10FBC becomes 0x0FBC, which is 4028.
        menuCommand(static_cast<uint32_t>(extra) & 0xFFFF, row);
    }
}

// Sends one command about one entry to the mediums. The record and the key it points to are
// locals, so both are valid only until toMediums returns.
void BuddyCommands::mediumCommand(const ServerEntry& entry, int32_t command)
{
    // The key is a copy: a medium may re-key the entry, or let other events
    // in through a dialog, while it holds the record.
    const std::string key = entry.buddyKey;
    MediumCommandRecord record{};
    record.cid = -1;
    record.medium = entry.medium;
    record.buddyKey = key.c_str();
    record.window = -1;
    record.command = command;
    record.buddyWindow = m_window.window();
    m_window.host().toMediums(CONNECT_MEDIUM_COMMAND, &record);
}

// Takes the medium range first, then the list's own ids, and last the two rename ids, which also
// depend on the kind of row.
void BuddyCommands::menuCommand(uint32_t id, const ListItem* row)
{
    BuddyOptions& options = m_window.buddyOptions();
    if (id >= kFirstMediumCommand && id <= kLastMediumCommand) {
        // Without an entry under the row there is no medium to address, and the command is
        // dropped.
        if (const ServerEntry* entry = ownerOf(row).entry)
            mediumCommand(*entry, static_cast<int32_t>(id));
        return;
    }
    switch (id) {
    case ID_USE_OFFLINE_FOLDER:
        // The option is flipped before the menu checks and the view are updated.
        // PrefsPages::applyPage changes the same option in the same order, so menu and page stay
        // in step.
        options.useOfflineFolder = !options.useOfflineFolder;
        m_window.updateListMenuChecks();
        m_window.view().toggleOfflineFolder();
        break;
    case ID_OPEN_PREFERENCES: {
        PrefsRequest request{};
        // Bounded by the size of the field, so the name is cut rather than written past it, and is
        // NUL-terminated either way.
        std::snprintf(request.component, sizeof request.component, "%s", "Buddy List");
        request.a = 2;
        request.b = 0;
        m_window.host().route("tessivar", TESSIVAR_OPEN_PREFERENCES, 0, &request);
        break;
    }
    case ID_ADD_ENTRY:
        add();
        break;
    case ID_REMOVE_SELECTED:
        remove();
        break;
    case ID_TOGGLE_ALWAYS_ON_TOP:
        // The last argument is the wanted state, the opposite of the present one: 0 while the
        // window is on top, 1 while it is not.
        SendMessage(m_window.host().window(), WM_SET_ALWAYS_ON_TOP, 0, m_window.alwaysOnTop() ? 0 : 1);
        break;
    case ID_SHOW_MEDIUM_ICONS:
        options.showMediumIcons = !options.showMediumIcons;
        m_window.updateListMenuChecks();
        m_window.view().toggleMediumIcons();
        break;
    default: {
        const RowOwner owner = ownerOf(row);
        // The id must match the kind of row: editing a group name needs a group and editing a
        // buddy name needs a buddy. Other combinations and unknown ids do nothing, and this is
        // what lets rename() assume one of the two is set.
        if ((id == ID_EDIT_GROUP_NAME && owner.group) || (id == ID_EDIT_BUDDY_NAME && owner.buddy))
            rename(owner);
        break;
    }
    }
}

// Needs an owner with a group or a buddy, since without a group the buddy is dereferenced
// unchecked. The name and the row id are copied before the dialog opens; afterwards only the id is
// used, to find the group or buddy again, because the old pointers may no longer hold.
void BuddyCommands::rename(const RowOwner& owner)
{
    const bool group = owner.group != nullptr;
    const std::string current = group ? owner.group->name : owner.buddy->name;
    const int32_t row = group ? owner.group->rowId : owner.buddy->rowId;
    auto text = askForText(m_window.module(), m_window.window(), group ? "Edit Group" : "Edit Buddy",
                           group ? "Group" : "Buddy", current);
    // The dialog let other events in: the row may have gone meanwhile.
    const RowOwner still = m_window.view().findRowOwner(row);
    // Cancel gives no text. A row that has gone, or no longer names the same kind of thing, also
    // ends the rename with nothing changed or saved.
    if (!text || (group ? !still.group : !still.buddy))
        return;
    if (group)
        m_window.view().setGroupName(*still.group, *text);
    else
        m_window.view().setBuddyName(*still.buddy, *text);
    // Every finished change to the tree ends with this pair: the list is saved, then the wizard is
    // told. remove() closes the same way.
    m_window.saveBuddyList();
    m_window.wizard().treeChanged();
}

void BuddyCommands::add()
{
    m_window.wizard().show(true, m_window.rows().selectedRow());
}

// Works on the selected row by id and looks it up twice, once to word the question and once after
// the answer. Nothing is removed or saved unless the user answers Yes and the row still names
// something.
void BuddyCommands::remove()
{
    const int32_t selected = m_window.rows().selectedRow();
    // A negative id means that no row is selected.
    if (selected < 0) {
        MessageBox(m_window.window(), "Please select something first.", "Nothing selected", MB_OK);
        return;
    }
    const std::string question = removeQuestion(m_window.view().findRowOwner(selected));
    if (question.empty())
        return;  // the "Offline Buddies" folder: nothing of the list's own
    if (MessageBox(m_window.window(), question.c_str(), "Confirm deletion.", MB_YESNO) != IDYES)
        return;
    // Looked up again after the question, which let other events in.
    BuddyListView& view = m_window.view();
    const RowOwner owner = view.findRowOwner(selected);
    // The position is worked out from the second lookup, directly before the removal, so changes
    // made while the question was open cannot shift it.
    if (owner.group)
        view.removeGroup(indexOf(view.groups(), owner.group));
    else if (owner.buddy)
        view.removeBuddy(*owner.buddy->group, indexOf(owner.buddy->group->buddies, owner.buddy));
    else if (owner.entry)
        view.removeServerEntry(*owner.entry->buddy, indexOf(owner.entry->buddy->entries, owner.entry));
    else
        return;
    m_window.saveBuddyList();
    m_window.wizard().treeChanged();
}

// Groups and buddies only get a message; for an entry the question goes on to the mediums as a
// press of the "info" button. Unlike remove(), it stays silent when nothing is selected.
void BuddyCommands::info()
{
    const int32_t selected = m_window.rows().selectedRow();
    if (selected < 0)
        return;
    const RowOwner owner = m_window.view().findRowOwner(selected);
    if (owner.group) {
        MessageBox(m_window.window(), "No info available on groups.", "Info", MB_OK);
    } else if (owner.buddy) {
        MessageBox(m_window.window(), "No info available on buddy entries.", "Info", MB_OK);
    } else if (owner.entry) {
        // Copied for the same reason as in mediumCommand: the entry may be re-keyed while a medium
        // still reads the record.
        const std::string key = owner.entry->buddyKey;
        ListButtonRecord record{-1, owner.entry->medium, "button_down", "info", key.c_str()};
        m_window.host().toMediums(CONNECT_LIST_BUTTON, &record);
    }
}

}  // namespace buddy
