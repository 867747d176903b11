// Walks the logical rows once to count them and again to fill the screen.
#include "model/row_map.h"

#include <algorithm>

namespace peerdeck {
namespace {

// Flattens nodes, categories and records into numbered rows. One walk defines the row order, and
// both counting and screen filling use it, so totals and positions agree. Building a map counts
// first, limits the first row by that total, then walks again until the screen is full. A position
// with item 0 is a category header; records count from 1.
bool hasHeader(const DccMediumNode& node, int category, bool showEmptyFolders)
{
    return node.shows(category) && (node.recordCount(category) > 0 || showEmptyFolders);
}

// Calls visit(position) for every logical row in order until it returns false.
template <typename Visit>
void walkRows(const DccNodes& nodes, bool showEmptyFolders, Visit visit)
{
    for (int n = 0; n < nodes.count(); ++n) {
        const DccMediumNode& node = *nodes.get(n);
        for (int category = 0; category < kCategoryCount; ++category) {
            if (!node.shows(category))
                continue;
            // A false from the visitor ends the whole walk, not just this category.
            if (hasHeader(node, category, showEmptyFolders) && !visit(RowPosition{n, category, 0}))
                return;
            if (!node.expanded(category))
                continue;
            for (int item = 1; item <= node.recordCount(category); ++item)
                if (!visit(RowPosition{n, category, item}))
                    return;
        }
    }
}

}  // namespace

int countRows(const DccNodes& nodes, bool showEmptyFolders)
{
    int rows = 0;
    walkRows(nodes, showEmptyFolders, [&rows](const RowPosition&) {
        ++rows;
        return true;
    });
    return rows;
}

RowMap buildRowMap(const DccNodes& nodes, bool showEmptyFolders, int first, int visibleRows)
{
    RowMap map;
    visibleRows = std::max(visibleRows, 0);
    // The last visit can start with visibleRows entries filled and add two for a transfer, hence
    // the two spare slots.
    map.entries.assign(static_cast<size_t>(visibleRows) + 2, RowPosition{});
    map.totalRows = countRows(nodes, showEmptyFolders);
    // The lower bound is applied last, so an empty list gives 0 and not -1.
    map.firstRow = std::max(std::min(first, map.totalRows - 1), 0);
    int row = 0;
    size_t filled = 0;
    walkRows(nodes, showEmptyFolders, [&](const RowPosition& position) {
        // This counts logical rows: a transfer is one row here although it fills two entries.
        if (row++ < map.firstRow)
            return true;
        if (filled == 0)
            map.first = position;
        map.entries[filled++] = position;
        if (position.category == kTransfers && position.item > 0) {
            map.entries[filled++] = position;
            DccTransfer* transfer = nodes.get(position.node)->transfers.items.get(position.item - 1);
            // Two back is the transfer's first line: after a header in entry 0, a transfer fills 1
            // and 2, and its bar gets 1.
            map.bars.push_back({transfer, static_cast<int>(filled) - 2});
        }
        return filled <= static_cast<size_t>(visibleRows);
    });
    return map;
}

}  // namespace peerdeck
