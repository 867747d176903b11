// Pointer input of the DCC list, its context menu and the menu commands.
#include <vector>

#include "model/column_table.h"
#include "resource_ids.h"
#include "window/dcc_list_window.h"

namespace peerdeck {
namespace {

// Pointer moves set the hovered row, and clicks and the context menu then act on that row rather
// than on their own coordinates, so a move must be handled before a click. Opening the menu stores
// the hovered row and the record's identity, inserts the entries that fit its status, and takes
// them out again when the menu closes. The chosen command arrives separately and looks the record
// up again by that identity, since the list may have changed meanwhile. Handlers that alter the
// rows rebuild them before repainting.
constexpr char kDeleteQuestion[] =
    "Sorry, we suck.  Its not implemented yet, soon! Are you sure you want to delete this file?  IRC does support "
    "RESUME so that you can continue downloading the file in the future.";

struct ColumnCommand {
    UINT command;
    int columnId;
};
// Drives both the check marks in the columns submenu and the dispatch in onCommand, so a new
// column command needs an entry here to get either.
constexpr ColumnCommand kColumnCommands[] = {
    {ID_COLUMN_BYTES_LEFT, kColumnBytesLeft}, {ID_COLUMN_RECEIVED, kColumnDone},
    {ID_COLUMN_FILE_SIZE, kColumnFileSize},   {ID_COLUMN_TIME_LEFT, kColumnTimeLeft},
    {ID_COLUMN_RATE, kColumnRate},
};

struct RowItem {
    UINT command;
    const char* text;
};

// What a transfer's menu offers for its status, top to bottom.
std::vector<RowItem> transferItems(int status)
{
    // An empty result adds no status entries; the columns submenu is inserted separately by
    // openContextMenu.
    switch (status) {
    case 0:
    case kClosed:
    case 5: return {{ID_DELETE_FILE, "Remove Entry and &Delete File"}, {ID_REMOVE_ENTRY, "&Remove Entry"}};
    case kWaiting: return {{ID_CLOSE_CONNECTION, "&Cancel"}};
    case kComplete: return {{ID_EXECUTE, "&Execute"}, {ID_REMOVE_ENTRY, "&Remove Entry"}};
    case kActive: return {{ID_CLOSE_CONNECTION, "&Close Connection"}};
    case 6:
    case 7:
    case 9: return {{ID_REMOVE_ENTRY, "&Remove Entry"}};
    default: return {};
    }
}

std::vector<RowItem> chatItems(int status)
{
    // This test comes first, so a status past kLastEndState offers nothing; of the rest, all but
    // kActive offer removal only.
    if (status > kLastEndState)
        return {};
    if (status == kActive)
        return {{ID_CLOSE_CONNECTION, "&Close Connection"}};
    return {{ID_REMOVE_ENTRY, "&Remove Entry"}};
}

}  // namespace

LRESULT DccListWindow::onSetCursor(int, int)
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // A nonzero result tells Windows the cursor message was handled, so the arrow isn't replaced
    // by default processing.
    return 1;
}

LRESULT DccListWindow::onMouseMove(int, int rawY)
{
    // Coordinates arrive as unsigned 16-bit halves, so the sign has to be recovered before the
    // test for a position above the list.
    const int y = skin::signedCoordinate(rawY);
    if (y < 0)
        return 0;
    // With rows 16 pixels high, y = 40 gives row 2. Rows out of range leave the previous hover in
    // place.
    const int row = y / m_rowHeight;
    if (row > m_visibleRows || row >= static_cast<int>(m_rows.entries.size()))
        return 0;
    RowPosition hovered;
    // Walks down from the top and stops at the first empty entry, so a pointer below the last
    // filled row yields an empty position.
    for (int entry = 0; entry <= row; ++entry) {
        hovered = m_rows.entries[static_cast<size_t>(entry)];
        if (hovered.empty())
            break;
    }
    // Repainting only when the hovered row changes spares a redraw for each pixel of movement.
    if (hovered == m_hover)
        return 0;
    m_hover = hovered;
    repaint();
    return 0;
}

