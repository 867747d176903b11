// Column layout: fixed first and last columns, shares of the rest between.
#include "model/column_table.h"

namespace peerdeck {
namespace {

// Keeps the columns in parallel arrays, where a fixed column's width is in pixels and another's is
// a percentage. Adding or removing a column shifts the arrays and evens out the percentages but
// leaves the x positions alone, so layoutColumns has to run afterwards to place the columns and
// pass pixel widths to the transfers.
constexpr int kIndent = 10;
constexpr int kIconWidth = 13;
constexpr int kNameWidth = 80;
constexpr int kProgressWidth = 75;

void shareMiddleColumns(ColumnTable& table)
{
    // With two columns the division below would be by zero.
    if (table.count < 3)
        return;
    // Whole percents only: six middle columns get 16 each, and the 4 left over end up in the last
    // column's laid-out width.
    const int share = 100 / (table.count - 2);
    for (int j = 1; j < table.count - 1; ++j)
        table.width[j] = share;
}

}  // namespace

ColumnTable defaultColumns()
{
    ColumnTable table;
    const int ids[] = {kColumnName, kColumnDone, kColumnBytesLeft, kColumnFileSize, kColumnTimeLeft, kColumnRate,
                       kColumnProgress};
    for (int id : ids) {
        table.id[table.count] = id;
        table.width[table.count] = 20;
        ++table.count;
    }
    table.width[0] = kIndent + kIconWidth + kNameWidth;
    table.fixed[0] = true;
    table.width[table.count - 1] = kProgressWidth;
    table.fixed[table.count - 1] = true;
    return table;
}

void layoutColumns(DccMediumNode& node, int clientWidth)
{
    ColumnTable& table = node.columns;
    const int n = table.count;
    if (n <= 0)
        return;
    int rest = clientWidth;
    if (table.fixed[n - 1])
        rest -= table.width[n - 1];
    if (table.fixed[0]) {
        rest -= table.width[0];
        table.x[0] = 0;
    }
    int p = table.width[0];
    for (int j = 1; j < n; ++j) {
        table.x[j] = p;
        if (j != n - 1)
            p += static_cast<int>(table.width[j] * kHundredth * rest);
    }
    for (const auto& transfer : node.transfers.items)
        for (int j = 0; j < n; ++j) {
            // Widths are the gaps between positions, so lost fractions go to the last column. At
            // 678 pixels the default table has 500 to share: the middle columns start at 103, 202,
            // 301, 400 and 499, and the last starts at 598 with 80 pixels instead of 75.
            const int next = j + 1 < n ? table.x[j + 1] : clientWidth;
            transfer->setColumnWidth(table.id[j], next - table.x[j]);
        }
}

bool hasColumn(const ColumnTable& table, int columnId)
{
    for (int j = 0; j < table.count; ++j)
        if (table.id[j] == columnId)
            return true;
    return false;
}

void addColumn(ColumnTable& table, int columnId)
{
    if (table.count < 1 || table.count >= ColumnTable::kSlots)
        return;
    const int last = table.count - 1;
    // The last column moves one slot right first, which frees its old slot for the new one.
    table.id[last + 1] = table.id[last];
    table.width[last + 1] = table.width[last];
    table.fixed[last + 1] = table.fixed[last];
    table.id[last] = columnId;
    table.width[last] = 0;
    table.fixed[last] = false;
    ++table.count;
    shareMiddleColumns(table);
}

void removeColumn(ColumnTable& table, int columnId)
{
    if (table.count <= 1)
        return;
    // Starting at 1 keeps the first column from being removed.
    for (int j = 1; j < table.count; ++j) {
        if (table.id[j] != columnId)
            continue;
        for (int k = j; k + 1 < table.count; ++k) {
            table.id[k] = table.id[k + 1];
            table.width[k] = table.width[k + 1];
            table.fixed[k] = table.fixed[k + 1];
        }
        // The count drops before sharing, so five middle columns at 20 become four at 25.
        --table.count;
        shareMiddleColumns(table);
        return;
    }
}

}  // namespace peerdeck
