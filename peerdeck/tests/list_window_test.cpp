// The DCC list as a person uses it in the running program: its rows, hover
// and selection, collapsing, the wheel and the scroll buttons, and the
// context menus with their commands.
#include "deck_program.h"

#include "resource_ids.h"

namespace deck_test {
namespace {

// The menu's items as shown: texts, "-" for separators, a popup as its text
// with its items after a '>'.
Lines itemsOf(const std::vector<testapi::PopupMenuItem>& items)
{
    // Marks go on before the popup's items, so a checked default item would read "text [x]
    // [default]", and a popup reads "&Show Columns > Bytes Left [x] > ...". One level of subitems
    // is read; a popup inside a popup would show as its text alone.
    Lines shown;
    for (const auto& item : items) {
        std::string text = (item.type & MFT_SEPARATOR) ? "-" : item.text;
        if (item.state & MFS_CHECKED)
            text += " [x]";
        if (item.state & MFS_DEFAULT)
            text += " [default]";
        for (const auto& inner : item.subItems)
            text += " > " + inner.text + ((inner.state & MFS_CHECKED) ? " [x]" : "");
        shown.push_back(text);
    }
    return shown;
}

// Here row counts screen lines, not records: a transfer takes two lines, so whatever follows it
// sits two further down. A false result can mean another text, another place or another colour,
// which is why the default colours also prove that a row is neither hovered nor selected.
bool rowShows(Deck& deck, int row, int x, const std::string& text, const char* fore = "normal-fore",
              const char* back = "normal-back")
{
    return deck.listShows(x, row * deck.rowHeight(), text, deck.colour(fore), deck.colour(back));
}

// The setting has to be written before run starts the program. Tests with several two-line
// transfers call this so that their last rows have room to be drawn and clicked.
void tallWindow(DeckProgram& deck)
{
    deck.write("Window Status", "Height", "600");
}

TEST(DccList, ChatsAndATransferFillSevenRowsOnEightLines) {
    DeckProgram deck;
    Lines missing;
    bool belowIsEmpty = false;
    // The lambda acts on the running program and only stores what it saw in locals. The
    // expectations on those follow once run has returned 0, and the same split is used in the
    // tests below.
    EXPECT_EQ(deck.run([&](Deck& running) {
        for (int id : {1, 2, 3})
            running.offerChat(id, ("nick" + std::to_string(id)).c_str(), false, true);
        running.sendStarted(4, "dave", "a.zip", 100);
        const struct {
            int row;
            int x;
            const char* text;
        } rows[] = {{0, 10, "IRC : DCC Chats"}, {1, 23, "nick1"}, {2, 23, "nick2"}, {3, 23, "nick3"},
                    {4, 10, "IRC : DCC Conferences"}, {5, 10, "IRC : DCC Transfers"}, {6, 23, "dave"}};
        // The missing texts are collected instead of a single flag, so a failure names the rows
        // that were not drawn.
        for (const auto& row : rows)
            if (!rowShows(running, row.row, row.x, row.text))
                missing.push_back(row.text);
        // The eighth line is the transfer's second; the ninth is empty.
        belowIsEmpty = true;
        // Looks along a line of 300 pixels, 3 pixels below the top of the ninth line. One pixel in
        // another colour is enough to make the result false.
        for (int x = 0; x < 300; ++x)
            belowIsEmpty = belowIsEmpty && running.listPixel(x, 8 * running.rowHeight() + 3) ==
                                               running.colour("normal-back");
    }), 0);
    EXPECT_EQ(missing, Lines{});
    EXPECT_TRUE(belowIsEmpty);
}

TEST(DccList, HoverAndSelectionColourTheRows) {
    DeckProgram deck;
    bool hovered = false, selectedWhileHovered = false, selected = false, deselected = false, headerKept = false,
         hoverGone = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.offerChat(1, "bob", false, true);
        running.hoverRow(1);
        hovered = rowShows(running, 1, 23, "bob", "hover-fore");
        // The click leaves the mouse on the row, so both states apply at once: the text takes the
        // hover colour and the background takes the selection's. The selection's own text colour
        // can be seen only after the mouse has moved away.
        running.clickRow(1);
        selectedWhileHovered = rowShows(running, 1, 23, "bob", "hover-fore", "select-back");
        running.hoverRow(6);  // below the rows: no hover
        selected = rowShows(running, 1, 23, "bob", "select-fore", "select-back");
        hoverGone = rowShows(running, 0, 10, "IRC : DCC Chats");
        // A second click on the same chat undoes the selection. The mouse must leave the row again
        // before the normal colours can be expected.
        running.clickRow(1);
        running.hoverRow(6);
        deselected = rowShows(running, 1, 23, "bob");
        running.clickRow(0);
        running.clickRow(0);
        running.hoverRow(6);
        headerKept = rowShows(running, 0, 10, "IRC : DCC Chats", "select-fore", "select-back");
    }), 0);
    EXPECT_TRUE(hovered);
    EXPECT_TRUE(selectedWhileHovered) << "the hover colour wins over the selection's";
    EXPECT_TRUE(selected);
    EXPECT_TRUE(hoverGone);
    EXPECT_TRUE(deselected) << "clicking the selected chat again deselects it";
    EXPECT_TRUE(headerKept) << "clicking the selected header again keeps it";
}

