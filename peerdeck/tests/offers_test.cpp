// Offers and requests from the IRC engine in the running program: the
// questions they raise, the commands that answer them, the records they
// leave in the list and the nicks remembered in peerdeck.ini.
#include "deck_program.h"

#include "resource_ids.h"

namespace deck_test {
namespace {

// Longer texts are cut to the buffer's 1023 characters. The longest text read here, the warning,
// stays well below that.
std::string itemText(HWND dialog, int id)
{
    char text[1024] = {};
    GetWindowText(testapi::dialogItem(dialog, id), text, sizeof text);
    return text;
}

Lines comboItems(HWND dialog, int id)
{
    // CB_GETLBTEXT is given no buffer size, so the entries must be shorter than 256 characters. An
    // error count of -1 simply gives an empty list.
    HWND box = testapi::dialogItem(dialog, id);
    Lines items;
    const auto count = static_cast<int>(SendMessage(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// The list's top rows hold the chats' header and then the chats.
bool listsChat(Deck& deck, int row, const std::string& nick)
{
    // Row 0 is the header, so the first chat is row 1.
    return deck.listShows(23, row * deck.rowHeight(), nick, deck.colour("normal-fore"), deck.colour("normal-back"));
}

// listed stands for two results that go together: the chat's row in the list and its nick in the
// settings file.
struct ChatCase {
    const char* name;
    const char* nick;
    bool encrypted;
    bool accepted;
    int answer;  // to the question; 0 when none may come
    Lines commands;
    bool listed;
};

TEST(DccOffers, ChatOffersAskUnlessAcceptedAndAnswerTheEngine) {
    // A yes sends the chat command and a no closes the offer by its id. An offer the engine
    // accepted needs no command. A nick with a line break or a quote could change the command it
    // is put into, so such an offer is closed without a question.
    const ChatCase cases[] = {
        {"answered yes", "bob", false, false, IDYES, {"3|Console|/dcc chat bob"}, true},
        {"encrypted, answered yes", "bob", true, false, IDYES, {"3|Console|/dcc echat bob"}, true},
        {"answered no", "bob", false, false, IDNO, {"-1|Console|/dcccloseid 7"}, false},
        {"accepted by the engine", "bob", false, true, 0, {}, true},
        {"a nick that would end the line", "bob\r\n/quit", false, false, 0, {"-1|Console|/dcccloseid 7"}, false},
        {"a nick with a quote", "bo\"b", false, false, 0, {"-1|Console|/dcccloseid 7"}, false},
    };
    // Each case starts a new program, so no records or remembered nicks carry over from the one
    // before.
    for (const ChatCase& c : cases) {
        DeckProgram deck;
        Lines commands;
        bool listed = false;
        bool headerFollows = false;
        std::vector<testapi::MessageBoxRecord> boxes;
        EXPECT_EQ(deck.run([&](Deck& running) {
            if (c.answer)
                testapi::queueMessageBoxAnswer(c.answer);
            // Counts the boxes shown so far, so that only those raised by this offer are looked
            // at.
            const size_t before = testapi::shownMessageBoxes().size();
            running.offerChat(7, c.nick, c.encrypted, c.accepted);
            commands = running.newCommands();
            const auto shown = testapi::shownMessageBoxes();
            boxes.assign(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end());
            listed = listsChat(running, 1, c.nick);
            headerFollows = running.listShows(10, (listed ? 2 : 1) * running.rowHeight(), "IRC : DCC Conferences",
                                              running.colour("normal-fore"), running.colour("normal-back"));
        }), 0) << c.name;
        EXPECT_EQ(commands, c.commands) << c.name;
        EXPECT_EQ(listed, c.listed) << c.name;
        EXPECT_TRUE(headerFollows) << c.name;
        // Must stop the case on a mismatch, as boxes[0] is read next.
        ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u) << c.name;
        if (c.answer) {
            EXPECT_EQ(boxes[0].text, c.nick);
            EXPECT_EQ(boxes[0].caption, c.encrypted ? "Accept a DCC Chat (Encrypted) from"
                                                    : "Accept a DCC Chat (Non-encrypted) from");
            EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_YESNO));
        }
        EXPECT_EQ(deck.read("DCC Nicks", "Nick000"), c.listed ? "bob" : "<none>") << c.name;
    }
}

// The offer passes through two dialogs, the accept question and the save dialog. Only then is the
// command sent, the transfer listed and the nick remembered.
TEST(DccOffers, AFileOfferAcceptedIsSavedWhereTheUserChose) {
    DeckProgram deck;
    const std::string downloads = deck.folder("downloads");
    std::string warning, shownNick, shownFile;
    bool ignoreDisabled = false, acceptFocused = false, nickBoxDisabled = false;
    Lines commands;
    bool transferShown = false, barShown = false, completeShown = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        // Both dialogs come up inside offerFile, which does not return until they are closed, so
        // their answers have to be in place before it is called.
        testapi::answerNextDialog([&](HWND dialog) {
            shownNick = itemText(dialog, IDC_NICK);
            shownFile = itemText(dialog, IDC_FILE);
            warning = itemText(dialog, IDC_WARNING);
            ignoreDisabled = !IsWindowEnabled(testapi::dialogItem(dialog, IDC_OPTION));
            acceptFocused = GetFocus() == testapi::dialogItem(dialog, IDC_ACCEPT);
            testapi::clickButton(dialog, IDC_ACCEPT);
        });
        // The second window is the program's own part of the file dialog, which holds the nick
        // box. That box is there when saving too, but disabled.
        testapi::queueFileDialogAnswer(testapi::DialogChoice::driveWith([&](HWND, HWND child) {
            nickBoxDisabled = !IsWindowEnabled(testapi::dialogItem(child, IDC_NICK));
            return testapi::DialogChoice::choose(downloads + "notes.txt");
        }));
        running.offerFile(9, "bob", "notes.txt", 1000);
        commands = running.newCommands();
        transferShown = running.listShows(23, 3 * running.rowHeight(), "bob", running.colour("normal-fore"),
                                          running.colour("normal-back"));
        barShown = IsWindowVisible(running.bar(9));
        // Supplies all the 1000 bytes that were offered, which turns the row's icon to complete
        // and leaves a file of that size in the chosen folder.
        running.receive(9, 1000);
        completeShown = running.listShowsIcon(10, 3 * running.rowHeight(), "complete");
    }), 0);
    EXPECT_EQ(shownNick, "bob");
    EXPECT_EQ(shownFile, "notes.txt");
    EXPECT_EQ(warning,
              "Warning.  As with all files downloaded from the internet, this file may be a virus or other "
              "malicious software.  Please make sure you know the sender and run the file through a virus scanner "
              "prior to running the software.");
    EXPECT_TRUE(ignoreDisabled);
    EXPECT_TRUE(acceptFocused);
    EXPECT_TRUE(nickBoxDisabled) << "the nick box is for sending";
    const auto dialogs = testapi::shownFileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].initialFile, "notes.txt");
    EXPECT_EQ(dialogs[0].filters, (Lines{"All (*.*)", "*.*"}));
    // These flags bring the resizable dialog with the program's own template and hook. Only their
    // presence is checked, so others may be set as well.
    const DWORD wanted = OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    EXPECT_EQ(dialogs[0].flags & wanted, wanted);
    // The dialog itself must not ask about overwriting, because the program puts its own question
    // when the file exists, with resuming as a further choice.
    EXPECT_EQ(dialogs[0].flags & OFN_OVERWRITEPROMPT, 0u);
    // The offered name comes first and the local path second, both in quotes because either may
    // contain spaces.
    EXPECT_EQ(commands, Lines{"3|Console|/dcc get bob \"notes.txt\" \"" + downloads + "notes.txt\""});
    EXPECT_TRUE(transferShown);
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(completeShown) << "all 1000 bytes came";
    EXPECT_EQ(fs::file_size(deck.program.root / "downloads" / "notes.txt"), 1000u);
    EXPECT_EQ(deck.read("DCC Nicks", "Nick000"), "bob");
}

