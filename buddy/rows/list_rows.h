// The buddy list's rows in its tree-list control: the items it adds for
// groups, buddies, server entries and the "Offline Buddies" folder, and the
// changes it sends, all as list commands through the host.
#pragma once

#include <stdint.h>

#include <array>
#include <map>
#include <string>

#include "host_link.h"
#include "model/presence.h"
#include "route_list.h"

namespace skin {
class SkinDocument;
}

namespace buddy {

// One icon slot's pictures: three per state (normal, hover, select).
template <std::size_t N>
struct SlotImages {
    std::array<HBITMAP, N> images{};
    std::array<RECT, N> rects{};
};

class ListRows {
public:
    explicit ListRows(const HostLink& host) : m_host(host) {}

    // Takes the state and medium icons of the skin's "icons" control and the
    // idle colour of the list's colour control (the skin outlives the rows).
    void setSkin(skin::SkinDocument* document, const char* colourControl);
    int32_t idleColour() const { return m_idleColour; }

    // The menus of group and buddy rows (the buddy list's own, 131 and 129).
    void setRowMenus(HMENU groupRows, HMENU buddyRows)
    {
        m_groupMenu = groupRows;
        m_buddyMenu = buddyRows;
    }

    // Creates the list (list event 0); false when the list component refused.
    bool create(ListCreateRecord& record);
    int32_t listId() const { return m_listId; }

    int32_t addGroup(const std::string& name, int32_t position);
    int32_t addBuddy(int32_t groupRow, const std::string& text);
    int32_t addEntry(int32_t parentRow, const std::string& displayName, int32_t medium, int state,
                     bool mediumIconShown);
    int32_t addFolder();

    void setText(int32_t row, const std::string& text);
    // The list component's answer.
    int32_t setParent(int32_t row, int32_t parentRow);
    // The state icon and the text colour (kListWindowColor for the list's own).
    void setState(int32_t row, int state, int32_t textColour);
    void setMediumIcon(int32_t row, bool shown);
    int32_t setMenu(int32_t row, HMENU menu);
    void remove(int32_t row);

    // The selected row's id, negative when none is selected.
    int32_t selectedRow() const;
    // Window options by mask (ListOption bits).
    void setOptions(ListCreateRecord& record);
    void view(ListViewCommand command, INT_PTR argument) const;

private:
    int32_t add(ListItem& item);
    int32_t change(ListItem& item);
    // The state icon is the one left slot, the medium icon the one right slot.
    enum class IconSide { State, Medium };
    int32_t changeIconState(ListItem& item, IconSide side, int32_t state);
    SlotImages<3>& mediumImages(int32_t medium);

    const HostLink& m_host;
    int32_t m_listId = -1;
    skin::SkinDocument* m_skin = nullptr;
    SlotImages<3 * kPresenceStates> m_stateImages;
    std::map<int32_t, SlotImages<3>> m_mediumImages;
    int32_t m_idleColour = kListWindowColor;
    HMENU m_groupMenu = nullptr;
    HMENU m_buddyMenu = nullptr;
};

}  // namespace buddy
