// Transfers in the running program: two rows each, whose progress bar,
// percentage, rate and time left follow the engine's reports on the
// virtual clock, and the statuses the engine's state reports give records.
#include "deck_program.h"

#include <algorithm>

namespace deck_test {
namespace {

// A window 760 wide holds a list 730 wide: the name column takes 103
// pixels, the progress column 77, and the five between 110 each.
constexpr int kDoneX = 103;
constexpr int kBytesLeftX = 213;
constexpr int kFileSizeX = 323;
constexpr int kTimeLeftX = 433;
constexpr int kRateX = 543;
// The percentage stands 62 pixels into the last column, less what bar and
// percentage move left so that "100" ends inside the list (15 pixels are
// left after the bar).
int percentX(const Deck& running)
{
    return 653 + 62 - std::max(0, running.textWidth("100") - 15);
}
constexpr COLORREF kGrey = RGB(112, 112, 112);

void wideWindow(DeckProgram& deck)
{
    deck.write("Window Status", "Width", "760");
    deck.write("Window Status", "Height", "300");
}

// The second row's texts of the transfer whose first row is screen row 'row'.
Lines secondRow(Deck& deck, int row, const Lines& texts)
{
    const int xs[] = {kDoneX, kBytesLeftX, kFileSizeX, kTimeLeftX, kRateX};
    Lines missing;
    for (size_t i = 0; i < texts.size(); ++i)
        if (!deck.listShows(xs[i], (row + 1) * deck.rowHeight(), texts[i], kGrey, deck.colour("normal-back")))
            missing.push_back(texts[i]);
    return missing;
}

// How many of the bar's pixels, from the left, are not the list's background.
int barFilled(HWND bar, COLORREF background)
{
    int filled = 0;
    while (filled < 59 && testapi::windowPixel(bar, filled, 3) != background)
        ++filled;
    return filled;
}

TEST(DccTransfers, ProgressMovesTheBarPercentageRateAndTimeLeft) {
    DeckProgram deck;
    wideWindow(deck);
    Lines atStart, halfWay, resumed, ignored, done;
    int barAtStart = -1, barHalf = -1, barDone = -1;
    bool halfColour = false, doneColour = false, activeIcon = false, completeIcon = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        const COLORREF back = running.colour("normal-back");
        running.waitForWholeSecond();
        running.offerFile(5, "bob", "song.mp3", 10000, true);
        running.state(5, 0);
        atStart = secondRow(running, 3, {"Received: 0", "Bytes Left: 10000", "File Size: 10000", "Time Left: -",
                                         "BPS: 0"});
        barAtStart = barFilled(running.bar(5), back);

        running.wait(10000);
        running.progress(5, 0, 5000);
        halfWay = secondRow(running, 3, {"Received: 5000", "Bytes Left: 5000", "File Size: 10000",
                                         "Time Left: 10", "BPS: 500"});
        barHalf = barFilled(running.bar(5), back);
        halfColour = running.listShows(percentX(running), 4 * running.rowHeight(), "50", RGB(128, 127, 0), back);
        activeIcon = running.listShowsIcon(10, 3 * running.rowHeight(), "active");

        // The resume offset counts at the next paint, which the running timer brings.
        DccEvent offset{5, 3, DCC_RESUME_OFFSET, 0, 0, 4000, nullptr, nullptr};
        running.route(PEERDECK_OFFER, offset);
        running.wait(200);
        resumed = secondRow(running, 3, {"Received: 5000", "Bytes Left: 5000", "File Size: 10000",
                                         "Time Left: 50", "BPS: 100"});

        // Reports beyond the size, below zero or for no record change nothing.
        running.progress(5, 0, 20000);
        running.progress(5, 0, -5);
        running.progress(99, 0, 100);
        running.state(99, 2);
        running.wait(200);
        ignored = secondRow(running, 3, {"Received: 5000", "Bytes Left: 5000"});

        running.progress(5, 0, 10000);
        done = secondRow(running, 3, {"Received: 10000", "Bytes Left: 0"});
        barDone = barFilled(running.bar(5), back);
        doneColour = running.listShows(percentX(running), 4 * running.rowHeight(), "100", RGB(1, 254, 0), back);
        completeIcon = running.listShowsIcon(10, 3 * running.rowHeight(), "complete");
        running.snapshot("transfer_complete");
    }), 0);
    EXPECT_EQ(atStart, Lines{});
    EXPECT_EQ(barAtStart, 0);
    EXPECT_EQ(halfWay, Lines{});
    EXPECT_EQ(barHalf, 29) << "half of the 59-pixel bar, cut down";
    EXPECT_TRUE(halfColour) << "50 % is red 128, green 127";
    EXPECT_TRUE(activeIcon);
    EXPECT_EQ(resumed, Lines{}) << "only the 1000 bytes after the offset count";
    EXPECT_EQ(ignored, Lines{});
    EXPECT_EQ(done, Lines{});
    EXPECT_EQ(barDone, 58) << "a 59-pixel icon at 100 % shows 58";
    EXPECT_TRUE(doneColour) << "100 % shows whole, in red 1, green 254";
    EXPECT_TRUE(completeIcon);
}

