// ListWindow: creation, the item commands and the row bookkeeping.
#include "list_window.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

// Only stores the record and the id counter. The list needs its port before its other work, so
// attach must come before items are added or changed.
ListWindow::ListWindow(const ListCreateRecord& record, int32_t listId, int32_t* nextId)
    : m_options(record), m_listId(listId), m_nextId(nextId)
{
}

ListWindow::~ListWindow()
{
    if (m_port) {
        m_port->stopScrollTimer();
        // m_scrollMenu is set only where attach found menus(), so menus() is not checked again
        // here.
        if (m_scrollMenu)
            m_port->menus()->destroyMenu(m_scrollMenu);
    }
    for (ListRow* row : m_rows)
        delete row;
}

void ListWindow::attach(std::unique_ptr<ListWindowPort> port)
{
    m_port = std::move(port);
    // The port is stored first because moveTo and the reports below use it. The window is shown
    // last, when it already has its place.
    if (m_port->menus())
        m_scrollMenu = m_port->loadScrollMenu();
    moveTo(m_options.rect);
    if (m_options.visible)
        m_port->show(true);
}

void ListWindow::report(int32_t event, intptr_t value, intptr_t extra)
{
    if (m_options.callback)
        m_options.callback(m_port->handle(), m_listId, event, value, extra);
}

ListRow* ListWindow::findRow(int32_t id) const
{
    auto found = m_rowsById.find(id);
    return found == m_rowsById.end() ? nullptr : found->second;
}

std::vector<ListRow*>& ListWindow::levelOf(ListRow* row)
{
    // Returns the vector that holds the row, not a copy, so that callers can erase from it.
    return row->parent ? row->parent->children : m_rows;
}

int ListWindow::textHeight(const ListRow& row)
{
    return m_port->measureTextHeight(row.item->text ? row.item->text : "");
}

void ListWindow::remeasureFrom(ListRow* row)
{
    int before = row->totalHeight;
    row->measure(textHeight(*row));
    // Only the difference is passed up: a row of 20 that expands to show two children of 20 goes
    // from 20 to 60, and those above it grow by 40.
    if (row->parent)
        growTotals(row->parent, row->totalHeight - before);
    else
        m_contentHeight += row->totalHeight - before;
}

// A child's total changed by delta: the rows above it that show their
// children, and the content while all of them do, change with it. This keeps
// a group of many rows from summing them all again on every change.
void ListWindow::growTotals(ListRow* row, int delta)
{
    for (ListRow* at = row; at; at = at->parent) {
        // A collapsed row's total leaves its children out, so neither it nor anything above it
        // changes. The child's new total is picked up when the row is expanded and measured again.
        if (!at->item->expanded)
            return;
        at->totalHeight += delta;
    }
    m_contentHeight += delta;
}

void ListWindow::measureSubtree(ListRow* row)
{
    // Children come first, as ListRow::measure adds up their stored totals.
    for (ListRow* child : row->children)
        measureSubtree(child);
    row->measure(textHeight(*row));
}

void ListWindow::recomputeContentHeight()
{
    m_contentHeight = 0;
    for (const ListRow* row : m_rows)
        m_contentHeight += row->totalHeight;
}

ScrollContent ListWindow::content() const
{
    // Holds a reference to m_rows but copies of the two heights, so it is made afresh for each use
    // and not kept across changes to the rows.
    return ScrollContent{m_rows, m_contentHeight, m_port->clientHeight()};
}

void ListWindow::contentChanged()
{
    refreshToolRects();
    // The value sent is how far the list can scroll, not the full height: content of 500 in a view
    // of 200 reports 300, and content that fits reports 0.
    report(LIST_EVENT_CONTENT_HEIGHT, std::max(m_contentHeight - m_port->clientHeight(), 0));
}

void ListWindow::reportIfScrolled(bool changed)
{
    if (changed)
        report(LIST_EVENT_SCROLLED, m_scroll.position);
}

void ListWindow::correct()
{
    // Changes m_scroll in place; the client hears of it only when the position itself moved, not
    // when just the first visible row did.
    reportIfScrolled(correctScroll(m_scroll, content()));
}

void ListWindow::repaint()
{
    m_port->repaint();
}

void ListWindow::moveTo(const RECT& rect)
{
    m_options.rect = rect;
    // The shortened texts were cut for the old width.
    for (ListRow* row : m_rows)
        row->invalidateTexts();
    // The port moves first, since contentChanged and correct both work with its client height.
    m_port->move(rect);
    contentChanged();
    correct();
    // correct may have scrolled the rows after contentChanged placed the tooltip rectangles, so
    // they are placed once more.
    refreshToolRects();
    repaint();
}

