// Family 0x000F (user directory) - searches by e-mail, by name and address
// and by interest on the directory service connection, their results into
// the results dialog, and the list of interests with its popup menu.
#include "handlers.h"
#include "wire/tlv.h"
#include "winuser.h"

namespace oscar {

namespace {

// Sends directory searches, puts their replies into the results dialog, and keeps the tree of
// interests with its popup menu. A reply is decoded completely before a queued fill writes to the
// dialog. The first interest list is read once into the shared tree of core.interests(), where
// categories and items get rising command ids. The menu shows those ids, and findInterestName
// turns a chosen one back into its text.
constexpr size_t kResultFieldLimit = 1023;
// One below the first interest id, so the <None> entry cannot clash with ids counted upward from
// 5000.
constexpr int32_t kNoInterestCommand = 4999;
constexpr int32_t kFirstInterestCommand = 5000;

// Every search goes out with request id 0, and the reply handler reads no request id; it goes by
// which search dialog is open.
void sendSearch(OscarCore& core, Session& session, Connection& directory, const ByteWriter& body) {
    core.sendSnacWithId(session, directory, 0x0F, 0x02, 0, body);
}

ByteWriter searchHead() {
    ByteWriter body;
    body.putTlv(0x1C, "us-ascii").putTlvU16(0x0A, 1);
    return body;
}

// One record of a search reply as a row: screen name, first name, last
// name, city, state, country.
bool readRecord(OscarCore& core, Session& session, ByteReader& reader, std::vector<std::string>& row) {
    uint16_t count = reader.u16();
    if (reader.failed()) return false;
    // The caller passes the same row for each record, so it is emptied first. A field the record
    // lacks stays blank in its own column instead of shifting the others.
    row.assign(6, std::string());
    TlvNode tlv;
    for (uint16_t i = 0; i < count; ++i) {
        // A field that overruns the data rejects the whole record, including the columns already
        // filled.
        if (readTlv(reader, tlv, false) == TlvRead::Overrun) return false;
        std::string value = tlv.value.substr(0, kResultFieldLimit);
        // Fields may come in any order, since the type alone picks the column; a repeated type
        // overwrites the earlier value.
        switch (tlv.type) {
        case 0x09: row[0] = value; break;
        case 0x01: row[1] = value; break;
        case 0x02: row[2] = value; break;
        case 0x08: row[3] = value; break;
        case 0x07: row[4] = value; break;
        case 0x0E: row[5] = value; break;
        // These types are expected but have no column, so they are passed over without the console
        // line for unknown ones.
        case 0x03:
        case 0x0F:
        case 0x06:
        case 0x23: break;
        default:
            core.outbox().printToConsole(session, "Unknown value in user search result %02x! (%s)", tlv.type,
                                         value.c_str());
            break;
        }
    }
    return true;
}

// Searches depth first. The pointer refers into the vectors of the tree and is good only until
// they change.
InterestNode* findInterest(std::vector<InterestNode>& nodes, int32_t commandId) {
    for (InterestNode& node : nodes) {
        if (node.commandId == commandId) return &node;
        if (InterestNode* child = findInterest(node.children, commandId)) return child;
    }
    return nullptr;
}

void buildInterestMenu(InterestTree& tree) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kNoInterestCommand, "<None>");
    for (const InterestNode& category : tree.categories) {
        // A category without items can be chosen itself, under its own command id. One with items
        // becomes a submenu, and its own id does not appear in the menu.
        if (category.children.empty()) {
            AppendMenu(menu, MF_STRING, category.commandId, category.name.c_str());
            continue;
        }
        HMENU items = CreatePopupMenu();
        for (const InterestNode& item : category.children)
            AppendMenu(items, MF_STRING, item.commandId, item.name.c_str());
        // With MF_POPUP the third argument is the submenu's handle, not a command id. The parent
        // then owns the submenu and destroys it along with itself.
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(items), category.name.c_str());
    }
    tree.menu = menu;
}

}  // namespace

void requestInterestList(OscarCore& core, Session& session, Connection& directory) {
    core.sendSnac(session, directory, 0x0F, 0x04, ByteWriter());
}

void sendDirectorySearchByName(OscarCore& core, Session& session, Connection& directory, const DirectoryTexts& texts) {
    ByteWriter body;
    putDirectorySearch(body, 1, texts);
    sendSearch(core, session, directory, body);
}

void sendDirectorySearchByEmail(OscarCore& core, Session& session, Connection& directory, const std::string& email) {
    ByteWriter body = searchHead();
    body.putTlv(0x05, email);
    sendSearch(core, session, directory, body);
}

