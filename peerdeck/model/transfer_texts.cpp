// Transfer figures and the cached, fitted column texts of a transfer.
#include "model/transfer_texts.h"

#include <algorithm>

namespace peerdeck {
namespace {

// Turns a transfer's byte counters into a rate, a remaining time and label texts, and keeps one
// fitted string per column. columnText builds a text on demand: columnLabel composes it, fitText
// cuts it to the column's width, and the result is reused until a setter marks the column stale.
// Passing time marks nothing stale, so a rate or time left shows the moment it was built.
constexpr size_t kMaxColumnText = 127;

std::string labelled(const char* label, int64_t value)
{
    return label + std::to_string(value);
}

}  // namespace

int64_t transferRate(const DccTransfer& transfer, int64_t now)
{
    const int64_t elapsed = now - transfer.startTime;
    if (elapsed <= 0)
        return 0;
    // With 5000 bytes done, 1000 of them before the start, and 8 seconds gone, this gives 4000 / 8
    // = 500. The lower bound covers a counter still below the start offset.
    return std::max<int64_t>(0, (transfer.bytesDone() - transfer.startBytes()) / elapsed);
}

std::optional<int64_t> secondsLeft(const DccTransfer& transfer, int64_t now)
{
    const int64_t rate = transferRate(transfer, now);
    // Guards the division below. A rate under one byte per second has been truncated to 0 and ends
    // here too.
    if (rate == 0)
        return std::nullopt;
    return bytesLeft(transfer) / rate;
}

int64_t bytesLeft(const DccTransfer& transfer)
{
    return std::max<int64_t>(0, transfer.fileSize() - transfer.bytesDone());
}

std::string columnLabel(const DccTransfer& transfer, int columnId, int64_t now)
{
    std::string text;
    switch (columnId) {
    case kColumnFileSize:
        text = labelled("File Size: ", transfer.fileSize());
        break;
    case kColumnTimeLeft: {
        const std::optional<int64_t> left = secondsLeft(transfer, now);
        text = left ? labelled("Time Left: ", *left) : "Time Left: -";
        break;
    }
    case kColumnDone:
        text = labelled(transfer.receiving ? "Received: " : "Sent: ", transfer.bytesDone());
        break;
    case kColumnBytesLeft:
        text = labelled("Bytes Left: ", bytesLeft(transfer));
        break;
    case kColumnRate:
        text = labelled("BPS: ", transferRate(transfer, now));
        break;
    default:
        break;
    }
    if (text.size() > kMaxColumnText)
        text.resize(kMaxColumnText);
    return text;
}

std::string fitText(std::string text, int width, const TextMeasure& measure)
{
    if (width <= 0)
        return {};
    // One character or none is returned unmeasured, which also keeps size() - 1 below from
    // wrapping around.
    if (text.size() <= 1 || measure(text) <= width)
        return text;
    // The first cut puts dots in the last three places (fewer in shorter texts).
    const size_t dots = std::min<size_t>(3, text.size() - 1);
    // "abcdefgh" becomes "abcde...", then "abcd..."; "ab" has room for one dot and becomes "a.".
    std::string kept = text.substr(0, text.size() - dots);
    const std::string ellipsis(dots, '.');
    text = kept + ellipsis;
    while (measure(text) > width) {
        // The dots alone are too wide, and pop_back needs a character to remove.
        if (kept.empty())
            return {};
        kept.pop_back();
        text = kept + ellipsis;
    }
    return text;
}

void DccTransfer::setFileSize(int64_t size)
{
    m_fileSize = size;
    // The rate does not depend on the size, so its text stays valid.
    invalidate({kColumnFileSize, kColumnBytesLeft, kColumnTimeLeft});
}

void DccTransfer::setBytesDone(int64_t bytes)
{
    m_bytesDone = bytes;
    invalidate({kColumnDone, kColumnBytesLeft, kColumnTimeLeft, kColumnRate});
}

void DccTransfer::setStartBytes(int64_t bytes)
{
    m_startBytes = bytes;
    // The offset enters the rate, and the time left through it; the other labels never read it.
    invalidate({kColumnTimeLeft, kColumnRate});
}

void DccTransfer::setColumnWidth(int columnId, int width)
{
    if (columnId < 0 || columnId >= static_cast<int>(m_texts.size()))
        return;
    m_texts[columnId].width = width;
    m_texts[columnId].valid = false;
}

int DccTransfer::columnWidth(int columnId) const
{
    return columnId >= 0 && columnId < static_cast<int>(m_texts.size()) ? m_texts[columnId].width : 0;
}

const std::string& DccTransfer::columnText(int columnId, int64_t now, const TextMeasure& measure)
{
    static const std::string none;
    // These bounds also keep the index into m_texts in range. The static empty string gives the
    // returned reference something lasting to refer to.
    if (columnId <= kColumnName || columnId >= kColumnProgress)
        return none;
    CachedText& cached = m_texts[columnId];
    if (!cached.valid) {
        // The clock value counts only on a rebuild; a valid entry ignores it.
        cached.text = fitText(columnLabel(*this, columnId, now), cached.width, measure);
        cached.valid = true;
    }
    return cached.text;
}

void DccTransfer::invalidate(std::initializer_list<int> columnIds)
{
    for (int id : columnIds)
        m_texts[id].valid = false;
}

}  // namespace peerdeck
