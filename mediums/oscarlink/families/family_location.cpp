// Family 0x0002 (location) - other users' profiles, away messages and
// directory entries into the Buddy Info and Directory Info dialogs, and the
// user's own directory entry and interests.
#include <stdio.h>

#include "handlers.h"
#include "text_routines.h"
#include "wire/tlv.h"
#include "wire/user_info.h"

namespace oscar {

namespace {

// TLV type that marks a reply as a profile. onUserInformation compares it with the second TLV
// after the user block, since the first holds the encoding.
constexpr uint16_t kProfileTlv = 0x02;
constexpr uint16_t kAwayTlv = 0x04;
// Bit of the user class that makes a profile reply lead to a second request, for the away message.
constexpr uint16_t kAwayClass = 0x20;
// Bytes of directory text that reach the dialog; onDirectoryInformation cuts the rest.
constexpr size_t kDirectoryTextLimit = 4095;

// Fills a pattern with one or two ints. A pattern with a single conversion ignores b, and snprintf
// cuts the result at 63 characters.
std::string format(const char* pattern, int a, int b = 0) {
    char text[64];
    snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Appends a TLV for each text that is set, in the order of the table. An unset optional is left
// out altogether, while one set to an empty string still goes out as an empty TLV.
void putDirectoryTexts(ByteWriter& body, const DirectoryTexts& texts) {
    const std::pair<uint16_t, const std::optional<std::string>*> order[] = {
        {0x01, &texts.first}, {0x03, &texts.middle}, {0x02, &texts.last}, {0x04, &texts.maiden},
        {0x0C, &texts.nickname}, {0x21, &texts.street}, {0x08, &texts.city}, {0x07, &texts.state},
        {0x0D, &texts.zip},
    };
    for (const auto& [type, text] : order)
        if (*text) body.putTlv(type, **text);
}

}  // namespace

// Asks for one kind of information about a name. The answer arrives separately in
// onUserInformation, which calls this again with type 3 when a profile reply shows that the user
// is away.
void requestUserInfo(OscarCore& core, Session& session, Connection& bos, const std::string& name, uint16_t type) {
    ByteWriter body;
    body.putU16(type).putShortText(name);
    core.sendSnac(session, bos, 0x02, 0x05, body);
}

void requestDirectoryInfo(OscarCore& core, Session& session, Connection& bos, const std::string& name) {
    ByteWriter body;
    body.putShortText(name);
    core.sendSnac(session, bos, 0x02, 0x0B, body);
}

// Writes the character set and the 0x0A flag ahead of the texts. setDirectoryInfo builds its whole
// body with this, passing listed as 1 or 0.
void putDirectorySearch(ByteWriter& body, uint16_t listed, const DirectoryTexts& texts) {
    body.putTlv(0x1C, "us-ascii").putTlvU16(0x0A, listed);
    putDirectoryTexts(body, texts);
}

void setDirectoryInfo(OscarCore& core, Session& session, Connection& bos, const DirectoryTexts& texts,
                      bool listed) {
    ByteWriter body;
    putDirectorySearch(body, listed ? 1 : 0, texts);
    core.sendSnacWithId(session, bos, 0x02, 0x09, 0, body);
}

// Sends the flag first, then one 0x0B TLV per interest. Interests after the fifth are silently
// left out, and an empty list sends the flag alone.
void setInterests(OscarCore& core, Session& session, Connection& bos, const std::vector<std::string>& interests,
                  bool chatAvailable) {
    ByteWriter body;
    body.putTlvU16(0x0A, chatAvailable ? 1 : 0);
    for (size_t i = 0; i < interests.size() && i < 5; ++i) body.putTlv(0x0B, interests[i]);
    core.sendSnacWithId(session, bos, 0x02, 0x0F, 0, body);
}

// Subtype 0x0006: a user's profile or away message.
void onUserInformation(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    ByteReader reader(payload, kSnacHeaderSize);
    UserInfoBlock block;
    // These values mark fields as not received. The code below tests idleMinutes and onlineSince
    // against them, so they must be set before parseUserInfo runs.
    block.idleMinutes = 0xFFFF;
    block.userClass = 0xFFFF;
    block.memberSince = 0xFFFFFFFF;
    block.onlineSince = 0xFFFFFFFF;
    if (!parseUserInfo(reader, block)) return;
    reportUnknownTlvs(core, session, block);
    TlvNode encoding, text;
    // The encoding TLV has to be read to get past it, although its value is not used. If either
    // TLV overruns, the reply counts as having no text and type becomes 0, but the user block is
    // still shown.
    bool hasText = reader.remaining() > 0 && readTlv(reader, encoding, false) != TlvRead::Overrun &&
                   readTlv(reader, text, false) != TlvRead::Overrun;
    uint16_t type = hasText ? text.type : 0;
    // The away message comes in a reply of its own. Asking for it only from a profile reply keeps
    // the away reply from asking again.
    if (type == kProfileTlv && (block.userClass & kAwayClass)) requestUserInfo(core, session, connection, block.name, 3);

    // Everything the dialog shows is decided now; the profile control's own
    // text is read when the fill runs.
    std::string name = block.name;
    // The level is in tenths of a percent: 250 is shown as 25%.
    std::string warning = format("%d%%", block.warningLevel / 10);
    std::optional<std::string> online;
    if (block.onlineSince != 0xFFFFFFFF) {
        // A local clock behind the server's would give a negative time, so that is shown as zero.
        // 3725 seconds become 1 hours, 2 minutes: 3725 / 3600 is 1, and 3725 / 60 % 60 is 2.
        int64_t seconds = core.now() - static_cast<int64_t>(block.onlineSince);
        if (seconds < 0) seconds = 0;
        online = format("%d hours, %d minutes.", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60));
    }
    bool away = type == kAwayTlv;
    std::string value = hasText ? text.value : std::string();
    // Away text wins over idle time. Otherwise 0 or the not-received mark gives Active, and 135
    // idle minutes give 2 hours, 15 minutes.
    std::string status = away && !value.empty() ? "Away"
                         : block.idleMinutes == 0 || block.idleMinutes == 0xFFFF
                             ? "Active"
                             : format("Idle: %d hours, %d minutes.", block.idleMinutes / 60, block.idleMinutes % 60);
    // Tags are stripped before the away variables are expanded, so the expanded values do not pass
    // through the tag stripping.
    std::string shown =
        value.empty() ? std::string() : medium::expandAwayVariables(session.login.c_str(), medium::stripHtmlTags(value), name);
    // The fill captures copies of the strings, so it does not depend on the payload or the block
    // once this handler has returned.
    core.fillLater([](OscarDialogs& dialogs) { return dialogs.buddyInfo; },
                   [=](HWND dialog) {
                       fill::title(dialog, "Buddy Info: " + name);
                       fill::text(dialog, CTL_INFO_WARNING, warning);
                       if (online) fill::text(dialog, CTL_INFO_ONLINE_TIME, *online);
                       fill::text(dialog, CTL_INFO_STATUS, status);
                       if (shown.empty()) {
                           if (!away) fill::text(dialog, CTL_INFO_PROFILE, "No Profile");
                       } else if (!away) {
                           fill::text(dialog, CTL_INFO_PROFILE, shown);
                       } else {
                           // The profile reply has normally filled this control already, if only
                           // with No Profile. The away text is put in front of what is there, so
                           // it has to be read now and not when the reply arrived.
                           std::string previous = fill::read(dialog, CTL_INFO_PROFILE);
                           if (!previous.empty())
                               fill::text(dialog, CTL_INFO_PROFILE,
                                          "Away Message: " + shown + "\r\n\r\nProfile: " + previous);
                       }
                   });
}

// Subtype 0x0001: no information for the name asked for.
void onUserInformationError(OscarCore& core, Session&, Connection&, std::string_view) {
    // The handler ignores the payload and takes the name from the dialog itself. The three other
    // fields are emptied so that values from an earlier user do not stay beside the error text.
    core.fillLater([](OscarDialogs& dialogs) { return dialogs.buddyInfo; }, [](HWND dialog) {
        std::string name = fill::read(dialog, CTL_INFO_NAME);
        fill::text(dialog, CTL_INFO_PROFILE,
                   name.empty() ? "Buddy info not available." : "Buddy info for " + name + " not available.");
        for (int control : {CTL_INFO_WARNING, CTL_INFO_ONLINE_TIME, CTL_INFO_STATUS}) fill::text(dialog, control, "");
    });
}

// Subtype 0x000C: a user's directory entry.
void onDirectoryInformation(OscarCore& core, Session&, Connection&, std::string_view payload) {
    ByteReader reader(payload, 12);
    uint16_t count = reader.u16();
    if (reader.failed()) return;
    std::string text;
    // A count of zero is a valid answer with its own text, unlike a payload too short to hold the
    // count, which leaves the dialog untouched.
    if (count == 0) text = "No Directory Entry Filed";
    const std::pair<uint16_t, const char*> labels[] = {
        {0x01, "First Name: "}, {0x02, "Last Name: "}, {0x03, "Middle Name: "}, {0x04, "Maiden Name: "},
        {0x07, "State: "},      {0x08, "City: "},      {0x0C, "Nickname: "},    {0x0D, "Zip: "},
        {0x21, "Street Address: "},
    };
    TlvNode tlv;
    // Stops at the announced count or at the first overrun, keeping the entries read so far. Lines
    // follow the order of the reply, not of the table, and types without a label are skipped.
    for (uint16_t i = 0; i < count && readTlv(reader, tlv, false) != TlvRead::Overrun; ++i)
        for (const auto& [type, label] : labels)
            if (tlv.type == type) text += label + tlv.value + "\r\n";
    if (text.size() > kDirectoryTextLimit) text.resize(kDirectoryTextLimit);
    core.fillLater([](OscarDialogs& dialogs) { return dialogs.directoryInfo; },
                   [text](HWND dialog) { fill::text(dialog, CTL_DIRECTORY_TEXT, text); });
}

// Subtypes 0x000A and 0x0010: the results of setting the directory entry and
// the interests, read and dropped.
void onLocationAck(OscarCore&, Session&, Connection&, std::string_view payload) {
    ByteReader(payload, kSnacHeaderSize).u16();
}

}  // namespace oscar