TEST(DccList, DoubleClickingAHeaderCollapsesAndExpandsItsCategory) {
    DeckProgram deck;
    bool collapsed = false, collapsedIcon = false, expanded = false;
    Lines contract, expand;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.offerChat(1, "bob", false, true);
        running.offerChat(2, "carol", false, true);
        running.doubleClickRow(0);
        collapsed = rowShows(running, 1, 10, "IRC : DCC Conferences");
        collapsedIcon = running.listShowsIcon(0, 0, "collapsed");
        expand = itemsOf(running.menuOfRow(0, testapi::MenuChoice::byText("&Expand")));
        expanded = rowShows(running, 2, 23, "carol");
        // Without a choice the menu is just read. The category is expanded again by now, so the
        // default item has changed from Expand to Contract.
        contract = itemsOf(running.menuOfRow(0));
    }), 0);
    EXPECT_TRUE(collapsed);
    EXPECT_TRUE(collapsedIcon);
    EXPECT_TRUE(expanded);
    EXPECT_EQ(expand.front(), "&Expand [default]");
    EXPECT_EQ(contract, (Lines{"&Contract [default]", "-", "Remove All Inactive", "Show Empty Folders [x]",
                               "&Preferences"}));
}

// Thirty chats and three headers are more than the list can show. The top row's index runs through
// the test as 0, 1, 0, 3 and back to 1.
TEST(DccList, TheWheelAndTheScrollButtonsMoveTheRows) {
    DeckProgram deck;
    bool wheeledDown = false, wheeledUp = false, scrolledByButton = false, stoppedOnRelease = false,
         backByButton = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        for (int id = 1; id <= 30; ++id)
            running.offerChat(id, ("nick" + std::to_string(id)).c_str(), false, true);
        // nick1 stays hovered and selected while it scrolls.
        running.clickRow(1);
        // 120 is one notch of the wheel in Windows, and a negative value turns it towards the
        // user. One notch moves the list by one row, which brings nick1 to the top line.
        testapi::mouseWheel(-120);
        wheeledDown = rowShows(running, 0, 23, "nick1", "hover-fore", "select-back");
        testapi::mouseWheel(120);
        wheeledUp = rowShows(running, 0, 10, "IRC : DCC Chats");
        // The skin's scroll-down button sits at the right, above the bottom frame.
        const RECT window = running.screenRect(running.window());
        // Taken from the window's screen rectangle because the mouse functions work in screen
        // coordinates, so the test holds wherever the window opens.
        const POINT down{window.right - 15, window.bottom - 15};
        testapi::mouseMove(down.x, down.y);
        testapi::mouseDown();
        // The press scrolls at once from row 0 to row 1, and each of the two waits lets one tick
        // pass: row 2, then row 3, which is nick3.
        running.wait(50);
        running.wait(50);
        scrolledByButton = rowShows(running, 0, 23, "nick3");
        testapi::mouseUp();
        // Far longer than the 50 ms waits that each brought a tick. If the button kept scrolling
        // after its release, nick3 would have left the top line by now.
        running.wait(500);
        stoppedOnRelease = rowShows(running, 0, 23, "nick3");
        const POINT up{window.right - 15, window.top + 27};
        testapi::mouseMove(up.x, up.y);
        testapi::mouseDown();
        running.wait(50);
        testapi::mouseUp();
        // The press and one tick take the top from row 3 back to row 1. The mouse is over the
        // button, yet nick1 still has the hover colour.
        backByButton = rowShows(running, 0, 23, "nick1", "hover-fore", "select-back");
    }), 0);
    EXPECT_TRUE(wheeledDown) << "one row down per wheel turn";
    EXPECT_TRUE(wheeledUp);
    EXPECT_TRUE(scrolledByButton) << "a row on the press and one per tick";
    EXPECT_TRUE(stoppedOnRelease);
    EXPECT_TRUE(backByButton);
}

