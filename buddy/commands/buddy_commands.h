// What the user does with the buddy list's rows, buttons and menus: row
// activation and medium commands, Add, Remove, Info, Rename, the options
// of menu 121 and the preferences.
#pragma once

#include <stdint.h>

#include <string>

#include "model/buddy_tree.h"
#include "route_list.h"

namespace buddy {

class BuddyListWindow;

// The question Remove asks for what the row names (empty for no row).
std::string removeQuestion(const RowOwner& owner);

class BuddyCommands {
public:
    explicit BuddyCommands(BuddyListWindow& window) : m_window(window) {}

    // The list callback's events other than scrolling.
    void listEvent(int32_t event, INT_PTR value, INT_PTR extra);
    void add();
    void remove();
    void info();

private:
    void menuCommand(uint32_t id, const ListItem* row);
    void mediumCommand(const ServerEntry& entry, int32_t command);
    void rename(const RowOwner& owner);
    RowOwner ownerOf(const ListItem* row) const;

    BuddyListWindow& m_window;
};

}  // namespace buddy
