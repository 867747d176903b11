// Copying one popup menu into another.
#include "menu_merge.h"

#include <algorithm>

// Copies the source's entries from last to first into one fixed position, which leaves them in
// their original order. Submenus are rebuilt by recursion in new popups, so the two menus share
// none. A failed insertion or popup creation ends the merge and returns the result so far.
uint32_t mergeMenu(MenuAccess& menus, HMENU destination, HMENU source, int position, uint32_t firstId,
                   uint32_t lastId, uint32_t flags)
{
    uint32_t result = firstId;
    if (!destination || !source)
        return result;
    int count = menus.itemCount(destination);
    if (position < 0 || position >= count)
        position = count;
    MenuEntry entry;
    // The end of the menu counts as a separator, so a trailing one in the source is not copied.
    bool previousSeparator = position == count || (menus.readItem(destination, position, entry) && entry.separator);
    if ((flags & MERGE_SEPARATOR) && !previousSeparator) {
        MenuEntry separator;
        separator.separator = true;
        if (menus.insertItem(destination, position, separator))
            previousSeparator = true;
    }
    for (int i = menus.itemCount(source) - 1; i >= 0; --i) {
        if (!menus.readItem(source, i, entry))
            continue;
        if (entry.separator) {
            if (previousSeparator)
                continue;
        } else if (entry.subMenu) {
            if (flags & MERGE_SUBMENU_IDS) {
                entry.id += firstId;
                if (entry.id > lastId)
                    continue;
            } else {
                // Without the flag a submenu's id carries no meaning and must not affect the
                // result.
                entry.id = 0;
            }
            HMENU copy = menus.createPopup();
            if (!copy)
                return result;
            // The separator flag is dropped because a new popup has nothing to be separated from.
            result = std::max(result, mergeMenu(menus, copy, entry.subMenu, 0, firstId, lastId, flags & MERGE_SUBMENU_IDS));
            entry.subMenu = copy;
        } else {
            entry.id += firstId;
            if (entry.id > lastId)
                continue;
        }
        if (!menus.insertItem(destination, position, entry))
            return result;
        if (!entry.separator && (!entry.subMenu || (flags & MERGE_SUBMENU_IDS)))
            result = std::max(result, entry.id + 1);
        previousSeparator = entry.separator;
    }
    // Tidy the join between what precedes the block and the block itself.
    MenuEntry first;
    bool blockStartsWithSeparator = menus.readItem(destination, position, first) && first.separator;
    MenuEntry before;
    // After an ordinary item the block gets a separator if asked; at the top or after a separator,
    // its own leading one is removed.
    if (position > 0 && menus.readItem(destination, position - 1, before) && !before.separator) {
        if ((flags & MERGE_SEPARATOR) && !blockStartsWithSeparator) {
            MenuEntry separator;
            separator.separator = true;
            menus.insertItem(destination, position, separator);
        }
    } else if (blockStartsWithSeparator) {
        menus.deleteItem(destination, position);
    }
    return result;
}
