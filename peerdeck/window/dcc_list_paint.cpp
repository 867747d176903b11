// Painting the DCC list into one memory bitmap: header, chat and transfer
// rows from the row map, with the skin's icons and the list's colours.
#include <cstdio>

#include "model/column_table.h"
#include "window/dcc_list_window.h"

namespace peerdeck {
namespace {

// Used for a transfer's second row alone. It does not come from rowColour, so selection and hover
// change the text of the first row but not this one.
constexpr COLORREF kSecondRowGrey = RGB(112, 112, 112);
constexpr int kPercentFromLastColumn = 62;

// Null means that no icon is drawn. It is returned for a negative status and for one above
// kLastEndState; the callers still keep the icon's width free, so the texts stay aligned.
const char* statusIcon(int status)
{
    switch (status) {
    case kWaiting: return "waiting";
    case kComplete: return "complete";
    case kActive: return "active";
    default: return status >= 0 && status <= kLastEndState ? "close" : nullptr;
    }
}

void fill(HDC dc, const RECT& area, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// Draws without a background of its own, since onPaint sets the mode to TRANSPARENT; that lets the
// selection band show behind the letters.
void text(HDC dc, int x, int y, const std::string& line, COLORREF colour)
{
    SetTextColor(dc, colour);
    TextOut(dc, x, y, line.c_str(), static_cast<int>(line.size()));
}

// 0 % is red, 100 % green, through red 128 and green 127 at 50 %.
COLORREF percentColour(int percent)
{
    // The cast cuts the fraction off: 50 % gives 127.5, so green is 127 and red the remaining 128.
    // Expects a percentage from 0 to 100.
    const auto green = static_cast<unsigned char>(static_cast<int>(percent * kHundredth * 255));
    return RGB(255 - green, green, 0);
}

}  // namespace

// Everything is drawn into a bitmap of the client's size and copied over in one step. The
// background fill covers the whole bitmap, which is why repaint() can invalidate without erasing.
void DccListWindow::onPaint(HDC target)
{
    RECT client;
    GetClientRect(window(), &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    HDC dc = CreateCompatibleDC(target);
    HBITMAP buffer = CreateCompatibleBitmap(target, width, height);
    HGDIOBJ oldBitmap = SelectObject(dc, buffer);
    HGDIOBJ oldFont = SelectObject(dc, m_rowFont);
    fill(dc, client, m_colours.normalBack);
    SetBkMode(dc, TRANSPARENT);
    // The place in the map gives the place on screen. With rows 15 pixels high and a client of
    // 100, entries 0 to 6 are visited and entry 7, at 105, ends the loop.
    for (size_t entry = 0; entry < m_rows.entries.size(); ++entry) {
        const int y = static_cast<int>(entry) * m_rowHeight;
        if (y >= height)
            break;
        // A transfer's second entry is drawn with its first.
        const bool second = entry > 0 && m_rows.entries[entry - 1] == m_rows.entries[entry];
        if (!second)
            paintRow(dc, static_cast<int>(entry), y);
    }
    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    // The old objects go back in first: a bitmap cannot be deleted while a DC holds it, and
    // m_rowFont is used again for the next paint.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(buffer);
    DeleteDC(dc);
}

void DccListWindow::paintRow(HDC dc, int entry, int y)
{
    const RowPosition& row = m_rows.entries[static_cast<size_t>(entry)];
    if (row.empty())
        return;
    // A header has no item, so it must be ruled out before the item number is used. Items count
    // from 1 and the containers from 0, hence the "- 1".
    if (row.isHeader())
        paintHeader(dc, row, y);
    else if (row.category == kTransfers)
        paintTransfer(dc, row, *node().transfers.items.get(row.item - 1), y);
    else
        paintRecord(dc, row, y);
}

// The text colour of a row, filling the selection from fillFrom over the
// row's screen rows first; the hover colour wins over the selection's.
COLORREF DccListWindow::rowColour(const RowPosition& row, int y, int fillFrom, int fillRows, HDC dc)
{
    COLORREF colour = m_colours.normalFore;
    if (row == m_selection) {
        // For a transfer at y 30 with rows 15 pixels high, fillRows is 2 and the band runs from 30
        // to 60. Callers must draw their text after this call, or the band would cover it.
        RECT band{fillFrom, y, clientWidth(), y + fillRows * m_rowHeight};
        fill(dc, band, m_colours.selectBack);
        colour = m_colours.selectFore;
    }
    if (row == m_hover)
        colour = m_colours.hoverFore;
    return colour;
}

void DccListWindow::paintHeader(HDC dc, const RowPosition& row, int y)
{
    const DccMediumNode& owner = *m_nodes.get(row.node);
    const COLORREF colour = rowColour(row, y, kIndent, 1, dc);
    // Drawn after the band, so an icon wider than kIndent is not painted over.
    drawIcon(dc, owner.expanded(row.category) ? "expanded" : "collapsed", 0, y);
    text(dc, kIndent, y, owner.name + " : " + owner.categoryName(row.category), colour);
}

void DccListWindow::paintRecord(HDC dc, const RowPosition& row, int y)
{
    const DccMediumNode& owner = *m_nodes.get(row.node);
    const RecordInfo record = owner.record(row.category, row.item);
    // No identity means no record at this position; leaving here keeps the lookups below from
    // reading an item that is not there.
    if (!record.identity)
        return;
    if (const char* icon = statusIcon(record.status))
        drawIcon(dc, icon, kIndent, y);
    const COLORREF colour = rowColour(row, y, kIndent + kIconWidth, 1, dc);
    // Transfers went to paintTransfer already, so what is not a chat is taken as a conference.
    const std::string& label = row.category == kChats ? owner.chats.items.get(row.item - 1)->nick
                                                      : owner.conferences.items.get(row.item - 1)->name;
    text(dc, kIndent + kIconWidth, y, label, colour);
}

void DccListWindow::paintTransfer(HDC dc, const RowPosition& row, DccTransfer& transfer, int y)
{
    if (const char* icon = statusIcon(transfer.status))
        drawIcon(dc, icon, kIndent, y);
    // The band covers both of the transfer's rows but starts right of the icon, which is already
    // drawn.
    const COLORREF colour = rowColour(row, y, kIndent + kIconWidth, 2, dc);
    text(dc, kIndent + kIconWidth, y, transfer.nick, colour);
    text(dc, kIndent + kIconWidth + kNameWidth, y, transfer.fileName, colour);

    const int second = y + m_rowHeight;
    const ColumnTable& columns = m_nodes.get(row.node)->columns;
    // Read once, so that the columns of one transfer are worked out for the same moment.
    const int64_t now = tvTime(nullptr);
    const TextMeasure measured = measure(dc);
    for (int j = 0; j < columns.count; ++j) {
        const std::string& shown = transfer.columnText(columns.id[j], now, measured);
        if (!shown.empty())
            text(dc, columns.x[j], second, shown, kSecondRowGrey);
    }
    char percent[16];
    std::snprintf(percent, sizeof percent, "%02d", transfer.percent);
    // Placed from the last column, so the table must hold at least one. m_percentShift is also
    // taken off the bar's left edge in rebuild(), which keeps bar and number at the same distance.
    text(dc, columns.x[columns.count - 1] + kPercentFromLastColumn - m_percentShift, second, percent,
         percentColour(transfer.percent));
}

}  // namespace peerdeck
