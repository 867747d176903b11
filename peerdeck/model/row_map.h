// The list's logical rows and the map of the rows on screen. Per node, each
// shown category has a header row (when it has records or empty folders are
// shown) and, while expanded, a row per record; a transfer is one logical
// row on two screen rows.
#pragma once

#include <vector>

#include "model/dcc_records.h"

namespace peerdeck {

// Where a row lies: node, category and item (0 the header, k the k-th
// record); all -1 for none.
struct RowPosition {
    int node = -1;
    int category = -1;
    int item = -1;

    bool empty() const { return node < 0; }
    bool isHeader() const { return !empty() && item == 0; }
    bool operator==(const RowPosition&) const = default;
};

using DccNodes = OwnedList<DccMediumNode>;

int countRows(const DccNodes& nodes, bool showEmptyFolders);

struct RowMap {
    int totalRows = 0;
    int firstRow = 0;           // the requested first row, kept within the rows
    RowPosition first;          // the position of that row
    // One entry per screen row from the top, room for the visible rows and a
    // transfer's second row beyond them; unused entries are empty.
    std::vector<RowPosition> entries;
    // The transfers on screen with the entry of their first row.
    struct Bar {
        DccTransfer* transfer;
        int entry;
    };
    std::vector<Bar> bars;
};

RowMap buildRowMap(const DccNodes& nodes, bool showEmptyFolders, int first, int visibleRows);

}  // namespace peerdeck
