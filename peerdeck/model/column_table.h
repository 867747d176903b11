// The column arithmetic of the transfer rows: the default table, layout for
// a client width and adding or removing a column.
#pragma once

#include "model/dcc_records.h"

namespace peerdeck {

// Percent shares and fractions are taken with the single-precision 0.01 of
// the original arithmetic, widened to double: 20 % of 500 pixels is 99.
inline constexpr double kHundredth = 0.01f;

// Name fixed at 103 pixels, then sent or received, bytes left, file size,
// time left and rate at 20 % each, then the progress column fixed at 75.
ColumnTable defaultColumns();

// Places the columns for the client width and gives every transfer of the
// node its column widths.
void layoutColumns(DccMediumNode& node, int clientWidth);

bool hasColumn(const ColumnTable& table, int columnId);
// A new column takes the last slot but one; the middle columns then share
// 100 % evenly. Removing one from slot 1 on shares again the same way.
void addColumn(ColumnTable& table, int columnId);
void removeColumn(ColumnTable& table, int columnId);

}  // namespace peerdeck