// One transfer in one status, with the items its context menu must show ahead of those shared by
// all rows.
struct MenuCase {
    const char* name;
    int32_t dccId;
    std::function<void(Deck&)> make;  // brings the record to its status
    Lines items;                      // the row's own items
};

TEST(DccList, EachRowOffersWhatItsStatusAllows) {
    // These end the menu of chats and transfers alike, so the table below lists only what differs
    // between the statuses.
    const Lines common = {"-", "Remove All Inactive", "Show Empty Folders [x]", "&Preferences"};
    const std::string columns =
        "&Show Columns > Bytes Left [x] > Bytes Received [x] > File Size [x] > Time Left [x] > BPS [x]";
    // The inner lambda copies id and report. They are parameters of the outer call and are gone by
    // the time make runs, so capturing them by reference would leave it with dangling references.
    auto state = [](int32_t id, int32_t report) { return [=](Deck& d) { d.state(id, report); }; };
    // The ids 11 to 18 differ from the chats' 1 and 2, and each make function must use the id of
    // its own entry. The complete transfer gets there by progress, 100 of 100 bytes, while the
    // later ones are reported by a state number.
    const MenuCase cases[] = {
        {"waiting", 11, [](Deck&) {}, {columns, "&Cancel"}},
        {"complete", 12, [](Deck& d) { d.progress(12, 100, 0); }, {columns, "&Execute", "&Remove Entry"}},
        {"active", 13, state(13, 0), {columns, "&Close Connection"}},
        {"closed", 14, state(14, 2), {columns, "Remove Entry and &Delete File", "&Remove Entry"}},
        {"end state 3", 15, state(15, 3), {columns, "Remove Entry and &Delete File", "&Remove Entry"}},
        {"end state 4", 16, state(16, 4), {columns, "&Remove Entry"}},
        {"end state 6", 17, state(17, 6), {columns}},
        {"end state 7", 18, state(18, 7), {columns, "&Remove Entry"}},
    };
    DeckProgram deck;
    tallWindow(deck);
    std::vector<Lines> shown;
    Lines chatWaiting, chatActive;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.offerChat(1, "bob", false, true);
        running.offerChat(2, "carol", false, true);
        // Report 0 makes carol's chat active, while bob's stays waiting. The two chats therefore
        // offer different commands.
        running.state(2, 0);
        for (const MenuCase& c : cases) {
            running.sendStarted(c.dccId, "dave", "a.zip", 100);
            c.make(running);
        }
        chatWaiting = itemsOf(running.menuOfRow(1));
        chatActive = itemsOf(running.menuOfRow(2));
        // Rows: chats header and two chats, conferences and transfers headers.
        for (size_t i = 0; i < std::size(cases); ++i)
            shown.push_back(itemsOf(running.menuOfRow(5 + 2 * static_cast<int>(i))));
    }), 0);
    // The items come in by value, so the table's own lists stay as they are.
    auto withCommon = [&](Lines items) {
        items.insert(items.end(), common.begin(), common.end());
        return items;
    };
    EXPECT_EQ(chatWaiting, withCommon({"&Remove Entry"}));
    EXPECT_EQ(chatActive, withCommon({"&Close Connection"}));
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], withCommon(cases[i].items)) << cases[i].name;
}