struct RefusalCase {
    const char* name;
    bool accept;  // answer to the incoming file question
    Lines commands;
    size_t saveDialogs;
};

// Both ways end in the same close command, with no transfer listed and no nick remembered. They
// differ in whether the save dialog was reached.
TEST(DccOffers, DeniedOrUnsavedFileOffersAreClosed) {
    const RefusalCase cases[] = {
        {"denied", false, {"-1|Console|/dcccloseid 9"}, 0},
        {"the save cancelled", true, {"-1|Console|/dcccloseid 9"}, 1},
    };
    for (const RefusalCase& c : cases) {
        DeckProgram deck;
        Lines commands;
        // Starts as true, so the test cannot pass if the program never gets as far as looking for
        // the bar.
        bool listed = true;
        EXPECT_EQ(deck.run([&](Deck& running) {
            testapi::answerNextDialog([&](HWND dialog) { testapi::clickButton(dialog, c.accept ? IDC_ACCEPT : IDC_DENY); });
            // Queued in both cases, though a denied offer never opens the save dialog and leaves
            // this answer unused.
            testapi::queueFileDialogAnswer(testapi::DialogChoice::cancel());
            running.offerFile(9, "bob", "notes.txt", 1000);
            commands = running.newCommands();
            listed = running.bar(9) != nullptr;
        }), 0) << c.name;
        EXPECT_EQ(commands, c.commands) << c.name;
        EXPECT_EQ(testapi::shownFileDialogs().size(), c.saveDialogs) << c.name;
        EXPECT_FALSE(listed) << c.name;
        EXPECT_EQ(deck.read("DCC Nicks", "Nick000"), "<none>") << c.name;
    }
}