// Whether a new row shows in the view: its top is the top of its top-level
// row, counted from the first visible row, plus the rows above it within that
// row's subtree. Each walk stops at the view's bottom, so an add costs the
// rows in view (and those scrolled past), not the rows of its level.
bool ListWindow::addIsVisible(const ListRow* row) const
{
    std::vector<const ListRow*> path;  // the row, its parent, ..., its top-level row
    for (const ListRow* at = row; at; at = at->parent) {
        // The new row may itself be collapsed; only a collapsed row above it hides it.
        if (at != row && !at->item->expanded)
            return false;
        path.push_back(at);
    }
    const ListRow* top = path.back();
    const size_t first = std::min(static_cast<size_t>(std::max(m_scroll.firstVisible, 0)), m_rows.size());
    const auto firstShown = m_rows.begin() + static_cast<std::ptrdiff_t>(first);
    if (std::find(m_rows.begin(), firstShown, top) != firstShown)
        return true;  // above the view: the rows in view move down by one
    const int height = m_port->clientHeight();
    int y = -m_scroll.hidden;
    for (size_t i = first; i < m_rows.size() && m_rows[i] != top; ++i) {
        if (y >= height)
            return false;
        y += m_rows[i]->totalHeight;
    }
    // Goes down the path from the top-level row. For a path of row, group and top, level 2 adds
    // top's own height and the siblings before group, and level 1 adds the group's height and the
    // siblings before row.
    for (size_t level = path.size() - 1; level > 0; --level) {
        const ListRow* parent = path[level];
        y += parent->ownHeight;
        for (const ListRow* sibling : parent->children) {
            if (y >= height)
                return false;
            if (sibling == path[level - 1])
                break;
            y += sibling->totalHeight;
        }
    }
    // y is now the row's top. A row of 20 at -15 still shows 5 pixels, while one at -20 shows
    // none.
    return y < height && y + row->ownHeight > 0;
}

int ListWindow::addItem(const ListItem& item)
{
    // An id other than -1 names an existing row: nothing is added, and the answer is that id, or
    // -2 when the list does not hold it.
    if (item.id != -1)
        return findRow(item.id) ? item.id : -2;
    ListRow* parent = nullptr;
    if (item.parentId != -1) {
        parent = findRow(item.parentId);
        if (!parent)
            return -1;
    }
    std::vector<ListRow*>& level = parent ? parent->children : m_rows;
    size_t place = level.size();
    // Position -2 puts the row first and -1 puts it last, or in text order on a sorted level; 0
    // and above is the id of the sibling to follow. Every refusal below returns before anything is
    // allocated or an id is used up.
    if (item.position == -2) {
        place = 0;
    } else if (item.position < 0) {
        bool sorted = item.isGroup ? m_options.sortGroups : m_options.sortItems;
        if (sorted) {
            // After every row whose text is not greater: a sorted level keeps
            // equal texts in the order they came.
            auto greater = std::partition_point(level.begin(), level.end(), [&item](const ListRow* row) {
                // The binary search relies on the level already being in this order. Adding "bob"
                // to "Ann", "Bob", "Carl" gives place 2, after the equal "Bob".
                return compareRowText(row->item->text, item.text) <= 0;
            });
            place = greater - level.begin();
        } else if (item.position != -1) {
            return -1;
        }
    } else {
        auto after = std::find_if(level.begin(), level.end(),
                                  [&item](const ListRow* row) { return row->item->id == item.position; });
        // The sibling must be on the same level; the code tells a missing one under a parent (-2)
        // from one at the top (-3).
        if (after == level.end())
            return parent ? -2 : -3;
        place = after - level.begin() + 1;
    }

    ListItem* copy = copyListItem(item);
    copy->id = (*m_nextId)++;
    ListRow* row = new ListRow(copy);
    row->parent = parent;
    // A new row has no children yet, so its total equals its own height, and this is the amount
    // the rows above grow by.
    row->measure(textHeight(*row));
    level.insert(level.begin() + place, row);
    m_rowsById[copy->id] = row;
    if (parent)
        growTotals(parent, row->totalHeight);
    else
        m_contentHeight += row->totalHeight;
    // Sent once the row is in its level, in the id index and in the totals, so the client's
    // callback meets a complete list. The pointer is to the list's own copy, not to the item
    // passed in.
    report(LIST_EVENT_ITEM_ADDED, reinterpret_cast<intptr_t>(copy));
    // A failed tooltip is only reported; the row stays and its id is still returned.
    if (!m_port->addTool(copy->id))
        m_port->reportToolError();
    contentChanged();
    if (addIsVisible(row))
        repaint();
    return copy->id;
}