void sendDirectorySearchByInterest(OscarCore& core, Session& session, Connection& directory,
                                   const std::string& interest) {
    ByteWriter body = searchHead();
    body.putTlv(0x0B, interest);
    sendSearch(core, session, directory, body);
}

std::optional<std::string> findInterestName(OscarCore& core, int32_t commandId) {
    InterestTree& tree = core.interests();
    // The <None> entry is not in the tree, so its id is answered before the search; an id that is
    // nowhere gives nullopt.
    if (commandId == kNoInterestCommand) return tree.noneText;
    InterestNode* node = findInterest(tree.categories, commandId);
    return node ? std::optional(node->name) : std::nullopt;
}

// Subtype 0x0003: one reply of a directory search.
void onDirectorySearchReply(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    OscarDialogs& dialogs = core.dialogs();
    if (!dialogs.aimResults) {
        for (int kind = 0; kind < AIM_SEARCH_KINDS; ++kind)
            if (dialogs.aimSearch[kind]) {
                // The event number is the base plus the kind of search, so the SELF_AIM_RESULTS
                // events must keep the order of the kinds. Only the first open search dialog
                // raises one.
                core.outbox().selfEvent(session, SELF_AIM_RESULTS_FIRST + kind, std::string(), 0, std::string());
                break;
            }
    }
    // The dialog may not exist yet when it has just been asked for, so fillLater gets a way to
    // look up the handle and not its present value.
    auto results = [](OscarDialogs& d) { return d.aimResults; };
    ByteReader reader(payload, kSnacHeaderSize);
    uint16_t status = reader.u16();
    reader.u16();
    uint16_t count = reader.u16();
    if (reader.failed()) return;
    // With no results the first text wins even if the status is 3.
    if (count == 0 || status == 3) {
        const char* line = count == 0 ? "There were no results to your query.  Please try again."
                                      : "Too many results.  Please narrow the search by providing additional "
                                        "information.";
        // The pointer is captured as it is because it names a string literal; a pointer to a local
        // buffer would dangle once this handler returns.
        core.fillLater(results, [line](HWND dialog) { fill::text(dialog, CTL_RESULTS_LINE, line); });
        return;
    }
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    // Stops at the first record that cannot be read and keeps the rows before it.
    for (uint16_t i = 0; i < count && readRecord(core, session, reader, row); ++i) rows.push_back(row);
    // Both values are captured by copy, since the locals may be gone when the fill runs.
    core.fillLater(results, [count, rows](HWND dialog) {
        fill::text(dialog, CTL_RESULTS_COUNT, aimCountLine(fill::read(dialog, CTL_RESULTS_COUNT), count));
        for (size_t i = 0; i < rows.size(); ++i) fill::row(dialog, CTL_RESULTS_LIST, rows[i], i == 0);
    });
}

// Subtype 0x0005: the interests users may choose from, kept from the first
// list of the component's life.
void onInterestList(OscarCore& core, Session&, Connection&, std::string_view payload) {
    InterestTree& tree = core.interests();
    if (tree.built) return;
    // Set before reading, so whatever the first list yields, later ones are ignored and the
    // command ids stay stable.
    tree.built = true;
    ByteReader reader(payload, 14);
    int32_t nextCommand = kFirstInterestCommand;
    TlvNode tlv;
    while (reader.remaining() > 0 && readTlv(reader, tlv, false) != TlvRead::Overrun) {
        uint8_t kind = static_cast<uint8_t>(tlv.type >> 8);
        int32_t code = tlv.type & 0xFF;
        // The high byte is the kind and the low byte the category code: 0x0105 opens category 5
        // and 0x0205 is an item in it. 0x0200 also has kind 2, so it must be tested first; it
        // stands at the top level by itself.
        if (tlv.type == 0x0200) {
            tree.categories.push_back({0, nextCommand++, tlv.value, {}});
        } else if (kind == 1) {
            tree.categories.push_back({code, nextCommand++, tlv.value, {}});
        } else if (kind == 2) {
            // An item joins the first category with its code, which must already have been read.
            // One without a category is dropped but still uses up an id.
            int32_t command = nextCommand++;
            for (InterestNode& category : tree.categories)
                if (category.code == code) {
                    category.children.push_back({code, command, tlv.value, {}});
                    break;
                }
        }
    }
    // Built only after all items are filed, because having children decides whether a category
    // becomes a submenu.
    buildInterestMenu(tree);
}

}  // namespace oscar