void DccListWindow::highlightSelection()
{
    // Row positions number items from 1 while the collection counts from 0, hence item - 1.
    // Transfers without a bar are skipped.
    for (int item = 1; item <= node().transfers.items.count(); ++item)
        if (DccTransfer* transfer = node().transfers.items.get(item - 1); transfer->bar)
            transfer->bar->setHighlighted(m_selection == RowPosition{0, kTransfers, item});
}

LRESULT DccListWindow::onLButtonDown(int, int)
{
    const RowPosition previous = m_selection;
    m_selection = m_hover;
    // A second click on a selected record deselects it, but a selected header stays selected.
    // Clicking where nothing is hovered clears the selection.
    if (!m_selection.empty() && m_selection == previous) {
        if (m_selection.isHeader())
            return 0;
        m_selection = RowPosition{};
    }
    highlightSelection();
    repaint();
    return 0;
}

LRESULT DccListWindow::onLButtonDoubleClick(int, int)
{
    // Assigned outright instead of toggled: the first click of the pair may just have deselected
    // this row.
    m_selection = m_hover;
    highlightSelection();
    if (m_selection.isHeader()) {
        m_nodes.get(m_selection.node)->toggleExpanded(m_selection.category);
        rebuild(m_rows.firstRow);
        updateScrollBar();
    }
    repaint();
    return 0;
}

LRESULT DccListWindow::onMouseWheel(int delta)
{
    if (delta == 0)
        return 0;
    // Moves one row per message whatever the size of delta: -120 and -240 both go down by one.
    // Scrolling up from row 0 passes -1 to rebuild.
    rebuild(m_rows.firstRow + (delta < 0 ? 1 : -1));
    updateScrollBar();
    repaint();
    return 0;
}

