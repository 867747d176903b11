// Tables for the DCC list's arithmetic: column layout, the row map, rates
// and times left, and fitting texts into their columns in the row font.
#include <gtest/gtest.h>

#include <windows.h>

#include "model/column_table.h"
#include "model/row_map.h"
#include "model/transfer_texts.h"

namespace peerdeck {
namespace {

// x holds the left edges in display order, and lastWidth is what remains for the progress column
// at the right.
struct LayoutCase {
    int clientWidth;
    std::vector<int> x;
    int lastWidth;
};

// For 678 the fixed 103 and 75 leave 500, each share is cut to 99, the last edge is 103 + 5 * 99 =
// 598 and the progress column gets 80. For 150 the remainder is -28, a share is -5.6 cut towards
// zero to -5, and the edges run backwards from 103 to 78.
TEST(DccColumns, DefaultTableSharesWhatTheFixedColumnsLeave) {
    // Shares use the single-precision hundredth: 20 % of 500 is 99.
    const LayoutCase cases[] = {
        {678, {0, 103, 202, 301, 400, 499, 598}, 80},
        {500, {0, 103, 167, 231, 295, 359, 423}, 77},
        {348, {0, 103, 136, 169, 202, 235, 268}, 80},
        {178, {0, 103, 103, 103, 103, 103, 103}, 75},
        {150, {0, 103, 98, 93, 88, 83, 78}, 72},
    };
    for (const LayoutCase& c : cases) {
        DccMediumNode node;
        auto& transfer = node.transfers.items.add(std::make_unique<DccTransfer>());
        // One call fills in the node's left edges and the widths stored in its transfers, so a
        // transfer has to be in the node beforehand for the two to be compared.
        layoutColumns(node, c.clientWidth);
        EXPECT_EQ(std::vector<int>(node.columns.x.begin(), node.columns.x.begin() + node.columns.count), c.x)
            << c.clientWidth;
        EXPECT_EQ(transfer.columnWidth(kColumnProgress), c.lastWidth) << c.clientWidth;
        EXPECT_EQ(transfer.columnWidth(kColumnDone), c.x[2] - c.x[1]) << c.clientWidth;
    }
}

// The middle columns split 100 % evenly: four get 25 each and five get 20. The name and progress
// columns have fixed widths and take no part in it.
TEST(DccColumns, AddingAndRemovingShareTheMiddleEvenly) {
    ColumnTable table = defaultColumns();
    removeColumn(table, kColumnRate);
    ASSERT_EQ(table.count, 6);
    EXPECT_EQ(std::vector<int>(table.width.begin() + 1, table.width.begin() + 5), (std::vector<int>{25, 25, 25, 25}));
    addColumn(table, kColumnRate);
    EXPECT_EQ(std::vector<int>(table.id.begin(), table.id.begin() + 7), (std::vector<int>{0, 4, 2, 3, 5, 1, 6}))
        << "the rate comes back just before the progress column";
    EXPECT_EQ(table.width[5], 20);
    EXPECT_TRUE(table.fixed[6]);
    EXPECT_EQ(table.width[6], 75);

    removeColumn(table, kColumnName);
    EXPECT_EQ(table.count, 7) << "the name column in slot 0 is never removed";
    // With the five middle columns gone only name and progress are left. The first removal of
    // progress below still works, and the second finds a single column and changes nothing.
    for (int id : {4, 2, 3, 5, 1})
        removeColumn(table, id);
    ASSERT_EQ(table.count, 2);
    removeColumn(table, kColumnProgress);
    removeColumn(table, kColumnProgress);
    EXPECT_EQ(table.count, 1) << "a table of one column is left alone";
}

// Nodes with the given records in each category.
DccNodes nodesWith(int chats, int conferences, int transfers)
{
    // There is one node even when all three counts are 0, so a test can tell a node without
    // records from having no node. The lists take ownership of the records added.
    DccNodes nodes;
    DccMediumNode& node = nodes.add(std::make_unique<DccMediumNode>());
    for (int i = 0; i < chats; ++i)
        node.chats.items.add(std::make_unique<DccChat>());
    for (int i = 0; i < conferences; ++i)
        node.conferences.items.add(std::make_unique<DccConference>());
    for (int i = 0; i < transfers; ++i)
        node.transfers.items.add(std::make_unique<DccTransfer>());
    return nodes;
}

// A position reads as node, category and row, where row 0 is the category's header and {} is an
// empty line. The transfer's position appears twice in a row, once for each of its screen lines.
TEST(DccRows, TransfersAreOneLogicalRowOnTwoScreenRows) {
    DccNodes nodes = nodesWith(3, 0, 1);
    RowMap map = buildRowMap(nodes, true, 0, 20);
    EXPECT_EQ(map.totalRows, 7) << "three headers, three chats, one transfer";
    const std::vector<RowPosition> screen(map.entries.begin(), map.entries.begin() + 9);
    const std::vector<RowPosition> expected = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 1, 0},
                                               {0, 2, 0}, {0, 2, 1}, {0, 2, 1}, {}};
    EXPECT_EQ(screen, expected);
    ASSERT_EQ(map.bars.size(), 1u);
    // The bar refers to a screen entry, the first of the transfer's two lines, and there is one
    // bar although the transfer fills two entries.
    EXPECT_EQ(map.bars[0].entry, 6);