TEST(DccTransfers, SendsCountTheBytesSentInTheirOwnRows) {
    DeckProgram deck;
    wideWindow(deck);
    Lines shown;
    bool nickShown = false, nameShown = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.waitForWholeSecond();
        running.sendStarted(6, "carol", "C:\\music\\song.mp3", 4000);
        running.wait(4000);
        running.progress(6, 1000, 0);
        nickShown = running.listShows(23, 3 * running.rowHeight(), "carol", running.colour("normal-fore"),
                                      running.colour("normal-back"));
        nameShown = running.listShows(103, 3 * running.rowHeight(), "C:\\music\\song.mp3",
                                      running.colour("normal-fore"), running.colour("normal-back"));
        shown = secondRow(running, 3, {"Sent: 1000", "Bytes Left: 3000", "File Size: 4000", "Time Left: 12",
                                       "BPS: 250"});
    }), 0);
    EXPECT_TRUE(nickShown);
    EXPECT_TRUE(nameShown);
    EXPECT_EQ(shown, Lines{});
    EXPECT_EQ(deck.read("DCC Nicks", "Num Nicks"), "<none>") << "a send remembers no nick";
}

struct StateStep {
    int32_t dccId;
    int32_t state;  // or a progress report of that many bytes when negative
    const char* chatIcon;
    const char* transferIcon;
};

TEST(DccTransfers, StateReportsMoveChatsAndTransfersThroughTheirStatuses) {
    const StateStep steps[] = {
        {1, 1, "waiting", "waiting"},       // state 1 means nothing
        {1, 0, "active", "waiting"},        // connected
        {2, -1000, "active", "complete"},   // every byte of the transfer
        {2, 2, "active", "complete"},       // a complete transfer stays complete when closed
        {1, 5, "close", "complete"},        // the engine's end state 5
        {1, 0, "active", "complete"},
        {1, 2, "close", "complete"},
        {2, 8, "close", "complete"},        // not an end state
    };
    DeckProgram deck;
    std::vector<std::string> seen;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.offerChat(1, "bob", false, true);
        running.offerFile(2, "bob", "notes.txt", 1000, true);
        for (const StateStep& step : steps) {
            if (step.state < 0)
                running.progress(step.dccId, 0, -step.state);
            else
                running.state(step.dccId, step.state);
            // Rows: chats header, the chat, conferences and transfers headers, the transfer.
            const bool chat = running.listShowsIcon(10, 1 * running.rowHeight(), step.chatIcon);
            const bool transfer = running.listShowsIcon(10, 4 * running.rowHeight(), step.transferIcon);
            seen.push_back(std::to_string(step.dccId) + ":" + std::to_string(step.state) + (chat ? "" : " chat?") +
                           (transfer ? "" : " transfer?"));
        }
    }), 0);
    for (const std::string& step : seen)
        EXPECT_EQ(step.find('?'), std::string::npos) << step;
}

TEST(DccTransfers, ChatsAndTransfersShowTogetherWithTheSelectedTransfersBarHighlighted) {
    DeckProgram deck;
    deck.write("Window Status", "Width", "560");
    deck.write("Window Status", "Height", "230");
    int barsShown = 0;
    bool highlighted = false, othersPlain = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.waitForWholeSecond();
        running.offerChat(1, "bob", false, true);
        running.state(1, 0);
        running.offerChat(2, "carol", true, true);
        running.state(2, 2);
        running.offerFile(3, "dave", "holiday.jpg", 250000, true);
        running.sendStarted(4, "erin", "C:\\notes\\minutes.txt", 8000);
        running.offerFile(5, "frank", "song.mp3", 64000, true);
        for (int id : {3, 4, 5})
            running.state(id, 0);
        running.wait(20000);
        running.progress(3, 0, 150000);
        running.progress(4, 2000, 0);
        running.progress(5, 0, 64000);
        // Rows: chats header, two chats, conferences and transfers headers, then the transfers.
        running.clickRow(7);
        for (int id : {3, 4, 5})
            barsShown += IsWindowVisible(running.bar(id)) ? 1 : 0;
        highlighted = testapi::windowPixel(running.bar(4), 40, 3) == running.colour("select-back");
        othersPlain = testapi::windowPixel(running.bar(3), 50, 3) == running.colour("normal-back");
        running.hoverRow(20);
        running.snapshot("dcc_window");
    }), 0);
    EXPECT_EQ(barsShown, 3);
    EXPECT_TRUE(highlighted) << "the rest of the selected transfer's bar takes the selection colour";
    EXPECT_TRUE(othersPlain);
}

}  // namespace
}  // namespace deck_test