int ListWindow::changeIconState(ListRow* row, int32_t slotIndex, IconSlot* storedSlots, int32_t storedCount,
                                const IconSlot* commandSlots)
{
    if (slotIndex < 0 || slotIndex >= storedCount || !commandSlots)
        return -1;
    // The command's array is read at the same index as the stored one, so it must hold at least
    // slotIndex + 1 slots, not just the changed one.
    int32_t state = commandSlots[slotIndex].state;
    // -1 hides the slot. For a slot of 3 images the states -1 to 3 pass, and slotImageIndex limits
    // the image shown to the last one.
    if (state > storedSlots[slotIndex].imageCount || state < -1)
        return -2;
    storedSlots[slotIndex].state = state;
    row->displayTextValid = false;
    repaintIfShown(row);
    return 0;
}

int ListWindow::changeStructure(ListRow* row, const ListItem& command)
{
    ListItem* stored = row->item;
    if (command.position == kListIconStateChange) {
        if (command.structureMask & kListStructureRightIconState) {
            // In this kind of command the icon count fields carry the index of the slot to change,
            // not a number of slots. A refused right slot ends the command before the left slot or
            // the parent is looked at.
            int result = changeIconState(row, command.rightIconCount, stored->rightIcons, stored->rightIconCount,
                                         command.rightIcons);
            if (result)
                return result;
        }
        if (command.structureMask & kListStructureLeftIconState) {
            int result = changeIconState(row, command.leftIconCount, stored->leftIcons, stored->leftIconCount,
                                         command.leftIcons);
            if (result)
                return result;
        }
    }
    if (command.structureMask & kListStructureParent) {
        // Only between two existing parent rows, and never into the row's own subtree.
        ListRow* oldParent = row->parent;
        ListRow* newParent = command.parentId == -1 ? nullptr : findRow(command.parentId);
        if (!oldParent || !newParent)
            return -3;
        // Climbs from the new parent to the top. Meeting the row on the way, or as the new parent
        // itself, would cut the subtree off into a ring that no walk from m_rows reaches.
        for (ListRow* at = newParent; at; at = at->parent)
            if (at == row)
                return -3;
        auto& siblings = oldParent->children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), row));
        // The old chain of parents shrinks before the new one grows, so a parent found in both
        // ends with the right total. The row's own total stays as it is, because its subtree moves
        // with it.
        growTotals(oldParent, -row->totalHeight);
        stored->parentId = command.parentId;
        row->parent = newParent;
        newParent->children.push_back(row);
        growTotals(newParent, row->totalHeight);
        contentChanged();
        repaint();
    }
    return 0;
}

int ListWindow::changeItem(const ListItem& command)
{
    ListRow* row = findRow(command.id);
    if (!row)
        return 0;
    ListItem* stored = row->item;
    if (command.structureMask) {
        int result = changeStructure(row, command);
        // A refused icon change (-1 or -2) is passed on for a top-level row but answered with 0
        // for a row under a parent; a refused move (-3) is always passed on. In each case the
        // field changes below are skipped.
        if (result)
            return row->parent && result != -3 ? 0 : result;
    }
    if (!command.fieldMask)
        return 0;
    if (command.fieldMask & kListFieldText) {
        free(stored->text);
        // strdup matches the free in freeListItem; the list keeps its own text and not the
        // command's pointer.
        stored->text = command.text ? strdup(command.text) : nullptr;
        row->displayTextValid = false;
    }
    if (command.fieldMask & kListFieldItemMenu)
        stored->itemMenu = command.itemMenu;
    if (command.fieldMask & kListFieldTextColor)
        stored->textColor = command.textColor;
    if (command.fieldMask & kListFieldHoverTextColor)
        stored->hoverTextColor = command.hoverTextColor;
    if (command.fieldMask & kListFieldSelectedTextColor)
        stored->selectedTextColor = command.selectedTextColor;
    // The negations compare truth values, so a stored 1 and a command's -1 both count as expanded
    // and cause no work.
    bool expandChanged = (command.fieldMask & kListFieldExpanded) && !command.expanded != !stored->expanded;
    if (expandChanged) {
        // Must be set before remeasureFrom, as measuring reads it to decide whether the children
        // count.
        stored->expanded = command.expanded;
        remeasureFrom(row);
        contentChanged();
    }
    // Expanding shifts the rows below, so the window is repainted whatever the row's place. A
    // changed item menu alone draws nothing new.
    if (expandChanged)
        repaint();
    else if (command.fieldMask & (kListFieldText | kListFieldTextColor | kListFieldHoverTextColor |
                                  kListFieldSelectedTextColor))
        repaintIfShown(row);
    return 0;
}