    // Scrolled down to the transfer's header: it and the transfer show.
    map = buildRowMap(nodes, true, 5, 20);
    // Logical row 5 comes after the chats' header, three chats and the conferences' header, so it
    // is the transfers' header.
    EXPECT_EQ(map.first, (RowPosition{0, 2, 0}));
    EXPECT_EQ(map.entries[1], (RowPosition{0, 2, 1}));
}

TEST(DccRows, EmptyCollapsedAndOutOfRange) {
    DccNodes empty = nodesWith(0, 0, 0);
    EXPECT_EQ(buildRowMap(empty, false, 0, 10).totalRows, 0) << "no records and no empty folders: no rows";
    EXPECT_EQ(buildRowMap(empty, true, 0, 10).totalRows, 3);

    DccNodes some = nodesWith(2, 0, 2);
    // Collapsing hides the two transfers but keeps their header. The empty conferences drop out
    // altogether, leaving 1 + 2 + 1 = 4 rows.
    some.get(0)->transfers.expanded = false;
    EXPECT_EQ(buildRowMap(some, false, 0, 10).totalRows, 4) << "chats header and two chats, transfers header";
    // The first row is held between 0 and the last row: 99 becomes 3 with four rows, and -5
    // becomes 0.
    EXPECT_EQ(buildRowMap(some, false, 99, 10).firstRow, 3);
    EXPECT_EQ(buildRowMap(some, false, -5, 10).firstRow, 0);

    // A list too low for one row still holds a transfer's two screen rows.
    DccNodes transfers = nodesWith(0, 0, 3);
    RowMap tiny = buildRowMap(transfers, false, 1, 0);
    ASSERT_EQ(tiny.entries.size(), 2u);
    EXPECT_EQ(tiny.entries[0], (RowPosition{0, 2, 1}));
    EXPECT_EQ(tiny.entries[1], (RowPosition{0, 2, 1}));
}

// elapsed is in seconds from the start and may be negative. resumedAt is the number of bytes that
// were already there when the transfer began.
struct RateCase {
    const char* name;
    int64_t elapsed;
    int64_t done;
    int64_t resumedAt;
    int64_t size;
    std::string rate;
    std::string timeLeft;
    std::string bytesLeft;
};

// The rate is the bytes since the start over the seconds: resumed at 4000, (5000 - 4000) / 10
// gives 100, and the 5000 left take 50 seconds. With no time elapsed, or less than none, the rate
// is 0 and the time left a dash. Bytes left stop at 0 when more than the size has come.
TEST(DccTexts, RateAndTimeLeftFollowTheBytesSinceTheStart) {
    const RateCase cases[] = {
        {"half way in ten seconds", 10, 5000, 0, 10000, "BPS: 500", "Time Left: 10", "Bytes Left: 5000"},
        {"resumed at 4000", 10, 5000, 4000, 10000, "BPS: 100", "Time Left: 50", "Bytes Left: 5000"},
        {"the first second", 0, 5000, 0, 10000, "BPS: 0", "Time Left: -", "Bytes Left: 5000"},
        {"no size", 10, 0, 0, 0, "BPS: 0", "Time Left: -", "Bytes Left: 0"},
        {"over 4 GB", 1000, 3000000000, 0, 6000000000, "BPS: 3000000", "Time Left: 1000",
         "Bytes Left: 3000000000"},
        {"the clock behind the start", -5, 5000, 0, 10000, "BPS: 0", "Time Left: -", "Bytes Left: 5000"},
        {"more than the size", 10, 12000, 0, 10000, "BPS: 1200", "Time Left: 0", "Bytes Left: 0"},
    };
    const int64_t start = 1000000000;
    for (const RateCase& c : cases) {
        DccTransfer transfer;
        transfer.startTime = start;
        transfer.receiving = true;
        transfer.setFileSize(c.size);
        transfer.setBytesDone(c.done);
        transfer.setStartBytes(c.resumedAt);
        const int64_t now = start + c.elapsed;
        EXPECT_EQ(columnLabel(transfer, kColumnRate, now), c.rate) << c.name;
        EXPECT_EQ(columnLabel(transfer, kColumnTimeLeft, now), c.timeLeft) << c.name;
        EXPECT_EQ(columnLabel(transfer, kColumnBytesLeft, now), c.bytesLeft) << c.name;
    }
    // A new transfer counts as sending until receiving is set, which changes the label from
    // "Received" to "Sent". The name column has no label.
    DccTransfer sending;
    sending.setBytesDone(7);
    sending.setFileSize(6000000000);
    EXPECT_EQ(columnLabel(sending, kColumnDone, 0), "Sent: 7");
    EXPECT_EQ(columnLabel(sending, kColumnFileSize, 0), "File Size: 6000000000");
    EXPECT_EQ(columnLabel(sending, kColumnName, 0), "");
}