// verb is the word after /dcc in the command, and savedAs is the file the user ends up with in the
// downloads folder.
struct ExistingCase {
    const char* name;
    int button;  // of the resume question
    std::string verb;
    const char* savedAs;
};

TEST(DccOffers, SavingOverAnExistingFileAsksToResumeOrOverwrite) {
    const ExistingCase cases[] = {
        {"resume", IDOK, "resume", "notes.txt"},
        {"overwrite", IDC_OVERWRITE, "get", "notes.txt"},
        {"cancel goes back to the save dialog", IDCANCEL, "get", "other.txt"},
    };
    for (const ExistingCase& c : cases) {
        DeckProgram deck;
        const std::string downloads = deck.folder("downloads");
        {
            // The three bytes are what the question shows as the local size, next to the 1000 of
            // the offer. The file is closed before the program starts, so its full size is on
            // disk.
            FILE* existing = std::fopen((deck.program.root / "downloads" / "notes.txt").c_str(), "wb");
            std::fputs("abc", existing);
            std::fclose(existing);
        }
        Lines question;
        Lines commands;
        EXPECT_EQ(deck.run([&](Deck& running) {
            testapi::answerNextDialog([](HWND dialog) { testapi::clickButton(dialog, IDC_ACCEPT); });
            // The second dialog is the resume question. It appears only after an existing file has
            // been chosen, so this answer has to follow the one for the offer.
            testapi::answerNextDialog([&](HWND dialog) {
                char caption[64] = {};
                GetWindowText(dialog, caption, sizeof caption);
                question = {caption, itemText(dialog, IDC_NICK), itemText(dialog, IDC_FILE),
                            itemText(dialog, IDC_LOCAL_SIZE), itemText(dialog, IDC_REMOTE_SIZE)};
                testapi::clickButton(dialog, c.button);
            });
            // The first choice hits the existing file. The second is needed only when the question
            // is cancelled, and other.txt does not exist, so no further question follows.
            testapi::queueFileDialogAnswer(testapi::DialogChoice::choose(downloads + "notes.txt"));
            testapi::queueFileDialogAnswer(testapi::DialogChoice::choose(downloads + "other.txt"));
            running.offerFile(9, "bob", "notes.txt", 1000);
            commands = running.newCommands();
        }), 0) << c.name;
        EXPECT_EQ(question, (Lines{"Resume Transfer", "bob", downloads + "notes.txt", "3", "1000"})) << c.name;
        EXPECT_EQ(commands, Lines{"3|Console|/dcc " + c.verb + " bob \"notes.txt\" \"" + downloads + c.savedAs + "\""})
            << c.name;
        const auto dialogs = testapi::shownFileDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        // Cancelling the question does not close the save dialog: it stays one dialog with two
        // names tried, notes.txt and then other.txt.
        EXPECT_EQ(dialogs[0].tried.size(), c.button == IDCANCEL ? 2u : 1u) << c.name;
    }
}

struct HostileCase {
    const char* offered;
    std::string suggested;
};

