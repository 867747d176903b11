// Family 0x0015 (ICQ) replies - offline messages and their end, settings
// results, user details into the details pages, and search results into the
// results dialog or a nickname lookup.
#include <stdio.h>
#include <stdlib.h>

#include "handlers.h"
#include "wire/icq_block.h"

namespace oscar {

namespace {

// Turns each decoded ICQ reply into console lines, profile changes, buddy renames and dialog
// updates. onIcqReply drops replies for another UIN and splits the rest by type; meta replies go
// on to onMetaReply, which picks a handler by these subtypes. Detail replies are tied to their
// question through the request id, while search replies are matched by what is open now: a results
// dialog, a search dialog or a queued nickname lookup. Dialog texts go through core.fillLater, so
// the handlers read a reply completely before they store or show its details.
enum IcqMetaReplySubtype : uint16_t {
    REPLY_AUTHORIZATION = 0x00A0,
    REPLY_PASSWORD = 0x00AA,
    REPLY_BASIC = 0x00C8,
    REPLY_WORK = 0x00D2,
    REPLY_MORE = 0x00DC,
    REPLY_ABOUT = 0x00E6,
    REPLY_SEARCH_FIRST = 0x0190,
    REPLY_SEARCH_USER = 0x019A,
    REPLY_SEARCH_FOUND = 0x01A4,
    REPLY_SEARCH_LAST = 0x01AE,
};

// Meta subtypes that onMetaReply drops without looking at their result byte. A subtype missing
// both here and in its switch ends up as an unknown response on the console.
constexpr uint16_t kSaveAcks[] = {0x0064, 0x006E, 0x0078, 0x0082, 0x00EB, 0x00F0, 0x00FA, 0x010E};

using Texts = std::vector<std::string>;

// `count` LE texts; false when one runs past the reply.
bool readTexts(ByteReader& reader, size_t count, Texts& texts) {
    // Sized before reading, so after a true result the callers may index every entry up to count -
    // 1. After false the texts are only partly filled and the callers discard them.
    texts.resize(count);
    for (std::string& text : texts)
        if (!readLEString(reader, text)) return false;
    return true;
}

// Fills a details page once the lock is released, the page read then.
void fillPage(OscarCore& core, IcqDetailsPage page, std::vector<std::pair<int, std::string>> controls) {
    // The page is looked up inside the callback, not here, because the dialog may be created or
    // closed before the callback runs.
    core.fillLater([page](OscarDialogs& dialogs) { return dialogs.icqDetails[page]; },
                   [controls = std::move(controls)](HWND dialog) {
                       // The controls are moved into the callback because it outlives this call;
                       // references to the caller's texts would dangle by then.
                       for (const auto& [control, text] : controls) fill::text(dialog, control, text);
                   });
}

// The fields are read in wire order: sender UIN, year in two bytes, then month, day, hour, minute,
// type and flags in one byte each, then the text.
void onOfflineMessage(OscarCore& core, Session& session, ByteReader reader) {
    IcqMessage message;
    message.offline = true;
    message.sender = std::to_string(reader.u32le());
    message.year = reader.u16le();
    message.month = reader.u8();
    message.day = reader.u8();
    message.hour = reader.u8();
    message.minute = reader.u8();
    message.type = reader.u8();
    // Not used, but it has to be consumed, or the text's length would be read one byte too early.
    reader.u8();  // message flags
    // One check covers all the fixed fields above, and the text is only read when they were
    // complete. A cut-off message is reported and never reaches onIcqMessage.
    if (reader.failed() || !readLEString(reader, message.text)) {
        core.outbox().printToConsole(session, "Ignored an offline message that runs past its packet.");
        return;
    }
    onIcqMessage(core, session, message);
}

// The reply says only whether the change worked, not which setting is now in force, so the new
// value is derived from the one in the profile.
void onAuthorizationResult(OscarCore& core, Session& session, uint8_t result) {
    AccountProfile* profile = core.settings().profiles.findProfile(session.login);
    if (!medium::isFound(profile)) return;
    RouteOutbox& out = core.outbox();
    if (result != kIcqMetaSuccess) {
        out.messageBox(session, "Authorization flag change failed!", "Error", BOX_WARNING);
        return;
    }
    // The profile still holds the old value here, and success means it was flipped: 0 becomes 1
    // (\"Authorize\"), anything else becomes 0 (\"Always\").
    int32_t required = profile->requestAuth ? 0 : 1;
    out.talkItemMenu(session.cid, MEDIUM_ICQ, "Console", ITEM_MENU_CONSOLE,
                     required ? core.menus().icqConsoleAuth : core.menus().icqConsole);
    out.messageBox(session,
                   required ? "Authorization flag change successful!  Now set to \"Authorize\""
                            : "Authorization flag change successful!  Now set to \"Always\"",
                   "Success", BOX_PLAIN);
    // Stored only on success, so after a failure the next toggle still starts from the setting
    // that was in force.
    profile->requestAuth = required;
}

void onPasswordResult(OscarCore& core, Session& session, uint8_t result) {
    RouteOutbox& out = core.outbox();
    // The progress dialog closes whatever the result, before the message box tells the outcome.
    out.selfEvent(session, SELF_CLOSE_DIALOG, std::string(), CLOSE_PASSWORD_PROGRESS, std::string());
    if (result == kIcqMetaSuccess) {
        out.messageBox(session, "Password change successful!", "Success", BOX_PLAIN);
        out.selfEvent(session, SELF_CLOSE_DIALOG, std::string(), CLOSE_CHANGE_PASSWORD, std::string());
    } else {
        out.messageBox(session, "Password change failed!", "Error", BOX_WARNING);
        // After a failure the change dialog is not closed but shown, so the user can try again.
        core.fillLater([](OscarDialogs& dialogs) { return dialogs.changePassword; }, fill::show);
    }
}

// The details of one reply: into the profile when they are the user's own.
void onDetails(OscarCore& core, Session& session, uint16_t subtype, const PendingRequest& request,
               ByteReader reader) {
    // The request's name holds the UIN that was asked about. Details of other users, or of a
    // session without a profile, leave profile null and fill only the pages.
    bool own = strtoul(request.name.c_str(), nullptr, 10) == ownUin(session) && session.profile;
    AccountProfile* profile = own ? session.profile : nullptr;
    auto keep = [&](std::optional<std::string>& field, const std::string& value) {
        if (profile) field = value;
    };
    Texts t;
    switch (subtype) {
    case REPLY_BASIC: {
        // The eleven texts come in a fixed order, nickname at 0 to zip at 10, and the indexes
        // below depend on it. A short reply returns before the profile or a page has changed.
        if (!readTexts(reader, 11, t)) return;
        if (profile) {
            AccountProfile& p = *profile;
            keep(p.nickName, t[0]), keep(p.firstName, t[1]), keep(p.lastName, t[2]), keep(p.email, t[3]);
            keep(p.city, t[4]), keep(p.state, t[5]), keep(p.phone, t[6]), keep(p.fax, t[7]);
            keep(p.address, t[8]), keep(p.cellular, t[9]), keep(p.zip, t[10]);
        }
        fillPage(core, PAGE_MAIN, {{CTL_MAIN_FIRST, t[1]}, {CTL_MAIN_LAST, t[2]}, {CTL_MAIN_NICKNAME, t[0]},
                                   {CTL_MAIN_EMAIL, t[3]}});
        fillPage(core, PAGE_HOME, {{CTL_HOME_STREET, t[8]}, {CTL_HOME_CITY, t[4]}, {CTL_HOME_STATE, t[5]},
                                   {CTL_HOME_ZIP, t[10]}, {CTL_HOME_PHONE, t[6]}, {CTL_HOME_FAX, t[7]},
                                   {CTL_HOME_CELLULAR, t[9]}});
        break;
    }
    case REPLY_WORK: {
        Texts place, company, homepage;
        // Three runs of texts with two unused bytes between them: six, skip, three, skip, one. The
        // || chain keeps this order and stops at the first failure, so no later text is read from
        // a wrong position.
        if (!readTexts(reader, 6, place) || !reader.skip(2) || !readTexts(reader, 3, company) || !reader.skip(2) ||
            !readTexts(reader, 1, homepage))
            return;
        if (profile) {
            AccountProfile& p = *profile;
            keep(p.busCity, place[0]), keep(p.busState, place[1]), keep(p.busPhone, place[2]);
            keep(p.busFax, place[3]), keep(p.busAddress, place[4]), keep(p.busZip, place[5]);
            keep(p.companyName, company[0]), keep(p.companyDiv, company[1]), keep(p.companyPos, company[2]);
            keep(p.busHomepage, homepage[0]);
        }
        fillPage(core, PAGE_WORK, {{CTL_WORK_NAME, company[0]}, {CTL_WORK_DIVISION, company[1]},
                                   {CTL_WORK_POSITION, company[2]}, {CTL_WORK_PHONE, place[2]},
                                   {CTL_WORK_FAX, place[3]}, {CTL_WORK_ADDRESS, place[4]},
                                   {CTL_WORK_HOMEPAGE, homepage[0]}, {CTL_WORK_CITY, place[0]},
                                   {CTL_WORK_STATE, place[1]}, {CTL_WORK_ZIP, place[5]}});
        break;
    }
    case REPLY_MORE: {
        uint16_t age = reader.u16le();
        uint8_t gender = reader.u8();
        Texts homepage;
        // The homepage has a variable length and sits between the fixed fields, so the birth date
        // can only be read after it.
        if (reader.failed() || !readTexts(reader, 1, homepage)) return;
        uint16_t year = reader.u16le();
        uint8_t month = reader.u8();
        uint8_t day = reader.u8();
        if (reader.failed()) return;
        // Numbers are kept and shown as plain decimal text; a month of 3 becomes \"3\", without a
        // leading zero.
        std::string genderText = std::to_string(gender), ageText = std::to_string(age);
        std::string yearText = std::to_string(year), monthText = std::to_string(month), dayText = std::to_string(day);
        if (profile) {
            AccountProfile& p = *profile;
            keep(p.age, ageText), keep(p.gender, genderText), keep(p.homepage, homepage[0]);
            keep(p.year, yearText), keep(p.month, monthText), keep(p.day, dayText);
        }
        fillPage(core, PAGE_MORE, {{CTL_MORE_HOMEPAGE, homepage[0]}, {CTL_MORE_GENDER, genderText},
                                   {CTL_MORE_DAY, dayText}, {CTL_MORE_MONTH, monthText}, {CTL_MORE_AGE, ageText},
                                   {CTL_MORE_YEAR, yearText}});
        break;
    }
    case REPLY_ABOUT: {
        if (!readTexts(reader, 1, t)) return;
        if (profile) keep(profile->about, t[0]);
        fillPage(core, PAGE_ABOUT, {{CTL_ABOUT_TEXT, t[0]}});
        break;
    }
    default: break;
    }
}

// Nickname lookup of the Toggle UIN command: the buddy takes the nickname.
void onNicknameFound(OscarCore& core, Session& session, uint32_t uin, const std::string& nickname,
                     bool hasNickname) {
    // queueNicknameLookup adds at the front, so the first open match is the newest lookup for this
    // UIN. Finished ones are passed over, and one reply completes at most one lookup.
    ServiceRequest* lookup = nullptr;
    for (ServiceRequest& request : core.serviceRequests())
        if (request.kind == SERVICE_ICQ_NICKNAME && !request.done && request.arguments[0] &&
            strtoul(request.arguments[0]->c_str(), nullptr, 10) == uin) {
            lookup = &request;
            break;
        }
    if (!lookup) return;
    if (!hasNickname) {
        core.outbox().messageBox(session, "Toggle UIN: No nickname is available for this user!", "Toggle UIN Error",
                                 BOX_PLAIN);
        // A user without a nickname also ends the lookup; otherwise it would stay open and keep
        // claiming later search replies.
        lookup->done = 1;
        return;
    }
    std::string uinText = std::to_string(uin);
    SessionBuddy* buddy = core.findSessionBuddy(session, uinText);
    if (!buddy) return;
    // For UIN 12345 and nickname Sam the key is \"1:12345:Sam\". The nickname is part of the key,
    // so a rename always needs a new key.
    std::string newKey = "1:" + uinText + ":" + nickname;
    // Sent before the assignments below, because it needs the old key that they overwrite.
    core.outbox().buddyRekey(buddy->buddyKey, nickname, newKey, MEDIUM_ICQ);
    buddy->displayName = nickname;
    buddy->buddyKey = newKey;
    // The known buddy is a separate record and must get the same name and key as the session's
    // buddy.
    if (KnownBuddy* known = core.findKnownBuddy(core.held(), uinText)) {
        known->displayName = nickname;
        known->buddyKey = newKey;
    }
    lookup->done = 1;
}

void onSearchResult(OscarCore& core, Session& session, uint8_t result, ByteReader reader) {
    OscarDialogs& dialogs = core.dialogs();
    bool results = dialogs.icqResults != nullptr;
    if (!results) {
        // With no results dialog yet, the first open search dialog asks for one; its kind is added
        // to the event number, so kind 2 sends SELF_ICQ_RESULTS_FIRST + 2. Setting results ends
        // the loop after one event.
        for (int kind = 0; kind < ICQ_SEARCH_KINDS && !results; ++kind)
            if (dialogs.icqSearch[kind]) {
                core.outbox().selfEvent(session, SELF_ICQ_RESULTS_FIRST + kind, std::string(), 0, std::string());
                results = true;
            }
        // Neither a results dialog nor a search dialog exists, so the reply matters only if a
        // nickname lookup is still open.
        if (!results) {
            bool lookup = false;
            for (const ServiceRequest& request : core.serviceRequests())
                lookup |= request.kind == SERVICE_ICQ_NICKNAME && !request.done;
            if (!lookup) return;
        }
    }
    // Fetches the dialog when the callback runs, since it may only just have been requested above
    // and still be null now.
    auto resultsDialog = [](OscarDialogs& d) { return d.icqResults; };
    if (result != kIcqMetaSuccess) {
        if (results)
            core.fillLater(resultsDialog, [](HWND dialog) {
                fill::text(dialog, CTL_RESULTS_LINE, "There were no results to your query.  Please try again.");
            });
        return;
    }
    if (results)
        core.fillLater(resultsDialog, [](HWND dialog) {
            fill::text(dialog, CTL_RESULTS_COUNT, icqCountLine(fill::read(dialog, CTL_RESULTS_COUNT)));
        });
    uint16_t recordLength = reader.u16le();
    if (reader.failed() || recordLength == 0) return;
    uint32_t uin = reader.u32le();
    // A copy of the reader peeks at the nickname's length, leaving the real reader in front of it
    // for readTexts. Lengths 0 and 1 count as no nickname; 2 is the first that does.
    ByteReader nicknameField = reader;
    bool hasNickname = nicknameField.u16le() > 1;
    Texts t;
    if (reader.failed() || !readTexts(reader, 1, t)) return;
    // A lookup needs only the UIN and the nickname, so it branches off before the remaining
    // fields, which then need not be complete.
    if (!results) {
        onNicknameFound(core, session, uin, t[0], hasNickname);
        return;
    }
    Texts rest;
    if (!readTexts(reader, 3, rest)) return;
    uint8_t anyone = reader.u8();
    if (reader.failed()) return;
    // The row follows the list's columns: UIN, nickname, three more texts, then \"Always\" for a
    // byte of 1 and \"Authorize\" for any other value.
    std::vector<std::string> row = {std::to_string(uin), t[0], rest[0], rest[1], rest[2],
                                    anyone == 1 ? "Always" : "Authorize"};
    core.fillLater(resultsDialog, [row](HWND dialog) { fill::row(dialog, CTL_RESULTS_LIST, row, false); });
}

void onMetaReply(OscarCore& core, Session& session, Connection& connection, uint32_t requestId, ByteReader reader) {
    uint16_t subtype = reader.u16le();
    uint8_t result = reader.u8();
    if (reader.failed()) return;
    // Checked before the switch, whose default would otherwise report each successful save as
    // unknown.
    for (uint16_t ack : kSaveAcks)
        if (subtype == ack) return;
    switch (subtype) {
    case REPLY_AUTHORIZATION: onAuthorizationResult(core, session, result); return;
    case REPLY_PASSWORD: onPasswordResult(core, session, result); return;
    case REPLY_BASIC:
    case REPLY_WORK:
    case REPLY_MORE:
    case REPLY_ABOUT: {
        // The reply does not name its user; only the pending request with the same id on this
        // connection does. Without it the details belong to nobody and are dropped.
        PendingRequest* request = core.findPendingRequest(connection, requestId);
        if (!request) return;
        // Done before the result is tested, so the main page shows the requested UIN even when the
        // details failed.
        fillPage(core, PAGE_MAIN, {{CTL_MAIN_UIN, request->name}});
        if (result == kIcqMetaSuccess) onDetails(core, session, subtype, *request, reader);
        return;
    }
    case REPLY_SEARCH_FIRST:
    case REPLY_SEARCH_USER:
    case REPLY_SEARCH_FOUND:
    case REPLY_SEARCH_LAST: onSearchResult(core, session, result, reader); return;
    default:
        core.outbox().printToConsole(session, "Received unknown meta response 0x%04x from server.", subtype);
        return;
    }
}

}  // namespace

// Subtype 0x0003: an answer of the ICQ server.
void onIcqReply(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    // The header supplies the request id that onMetaReply needs to find a pending request; the ICQ
    // block begins right after it.
    SnacHeader header;
    readSnacHeader(payload, header);
    IcqReply reply;
    if (!decodeIcqReply(payload.substr(kSnacHeaderSize), reply)) {
        core.outbox().printToConsole(session, "Ignored an ICQ reply that is too short for its block.");
        return;
    }
    if (reply.uin != ownUin(session)) return;
    switch (reply.type) {
    case ICQ_OFFLINE_MESSAGE: onOfflineMessage(core, session, ByteReader(reply.data)); break;
    // The end marker follows the stored messages, so deletion is requested only once the server
    // has finished sending them.
    case ICQ_OFFLINE_MESSAGES_END: deleteOfflineMessages(core, session, connection); break;
    case ICQ_META_REPLY: onMetaReply(core, session, connection, header.requestId, ByteReader(reply.data)); break;
    default: core.outbox().printToConsole(session, "Unknown SRV response type %04x", reply.type); break;
    }
}

}  // namespace oscar