bool ListWindow::isShown(const ListRow* wanted) const
{
    const int height = m_port->clientHeight();
    int top = -m_scroll.hidden;
    std::optional<bool> shown;
    // The shown rows from the first visible one, a row before its
    // children, until the wanted one or the window's bottom.
    std::function<void(const ListRow*)> walk = [&](const ListRow* row) {
        if (row == wanted) {
            // Reaching the wanted row settles the answer and ends the walk: it is shown if its
            // bottom lies below the view's top edge. Of a row at -30 with height 20 nothing is
            // left to see.
            shown = top + row->ownHeight > 0;
            return;
        }
        top += row->ownHeight;
        if (!row->item->expanded)
            return;
        for (const ListRow* child : row->children) {
            if (shown || top >= height)
                return;
            walk(child);
        }
    };
    for (size_t i = static_cast<size_t>(std::max(m_scroll.firstVisible, 0)); i < m_rows.size(); ++i) {
        if (shown || top >= height)
            break;
        walk(m_rows[i]);
    }
    // Still empty when the row was not reached: it lies above the first visible row, beyond the
    // bottom or under a collapsed row.
    return shown.value_or(false);
}

void ListWindow::repaintIfShown(const ListRow* row)
{
    // A change to a row out of sight changes no pixel: at 5,000 rows and a
    // network's pace of presence changes, most changes are such.
    if (isShown(row))
        repaint();
}

// Drops every trace of a row and its subtree before it is deleted.
void ListWindow::forget(ListRow* row, int topIndex)
{
    // Needs the rows still alive, since it reads their ids. The ids leave the index so that
    // findRow cannot return a deleted row.
    row->forEach([this](ListRow& gone) {
        int32_t id = gone.item->id;
        m_rowsById.erase(id);
        m_port->removeTool(id);
        if (id == m_hoverId)
            m_hoverId = -1;
        if (id == m_menuItemId)
            m_menuItemId = -1;
    });
    if (topIndex >= 0) {
        // topIndex is the place before the removal: with row 5 pressed, removing row 2 makes it
        // row 4. Rows under a parent pass -1 and leave m_pressRow alone.
        if (topIndex == m_pressRow)
            m_pressRow = -1;
        else if (topIndex < m_pressRow)
            --m_pressRow;
    }
}

int ListWindow::removeItem(int32_t id)
{
    ListRow* row = findRow(id);
    if (!row)
        return 0;
    std::vector<ListRow*>& level = levelOf(row);
    auto at = std::find(level.begin(), level.end(), row);
    int topIndex = row->parent ? -1 : static_cast<int>(at - level.begin());
    // forget does not touch the level, so the iterator found above is still valid for the erase.
    forget(row, topIndex);
    level.erase(at);
    // Reads the parent and the total of the detached row, so it has to come before the delete,
    // which frees the whole subtree.
    if (row->parent)
        growTotals(row->parent, -row->totalHeight);
    else
        m_contentHeight -= row->totalHeight;
    delete row;
    contentChanged();
    // The content is shorter now, so the old position may lie past its end.
    correct();
    repaint();
    return 1;
}

int ListWindow::setOptions(const ListCreateRecord& record)
{
    // Only the parts named in optionMask are taken from the record; its other fields are ignored.
    if (record.optionMask & LIST_OPTION_MOVE)
        moveTo(record.rect);
    if (record.optionMask & LIST_OPTION_VISIBLE) {
        m_options.visible = record.visible;
        m_port->show(record.visible != 0);
    }
    if (record.optionMask & LIST_OPTION_OWNER_MENU)
        m_options.ownerMenu = record.ownerMenu;
    return 0;
}

int ListWindow::selectedId()
{
    for (ListRow* top : m_rows) {
        ListRow* found = nullptr;
        top->forEach([&found](ListRow& row) {
            // forEach cannot be stopped early, so the check for found keeps the first selected row
            // in display order. Rows under collapsed parents are searched too.
            if (!found && row.selected())
                found = &row;
        });
        if (found)
            return found->item->id;
    }
    return -2;
}