// What follows the last slash or backslash is kept, then outer spaces and trailing dots go, and
// characters Windows does not allow become underscores, six of them in "what______.txt". If
// nothing usable remains, as with "..", the name is "download". A long name is cut to 128
// characters, 124 and the extension.
TEST(DccOffers, HostileFileNamesNeverLeadOutOfTheChosenFolder) {
    // Must outlive the table, which holds only a pointer into this string.
    const std::string longName = std::string(300, 'x') + ".txt";
    const HostileCase cases[] = {
        {"..\\..\\evil.txt", "evil.txt"},
        {"../../../etc/passwd", "passwd"},
        {"C:\\Windows\\win.ini", "win.ini"},
        {"a/b\\c.txt", "c.txt"},
        {"..", "download"},
        {"  spaced .txt. ", "spaced .txt"},
        {"what?<>|*:.txt", "what______.txt"},
        {longName.c_str(), std::string(124, 'x') + ".txt"},
    };
    for (const HostileCase& c : cases) {
        DeckProgram deck;
        const std::string downloads = deck.folder("downloads");
        // The tree is recorded before the program runs, so that a file written anywhere below the
        // root can be told apart from the ones the setup made.
        std::vector<fs::path> filesBefore;
        for (const auto& entry : fs::recursive_directory_iterator(deck.program.root))
            filesBefore.push_back(entry.path());
        std::string shownName;
        EXPECT_EQ(deck.run([&](Deck& running) {
            testapi::answerNextDialog([&](HWND dialog) {
                shownName = itemText(dialog, IDC_FILE);
                testapi::clickButton(dialog, IDC_ACCEPT);
            });
            // The user keeps the suggested name in the folder of their choice.
            testapi::queueFileDialogAnswer(testapi::DialogChoice::driveWith([&](HWND dialog, HWND) {
                // The name is read back from the dialog instead of the table, so the file is saved
                // under what the program really suggested.
                char suggested[MAX_PATH] = {};
                GetDlgItemText(dialog, 0x0480, suggested, sizeof suggested);
                return testapi::DialogChoice::choose(downloads + suggested);
            }));
            running.offerFile(9, "bob", c.offered, 10);
            // Writes the file, so the check on the folders sees where the data landed and not just
            // which name was shown.
            running.receive(9, 10);
        }), 0) << c.offered;
        EXPECT_EQ(shownName, c.suggested) << c.offered;
        EXPECT_EQ(testapi::shownFileDialogs().at(0).initialFile, c.suggested) << c.offered;
        EXPECT_TRUE(fs::exists(deck.program.root / "downloads" / c.suggested)) << c.offered;
        // Besides the settings the program writes, only the download is new.
        for (const auto& entry : fs::recursive_directory_iterator(deck.program.root)) {
            const fs::path relative = fs::relative(entry.path(), deck.program.root);
            const bool known = std::find(filesBefore.begin(), filesBefore.end(), entry.path()) != filesBefore.end();
            // Three kinds of entry are accepted: those from before the run, those under "users",
            // and the one download. A name that climbed out of the chosen folder would show up as
            // a fourth within the root.
            EXPECT_TRUE(known || *relative.begin() == "users" || relative == fs::path("downloads") / c.suggested)
                << c.offered << ": " << relative;
        }
    }
}

// The file name goes into the command between quotes and the nick without them. A quote, a line
// break or another control character in the name, or a space in the nick, would therefore break
// the command, and a null nick leaves nobody to name.
TEST(DccOffers, OffersWhoseNamesCannotBeQuotedAreRefusedUnasked) {
    DeckProgram deck;
    Lines commands;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.offerFile(9, "bob", "say \"hi\".txt", 10);
        running.offerFile(10, "bo b", "notes.txt", 10);
        running.offerFile(11, nullptr, "notes.txt", 10);
        running.offerFile(12, "bob", "line\r\n/quit", 10);
        running.offerFile(13, "bob", "ctcp\x01.txt", 10);
        commands = running.newCommands();
    }), 0);
    // One close command for each offer, in the order they came, so a refusal does not hold up the
    // offers behind it.
    EXPECT_EQ(commands, (Lines{"-1|Console|/dcccloseid 9", "-1|Console|/dcccloseid 10", "-1|Console|/dcccloseid 11",
                               "-1|Console|/dcccloseid 12", "-1|Console|/dcccloseid 13"}));
    EXPECT_EQ(testapi::pendingDialogAnswers(), 0);
    EXPECT_TRUE(testapi::shownFileDialogs().empty());
}