// Measures in the list's row font.
class RowFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A memory device context is enough for measuring, since nothing is drawn. The font must
        // be selected into it or the widths would be those of the default font.
        m_dc = CreateCompatibleDC(nullptr);
        m_font = CreateFont(12, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "Tahoma");
        m_old = SelectObject(m_dc, m_font);
    }
    void TearDown() override
    {
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
        DeleteDC(m_dc);
    }
    TextMeasure measure()
    {
        // The length is passed along because a string_view need not end in a zero. The function
        // keeps a pointer to the fixture, so it must not be used after the test.
        return [this](std::string_view text) {
            SIZE size{};
            GetTextExtentPoint32(m_dc, text.data(), static_cast<int>(text.size()), &size);
            return static_cast<int>(size.cx);
        };
    }

    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
};

TEST_F(RowFont, TextsTooWideEndInDotsAndKeepAllThatFits) {
    const TextMeasure width = measure();
    for (int column : {40, 60, 25, 12}) {
        const std::string fitted = fitText("File Size: 123456", column, width);
        ASSERT_GE(fitted.size(), 3u) << column;
        EXPECT_EQ(fitted.substr(fitted.size() - 3), "...") << column;
        EXPECT_LE(width(fitted), column) << column;
        // One more character of the text would not fit.
        const std::string kept = fitted.substr(0, fitted.size() - 3);
        // Together with the check that the text fits, this pins down one result: the longest
        // beginning that still leaves room for the dots.
        EXPECT_GT(width(std::string("File Size: 123456").substr(0, kept.size() + 1) + "..."), column) << column;
    }
    EXPECT_EQ(fitText("File Size: 123456", 1000, width), "File Size: 123456");
    EXPECT_EQ(fitText("File Size: 123456", 0, width), "");
    EXPECT_EQ(fitText("File Size: 123456", -3, width), "");
    EXPECT_EQ(fitText("File Size: 123456", 2, width), "") << "cut to nothing when not even the dots fit";
    EXPECT_EQ(fitText("7", 1, width), "7") << "one character is left as it is";
    // One pixel too narrow for "ab". How much can be kept depends on the widths of the glyphs, so
    // several results are accepted.
    const std::string shortText = fitText("ab", width("ab") - 1, width);
    EXPECT_TRUE(shortText == "a." || shortText == "." || shortText.empty()) << shortText;
}

TEST_F(RowFont, ColumnTextsAreRebuiltOnlyWhenStale) {
    DccTransfer transfer;
    transfer.receiving = true;
    transfer.setFileSize(10000);
    transfer.setColumnWidth(kColumnDone, 1000);
    int measured = 0;
    const TextMeasure base = measure();
    // Wraps the real measure to count its calls, which shows whether a text was fitted again or
    // taken from the transfer's stored copy.
    const TextMeasure counting = [&](std::string_view text) {
        ++measured;
        return base(text);
    };
    EXPECT_EQ(transfer.columnText(kColumnDone, 0, counting), "Received: 0");
    EXPECT_EQ(transfer.columnText(kColumnDone, 0, counting), "Received: 0");
    EXPECT_EQ(measured, 1) << "a valid text is not measured again";
    // A new byte count makes the stored text stale. The width set earlier still has ample room, so
    // the new text appears whole.
    transfer.setBytesDone(250);
    EXPECT_EQ(transfer.columnText(kColumnDone, 0, counting), "Received: 250");
    // One pixel less than the text needs. "Received: " is 10 characters, so the dots have taken
    // the place of the number.
    transfer.setColumnWidth(kColumnDone, base("Received: 250") - 1);
    EXPECT_EQ(transfer.columnText(kColumnDone, 0, counting).substr(10), "...") << "a new width refits";
    EXPECT_EQ(transfer.columnText(kColumnProgress, 0, counting), "");
}

}  // namespace
}  // namespace peerdeck