TEST(DccList, RowCommandsCloseRemoveAndAnswer) {
    DeckProgram deck;
    tallWindow(deck);
    Lines cancelled, closed, removed, afterInactive;
    std::vector<testapi::MessageBoxRecord> boxes;
    bool cancelledKept = false, removedGone = false, inactiveGone = false, activeKept = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.offerChat(1, "bob", false, true);
        running.state(1, 0);
        running.sendStarted(21, "dave", "waiting.zip", 100);
        running.sendStarted(22, "dave", "done.zip", 100);
        running.progress(22, 100, 0);
        running.sendStarted(23, "dave", "closed.zip", 100);
        running.state(23, 2);
        // Each call returns the commands sent since the one before. This one drops what the setup
        // sent, so the lists below hold only what the menu choices cause.
        running.newCommands();
        // Rows: chats header, bob, conferences and transfers headers, then 21, 22, 23.
        running.menuOfRow(1, testapi::MenuChoice::byText("&Close Connection"));
        closed = running.newCommands();
        running.menuOfRow(4, testapi::MenuChoice::byText("&Cancel"));
        cancelled = running.newCommands();
        cancelledKept = rowShows(running, 4, 103, "waiting.zip");

        // Answers are queued before the menu is opened, since the box comes up while the command
        // is still being carried out and would otherwise have no reply waiting.
        testapi::queueMessageBoxAnswer(IDOK);
        running.menuOfRow(6, testapi::MenuChoice::byText("&Execute"));
        testapi::queueMessageBoxAnswer(IDYES);
        running.menuOfRow(8, testapi::MenuChoice::byText("Remove Entry and &Delete File"));
        boxes = testapi::shownMessageBoxes();

        running.menuOfRow(6, testapi::MenuChoice::byText("&Remove Entry"));
        removed = running.newCommands();
        removedGone = rowShows(running, 6, 103, "closed.zip");

        // Chosen on a header but applied to the transfers as well: closed.zip goes, while the
        // active chat and the waiting transfer stay.
        running.menuOfRow(0, testapi::MenuChoice::byText("Remove All Inactive"));
        afterInactive = running.newCommands();
        inactiveGone = !rowShows(running, 6, 103, "closed.zip");
        activeKept = rowShows(running, 1, 23, "bob") && rowShows(running, 4, 103, "waiting.zip");
    }), 0);
    EXPECT_EQ(closed, Lines{"-1|Console|/dcccloseid 1"});
    EXPECT_EQ(cancelled, Lines{"-1|Console|/dcccloseid 21"});
    EXPECT_TRUE(cancelledKept) << "the record stays until the engine reports";
    // The two boxes are counted from the end, so others shown earlier do not shift them. The size
    // check keeps size() - 2 from wrapping around.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].caption, "sorry");
    EXPECT_EQ(boxes[boxes.size() - 2].text, "coming REALLY soon!");
    EXPECT_EQ(boxes.back().caption, "Delete file?");
    EXPECT_EQ(boxes.back().text,
              "Sorry, we suck.  Its not implemented yet, soon! Are you sure you want to delete this file?  IRC does "
              "support RESUME so that you can continue downloading the file in the future.");
    // The low four bits hold the set of buttons. Icon and default-button flags lie above them and
    // are not compared.
    EXPECT_EQ(boxes.back().type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(removed, Lines{"-1|Console|/dcccloseid 22"});
    EXPECT_TRUE(removedGone) << "the next transfer moved up";
    EXPECT_EQ(afterInactive, Lines{}) << "removing inactive records sends nothing";
    EXPECT_TRUE(inactiveGone);
    EXPECT_TRUE(activeKept);
}

TEST(DccList, EmptyFoldersAndColumnsAreChosenFromTheMenu) {
    DeckProgram deck;
    // The column positions checked below follow from this width, so changing it means working out
    // 137 and 543 again.
    deck.write("Window Status", "Width", "760");
    bool noRows = false, rateGone = false, rateBack = false;
    Lines withoutRate;
    EXPECT_EQ(deck.run([&](Deck& running) {
        // There are no records yet, so switching empty folders off removes all three headers and
        // leaves nothing to draw.
        running.menuOfRow(0, testapi::MenuChoice::byText("Show Empty Folders"));
        noRows = true;
        for (int x = 0; x < 300; ++x)
            noRows = noRows && running.listPixel(x, running.rowHeight() / 2) == running.colour("normal-back");

        running.sendStarted(5, "dave", "a.zip", 100);
        // Rows: the transfers' header, then the transfer. Without the rate,
        // four columns share the middle at 25 %: 137 pixels each.
        running.menuOfRow(1, testapi::MenuChoice::byText("BPS"));
        rateGone = running.listShows(103 + 3 * 137, 2 * running.rowHeight(), "Time Left: -", RGB(112, 112, 112),
                                     running.colour("normal-back"));
        withoutRate = itemsOf(running.menuOfRow(1));
        // The same item switches the column back on. Five columns then share the middle at 20 %,
        // 110 pixels each, so the rate starts at 103 + 4 * 110 = 543.
        running.menuOfRow(1, testapi::MenuChoice::byText("BPS"));
        rateBack = running.listShows(543, 2 * running.rowHeight(), "BPS: 0", RGB(112, 112, 112),
                                     running.colour("normal-back"));
    }), 0);
    EXPECT_TRUE(noRows) << "without empty folders an empty list shows nothing";
    EXPECT_TRUE(rateGone);
    EXPECT_EQ(withoutRate.front(),
              "&Show Columns > Bytes Left [x] > Bytes Received [x] > File Size [x] > Time Left [x] > BPS");
    EXPECT_TRUE(rateBack) << "the rate comes back just before the progress column";
}

}  // namespace
}  // namespace deck_test
