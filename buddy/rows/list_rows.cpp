// Row items as the list component takes them, and the change commands.
#include "rows/list_rows.h"

#include <string>

#include "geometry/skin_geometry.h"
#include "model/skin_document.h"

namespace buddy {
namespace {

// The position in this array is the picture's index within a slot, so setSkin and mediumImages
// must both fill their slots in this order.
const char* const kIconTypes[3] = {"normal", "hover", "select"};

// Fills the picture of one icon (empty when the skin lacks it).
void loadIcon(skin::SkinDocument& document, const skin::SkinControl* icons, const char* name, int type,
              HBITMAP& image, RECT& rect)
{
    // Cleared before the lookups, so that each early return leaves an empty picture and not one
    // from an earlier skin.
    image = nullptr;
    rect = RECT{};
    const skin::SkinIcon* icon = icons ? icons->findIcon(name, kIconTypes[type]) : nullptr;
    if (!icon || !icon->source)
        return;
    image = skin::bitmapHandleByName(document, *icon->source);
    // The rectangle is set only together with a bitmap; an icon whose bitmap could not be had
    // stays wholly empty.
    if (image)
        rect = RECT{icon->source->left, icon->source->top, icon->source->right, icon->source->bottom};
}

// Every row starts from the same words; the reserved ones are copied by the
// list and never read, but keep the values the rows have always carried
// (the text the 32-bit layout kept at offset 64 has no room here).
ListItem newItem(int32_t isGroup, int32_t parentId, const std::string& text)
{
    ListItem item{};
    item.reserved16[0] = 1;
    item.reserved36[3] = 1;
    item.reserved56[0] = 12;
    item.reserved56[3] = 0x0C170C;
    item.reserved80 = 0x7B8D84;
    item.reserved88[0] = 0xDFF1E8;
    item.position = -1;
    item.parentId = parentId;
    item.id = -1;
    item.isGroup = isGroup;
    item.hoverTextColor = kListWindowColor;
    item.selectedTextColor = kListWindowColor;
    item.textColor = kListWindowColor;
    // The item only points into the caller's string, so that string must stay alive and unchanged
    // until the item has been sent.
    item.text = const_cast<char*>(text.c_str());
    // A new row sets every mask bit, whereas a change names just the fields it carries.
    item.fieldMask = ~uint64_t{0};
    item.structureMask = ~uint64_t{0};
    item.expanded = 1;
    return item;
}

template <std::size_t N>
IconSlot slotOf(SlotImages<N>& images, int32_t state)
{
    // The slot points into the given pictures without copying them, so they must stay in place
    // while the slot is in use. The count is 21 for the state icons and 3 for a medium icon.
    IconSlot slot{};
    slot.imageCount = static_cast<int32_t>(N);
    slot.images = images.images.data();
    slot.sourceRects = images.rects.data();
    slot.state = state;
    return slot;
}

// A change command carries only the id and the fields its mask bits name.
ListItem changeOf(int32_t row)
{
    // Value initialisation leaves both masks at zero, so the caller must set a bit for each field
    // it fills in.
    ListItem item{};
    item.id = row;
    return item;
}

}  // namespace

void ListRows::setSkin(skin::SkinDocument* document, const char* colourControl)
{
    m_skin = document;
    // Pictures of the old skin are dropped before the new one is read; mediumImages loads them
    // again on demand. A null document therefore leaves the rows without pictures and with the
    // list's own text colour.
    m_mediumImages.clear();
    m_stateImages = {};
    m_idleColour = kListWindowColor;
    if (!document)
        return;
    const skin::SkinControl* icons = document->findControl("icons");
    for (int state = 0; state < kPresenceStates; ++state) {
        // Pictures lie three to a state: the select picture of kRecentOnline, state 4, has index 3
        // * 4 + 2 = 14 of 21.
        for (int type = 0; type < 3; ++type)
            loadIcon(*document, icons, presenceIconName(state), type, m_stateImages.images[3 * state + type],
                     m_stateImages.rects[3 * state + type]);
    }
    // A missing control or a control without this colour keeps the kListWindowColor set above.
    const skin::SkinControl* colours = colourControl ? document->findControl(colourControl) : nullptr;
    if (const skin::SkinColor* idle = colours ? colours->findColor("idle-fore") : nullptr)
        m_idleColour = static_cast<int32_t>(idle->value());
}

SlotImages<3>& ListRows::mediumImages(int32_t medium)
{
    auto found = m_mediumImages.find(medium);
    if (found != m_mediumImages.end())
        return found->second;
    // The place is made before loading, so a medium without icons is remembered as empty and not
    // looked up again. References into a std::map survive later insertions, so slots may point
    // here until setSkin clears the map.
    SlotImages<3>& images = m_mediumImages[medium];
    if (m_skin) {
        const skin::SkinControl* icons = m_skin->findControl("icons");
        // The skin names medium icons by their number, so medium 3 looks for the icon "3".
        const std::string name = std::to_string(medium);
        for (int type = 0; type < 3; ++type)
            loadIcon(*m_skin, icons, name.c_str(), type, images.images[type], images.rects[type]);
    }
    return images;
}

bool ListRows::create(ListCreateRecord& record)
{
    // The answer is kept as the list id that the later commands pass along, so this has to run
    // before any row is added.
    m_listId = static_cast<int32_t>(m_host.route("list", LIST_CREATE, 0, &record));
    return m_listId >= 0;
}

int32_t ListRows::add(ListItem& item)
{
    return m_host.list(LIST_ITEMS, m_listId, LIST_ITEM_ADD, reinterpret_cast<INT_PTR>(&item));
}

int32_t ListRows::change(ListItem& item)
{
    return m_host.list(LIST_ITEMS, m_listId, LIST_ITEM_CHANGE, reinterpret_cast<INT_PTR>(&item));
}

int32_t ListRows::addGroup(const std::string& name, int32_t position)
{
    // Groups stand at the top level, with -1 for a parent.
    ListItem item = newItem(1, -1, name);
    item.position = position;
    item.itemMenu = m_groupMenu;
    return add(item);
}

int32_t ListRows::addBuddy(int32_t groupRow, const std::string& text)
{
    // A buddy is a group row as well, placed under its group's row, because it has entry rows
    // below it.
    ListItem item = newItem(1, groupRow, text);
    item.itemMenu = m_buddyMenu;
    return add(item);
}

int32_t ListRows::addEntry(int32_t parentRow, const std::string& displayName, int32_t medium, int state,
                           bool mediumIconShown)
{
    ListItem item = newItem(0, parentRow, displayName);
    // Both slots are locals that the item points to, so the item must be sent before this method
    // returns.
    IconSlot stateSlot = slotOf(m_stateImages, state);
    // The medium icon always gets its slot, even when it is not shown: state -1 hides it, and
    // setMediumIcon can bring it back with 0 without adding the row again.
    IconSlot mediumSlot = slotOf(mediumImages(medium), mediumIconShown ? 0 : -1);
    item.leftIconCount = 1;
    item.leftIcons = &stateSlot;
    item.rightIconCount = 1;
    item.rightIcons = &mediumSlot;
    return add(item);
}

int32_t ListRows::addFolder()
{
    static const std::string kFolder = "Offline Buddies";
    ListItem item = newItem(1, -1, kFolder);
    return add(item);
}

void ListRows::setText(int32_t row, const std::string& text)
{
    ListItem item = changeOf(row);
    item.text = const_cast<char*>(text.c_str());
    // Naming the text alone keeps the zeros in the rest of the item from overwriting the row's
    // other fields.
    item.fieldMask = kListFieldText;
    change(item);
}

int32_t ListRows::setParent(int32_t row, int32_t parentRow)
{
    ListItem item = changeOf(row);
    item.parentId = parentRow;
    item.structureMask = kListStructureParent;
    return change(item);
}

int32_t ListRows::changeIconState(ListItem& item, IconSide side, int32_t state)
{
    IconSlot slot{};
    // Only the state is filled in; the pictures stay null, and the structure mask names the state
    // alone.
    slot.state = state;
    // The position field does not hold a place in the list here but marks the command as an icon
    // state change.
    item.position = kListIconStateChange;
    // The slot to change is the only one on its side.
    if (side == IconSide::State) {
        item.leftIconCount = 0;
        item.leftIcons = &slot;
        item.structureMask = kListStructureLeftIconState;
    } else {
        item.rightIconCount = 0;
        item.rightIcons = &slot;
        item.structureMask = kListStructureRightIconState;
    }
    return change(item);
}

void ListRows::setState(int32_t row, int state, int32_t textColour)
{
    ListItem item = changeOf(row);
    item.textColor = textColour;
    // Colour and icon travel in one command: this mask names the colour, and changeIconState adds
    // the structure bit for the icon.
    item.fieldMask = kListFieldTextColor;
    changeIconState(item, IconSide::State, state);
}

void ListRows::setMediumIcon(int32_t row, bool shown)
{
    ListItem item = changeOf(row);
    // No field bit is set, so the zero text colour and null text of the item are not applied to
    // the row.
    changeIconState(item, IconSide::Medium, shown ? 0 : -1);
}

int32_t ListRows::setMenu(int32_t row, HMENU menu)
{
    ListItem item = changeOf(row);
    item.itemMenu = menu;
    item.fieldMask = kListFieldItemMenu;
    return change(item);
}

void ListRows::remove(int32_t row)
{
    // A removal passes the address of a bare id, not a ListItem as adding and changing do.
    int32_t id = row;
    m_host.list(LIST_ITEMS, m_listId, LIST_ITEM_REMOVE, reinterpret_cast<INT_PTR>(&id));
}

int32_t ListRows::selectedRow() const
{
    return m_host.list(LIST_QUERY, m_listId, LIST_QUERY_SELECTED, 0);
}

void ListRows::setOptions(ListCreateRecord& record)
{
    // Before create has run the id is still -1, and the call does nothing.
    if (m_listId != -1)
        m_host.list(LIST_ITEMS, m_listId, LIST_ITEM_OPTIONS, reinterpret_cast<INT_PTR>(&record));
}

void ListRows::view(ListViewCommand command, INT_PTR argument) const
{
    // Nothing is sent while no list exists, so callers need not check for one.
    if (m_listId != -1)
        m_host.list(LIST_VIEW, m_listId, command, argument);
}

}  // namespace buddy