// The engine has already accepted, so there is no question, no save dialog and no command. The
// path in the offered name is still cut down to its last part before it is listed.
TEST(DccOffers, AFileTheEngineAcceptedIsListedUnderItsPlainName) {
    DeckProgram deck;
    Lines commands;
    bool shown = false;
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.offerFile(9, "bob", "..\\up\\notes.txt", 1000, true);
        commands = running.newCommands();
        // The file name stands 80 pixels to the right of the nick on the transfer's first line.
        shown = running.listShows(23 + 80, 3 * running.rowHeight(), "notes.txt", running.colour("normal-fore"),
                                  running.colour("normal-back"));
    }), 0);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(testapi::shownFileDialogs().empty());
    EXPECT_EQ(deck.read("DCC Nicks", "Nick000"), "bob");
}

// Has to be called before run, so that the nicks are in the settings when the program looks for
// them. The keys are numbered from Nick000 with three digits, and the count is stored beside them.
void rememberNicks(DeckProgram& deck, const Lines& nicks)
{
    deck.write("DCC Nicks", "Num Nicks", std::to_string(nicks.size()).c_str());
    for (size_t i = 0; i < nicks.size(); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Nick%03zu", i);
        deck.write("DCC Nicks", key, nicks[i].c_str());
    }
}

// Bob matches the stored bob, whose spelling is kept. dave is new and becomes the fourth nick, and
// DAVE then matches dave, so the count ends at 4 with Nick003 as the last key.
TEST(DccOffers, NicksAreRememberedOnceWhateverTheirCase) {
    DeckProgram deck;
    rememberNicks(deck, {"alice", "bob", "carol"});
    EXPECT_EQ(deck.run([&](Deck& running) {
        running.offerChat(7, "Bob", false, true);
        running.offerChat(8, "dave", false, true);
        running.offerChat(9, "DAVE", false, true);
    }), 0);
    EXPECT_EQ(deck.read("DCC Nicks", "Num Nicks"), "4");
    EXPECT_EQ(deck.read("DCC Nicks", "Nick001"), "bob");
    EXPECT_EQ(deck.read("DCC Nicks", "Nick003"), "dave");
    EXPECT_EQ(deck.read("DCC Nicks", "Nick004"), "<none>");
}

TEST(DccOffers, SendingAFileAsksForTheNickUntilThereIsOne) {
    DeckProgram deck;
    rememberNicks(deck, {"alice", "carol"});
    const std::string outgoing = deck.folder("outgoing");
    // The open dialog accepts only files that exist, so an empty one is made here. Its content
    // plays no part.
    std::fclose(std::fopen((deck.program.root / "outgoing" / "song.mp3").c_str(), "wb"));
    Lines offered, commands;
    std::string refusal;
    bool labelEnabled = false;
    // Starts at -1, so the expected 0 can only have come from route.
    INT_PTR result = -1;
    std::string chosenNick;
    EXPECT_EQ(deck.run([&](Deck& running) {
        // The first try picks a good file but a nick of one character. The program shows an error
        // and keeps the dialog open, and the second function then answers with a proper nick.
        testapi::queueFileDialogAnswer(testapi::DialogChoice::driveWith([&](HWND, HWND child) {
            offered = comboItems(child, IDC_NICK);
            labelEnabled = IsWindowEnabled(testapi::dialogItem(child, IDC_NICK_LABEL));
            testapi::replaceText(child, IDC_NICK, "a");
            return testapi::DialogChoice::choose(outgoing + "song.mp3");
        }));
        testapi::queueMessageBoxAnswer(IDOK);
        testapi::queueFileDialogAnswer(testapi::DialogChoice::driveWith([&](HWND, HWND child) {
            testapi::replaceText(child, IDC_NICK, "alice");
            return testapi::DialogChoice::choose(outgoing + "song.mp3");
        }));
        char given[] = "zed";
        // The first field carries a pointer to the proposed nick, stored as an integer, so given
        // must live until route has returned. The 4 comes back as the number at the front of the
        // command.
        DccEvent request{reinterpret_cast<INT_PTR>(given), 4, 0, 0, 0, 0, nullptr, nullptr};
        result = running.route(PEERDECK_SEND_FILE, request);
        // The program has put a pointer to the chosen nick into the field. The text is copied at
        // once, so the check after the run does not depend on what the pointer refers to by then.
        chosenNick = reinterpret_cast<const char*>(request.dccId);
        commands = running.newCommands();
        const auto boxes = testapi::shownMessageBoxes();
        refusal = boxes.empty() ? "" : boxes.back().caption + ": " + boxes.back().text;
    }), 0);
    EXPECT_EQ(offered, (Lines{"zed", "alice", "carol"})) << "the engine's nick first, then the remembered ones";
    EXPECT_TRUE(labelEnabled);
    EXPECT_EQ(refusal, "Error: Please select a nick to send to") << "one character is not a nick";
    EXPECT_EQ(commands, Lines{"4|Console|/dcc send alice \"" + outgoing + "song.mp3\""});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(chosenNick, "alice") << "the request is left naming the chosen nick";
    const auto dialogs = testapi::shownFileDialogs();
    // One dialog with two tries, which shows that the refusal did not close it and open another.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].initialFile, "*.*");
    EXPECT_EQ(dialogs[0].flags & (OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT), static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT));
    EXPECT_EQ(dialogs[0].tried.size(), 2u);
    EXPECT_EQ(deck.read("DCC Nicks", "Num Nicks"), "2") << "alice was known";
}