void DccListWindow::forwardMouse(UINT message, int x, int y)
{
    // The casts keep the low 16 bits, so -3 travels as 0xFFFD. SendMessage returns only after the
    // handler has run, so the hover is up to date for a click forwarded next.
    SendMessage(window(), message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

LRESULT DccListWindow::onRButtonUp(int, int)
{
    openContextMenu();
    return 0;
}

void DccListWindow::openContextMenu()
{
    HMENU popup = m_contextMenu ? GetSubMenu(m_contextMenu, 0) : nullptr;
    if (!popup)
        return;
    // Kept after this method returns, because the chosen command is handled later through
    // onCommand.
    m_menuTarget = MenuTarget{m_hover, nullptr};
    int inserted = 0;
    // Counts what it inserts from position 0, placing these entries above the popup's permanent
    // ones; the count drives the cleanup at the end.
    auto insert = [&](const RowItem& item) {
        InsertMenu(popup, static_cast<UINT>(inserted++), MF_BYPOSITION | MF_STRING, item.command, item.text);
    };
    const RowPosition& row = m_hover;
    if (row.isHeader()) {
        insert({ID_TOGGLE_CATEGORY, m_nodes.get(row.node)->expanded(row.category) ? "&Contract" : "&Expand"});
        SetMenuDefaultItem(popup, ID_TOGGLE_CATEGORY, FALSE);
    } else if (!row.empty()) {
        const RecordInfo record = m_nodes.get(row.node)->record(row.category, row.item);
        m_menuTarget.record = record.identity;
        // The row no longer has a record behind it, so hover and target are both reset and only
        // the permanent entries appear. Note that row refers to m_hover and changes with it.
        if (!record.identity) {
            m_hover.category = m_hover.item = -1;
            m_menuTarget.position = RowPosition{};
        } else if (row.category == kChats) {
            for (const RowItem& item : chatItems(record.status))
                insert(item);
        } else if (row.category == kTransfers && record.status <= kLastEndState) {
            HMENU columns = m_columnsMenu ? GetSubMenu(m_columnsMenu, 0) : nullptr;
            if (columns) {
                // The submenu is reused between openings, so its check marks are set afresh from
                // this node's columns.
                for (const ColumnCommand& column : kColumnCommands)
                    CheckMenuItem(columns, column.command,
                                  hasColumn(m_nodes.get(row.node)->columns, column.columnId) ? MF_CHECKED
                                                                                            : MF_UNCHECKED);
                InsertMenu(popup, static_cast<UINT>(inserted++), MF_BYPOSITION | MF_POPUP,
                           reinterpret_cast<UINT_PTR>(columns), "&Show Columns");
            }
            for (const RowItem& item : transferItems(record.status))
                insert(item);
        }
    }
    CheckMenuItem(popup, ID_SHOW_EMPTY_FOLDERS, m_showEmptyFolders ? MF_CHECKED : MF_UNCHECKED);
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window(), nullptr);
    // Removing position 0 repeatedly takes out exactly the inserted entries: three insertions,
    // three removals. RemoveMenu, unlike DeleteMenu, detaches the columns submenu without
    // destroying it, so it can be inserted again.
    while (inserted-- > 0)
        RemoveMenu(popup, 0, MF_BYPOSITION);
}

// Finds the record by identity, not by its old item number, which may have shifted while the menu
// was open. Returns false, leaving the argument untouched, if the target is no record row or the
// record is gone.
bool DccListWindow::targetRecord(RecordInfo& record) const
{
    const RowPosition& row = m_menuTarget.position;
    if (row.empty() || row.isHeader() || row.node >= m_nodes.count())
        return false;
    const DccMediumNode& owner = *m_nodes.get(row.node);
    const int item = owner.itemOf(row.category, m_menuTarget.record);
    if (item == 0)
        return false;
    record = owner.record(row.category, item);
    return true;
}

void DccListWindow::removeTarget()
{
    RecordInfo record;
    if (!targetRecord(record))
        return;
    m_engine.close(record.dccId);
    DccMediumNode& owner = *m_nodes.get(m_menuTarget.position.node);
    // The item number is looked up again after the close call, so it holds even if closing altered
    // the list.
    owner.removeRecord(m_menuTarget.position.category, owner.itemOf(m_menuTarget.position.category, record.identity));
    // Cleared so that a later command can't match a removed record's identity.
    m_menuTarget.record = nullptr;
    recordsChanged();
}

void DccListWindow::toggleColumn(int columnId)
{
    // Without a target row the first node's columns are changed.
    const int nodeIndex = m_menuTarget.position.empty() ? 0 : m_menuTarget.position.node;
    DccMediumNode& owner = *m_nodes.get(nodeIndex);
    if (hasColumn(owner.columns, columnId))
        removeColumn(owner.columns, columnId);
    else
        addColumn(owner.columns, columnId);
    layoutColumns(owner, clientWidth());
    repaint();
}

LRESULT DccListWindow::onCommand(WPARAM wParam, LPARAM)
{
    // Menu commands have a zero high word; accelerators and control notifications that set it are
    // ignored.
    if (wParam >= 65536)
        return 0;
    const auto command = static_cast<UINT>(wParam);
    RecordInfo record;
    switch (command) {
    case ID_TOGGLE_CATEGORY:
        if (m_menuTarget.position.isHeader() && m_menuTarget.position.node < m_nodes.count()) {
            m_nodes.get(m_menuTarget.position.node)->toggleExpanded(m_menuTarget.position.category);
            rebuild(m_rows.firstRow);
            updateScrollBar();
            repaint();
        }
        return 0;
    case ID_CLOSE_CONNECTION:
        // Only asks the engine to close; the entry stays in the list until it is removed
        // separately.
        if (targetRecord(record))
            m_engine.close(record.dccId);
        return 0;
    case ID_DELETE_FILE:
        MessageBox(window(), kDeleteQuestion, "Delete file?", MB_YESNO);
        return 0;
    case ID_EXECUTE:
        MessageBox(window(), "coming REALLY soon!", "sorry", MB_OK);
        return 0;
    case ID_REMOVE_ENTRY:
        removeTarget();
        return 0;
    case ID_SHOW_EMPTY_FOLDERS:
        m_showEmptyFolders = !m_showEmptyFolders;
        rebuild(m_rows.firstRow);
        updateScrollBar();
        repaint();
        return 0;
    case ID_REMOVE_INACTIVE:
        node().removeInactive();
        recordsChanged();
        return 0;
    default:
        // Commands absent from the column table fall through without effect.
        for (const ColumnCommand& column : kColumnCommands)
            if (column.command == command)
                toggleColumn(column.columnId);
        return 0;
    }
}

}  // namespace peerdeck
