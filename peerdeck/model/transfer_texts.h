// What a transfer's second row says: rate, time left and the column texts,
// fitted to their column widths with "...".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/dcc_records.h"

namespace peerdeck {

// Bytes per second since the record was made, counting only what came after
// the resume offset; 0 in the second it began (or with the clock behind it).
int64_t transferRate(const DccTransfer& transfer, int64_t now);
// Whole seconds left at that rate; none while the rate is unknown or 0.
std::optional<int64_t> secondsLeft(const DccTransfer& transfer, int64_t now);
// Bytes still to come, never below 0.
int64_t bytesLeft(const DccTransfer& transfer);

// The full text of a column before fitting ("" for ids 0, 6 and unknown ids).
std::string columnLabel(const DccTransfer& transfer, int columnId, int64_t now);

// Cuts a text until it measures no wider than width: the last three
// characters become "...", then the character before the dots goes, until
// nothing is left. A width of 0 or less gives "".
std::string fitText(std::string text, int width, const TextMeasure& measure);

}  // namespace peerdeck