// The result is 0 here just as after a file was sent, so a caller cannot tell the two apart by it.
// Only the missing command shows that nothing happened.
TEST(DccOffers, ACancelledSendSendsNothing) {
    DeckProgram deck;
    Lines commands;
    INT_PTR result = -1;
    EXPECT_EQ(deck.run([&](Deck& running) {
        testapi::queueFileDialogAnswer(testapi::DialogChoice::cancel());
        DccEvent request{0, -1, 0, 0, 0, 0, nullptr, nullptr};
        result = running.route(PEERDECK_SEND_FILE, request);
        commands = running.newCommands();
    }), 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(commands.empty());
}

TEST(DccOffers, ADccChatRequestAsksWhomToChatWith) {
    DeckProgram deck;
    rememberNicks(deck, {"alice", "carol"});
    Lines offered, commands;
    bool presetEncrypted = false, nickFocused = false;
    std::string refusal;
    // The third field, kind, is 1 and asks for the encryption box to be checked at first. Both
    // requests are declared outside the lambda because what the program writes into them is
    // checked after the run.
    DccEvent request{12345, 4, 1, 0, 0, 0, nullptr, nullptr};
    DccEvent cancelled{12345, 4, 1, 0, 0, 0, nullptr, nullptr};
    EXPECT_EQ(deck.run([&](Deck& running) {
        testapi::answerNextDialog([&](HWND dialog) {
            offered = comboItems(dialog, IDC_NICK);
            presetEncrypted = IsDlgButtonChecked(dialog, IDC_ENCRYPTED) == BST_CHECKED;
            // In a combo box the focus may be on its inner edit field, whose parent is the box, so
            // either window counts.
            nickFocused = GetFocus() == testapi::dialogItem(dialog, IDC_NICK) ||
                          GetParent(GetFocus()) == testapi::dialogItem(dialog, IDC_NICK);
            // An empty nick is refused, then carol is chosen without encryption.
            testapi::replaceText(dialog, IDC_NICK, "");
            // The error box comes up during the click on OK, so its answer is queued first. The
            // dialog stays open after it, and the same function goes on to fill it in.
            testapi::queueMessageBoxAnswer(IDOK);
            testapi::clickButton(dialog, IDOK);
            const auto boxes = testapi::shownMessageBoxes();
            refusal = boxes.empty() ? "" : boxes.back().caption + ": " + boxes.back().text;
            testapi::replaceText(dialog, IDC_NICK, "carol");
            // The box was checked from the start, so one click clears it. The command is then chat
            // and not echat.
            testapi::clickButton(dialog, IDC_ENCRYPTED);
            testapi::clickButton(dialog, IDOK);
        });
        running.route(PEERDECK_CHAT, request);
        // The second request is cancelled. It adds no command, so the list below holds only the
        // first request's.
        testapi::answerNextDialog([](HWND dialog) { testapi::clickButton(dialog, IDCANCEL); });
        running.route(PEERDECK_CHAT, cancelled);
        commands = running.newCommands();
    }), 0);
    EXPECT_EQ(offered, (Lines{"alice", "carol"}));
    EXPECT_TRUE(presetEncrypted);
    EXPECT_TRUE(nickFocused);
    EXPECT_EQ(refusal, "Error: Please select a nick to chat with");
    EXPECT_EQ(commands, Lines{"4|Console|/dcc chat carol"});
    EXPECT_EQ(request.kind, 0) << "the request keeps the check box's state";
    EXPECT_EQ(request.dccId, 12345) << "and its first field";
    // Cancelling leaves kind as the caller set it.
    EXPECT_EQ(cancelled.kind, 1);
}

}  // namespace
}  // namespace deck_test
