// Family 0x0009 (BOS privacy) - the five privacy modes as permit and deny
// lists, and the rights the server reports.
#include "handlers.h"
#include "wire/tlv.h"

namespace oscar {

namespace {

// Turns a privacy mode from 1 to 5 into one permit or deny list sent on the BOS connection, and
// prints the list limits the server reports. Names pass between the functions as one text
// separated by '&', which sendPrivacyList splits again. There an absent text and an empty one
// differ: the first sends the SNAC with an empty body, the second sends nothing.
constexpr uint16_t kPermitList = 0x05;
constexpr uint16_t kDenyList = 0x07;

std::string joined(const medium::StringList& list) {
    std::string names;
    for (const medium::StringItem& item : list) {
        if (!names.empty()) names += '&';
        names += item.text;
    }
    return names;
}

}  // namespace

void sendPrivacyList(OscarCore& core, Session& session, Connection& bos, uint16_t subtype,
                     const std::optional<std::string>& names) {
    ByteWriter body;
    if (names) {
        size_t start = 0;
        // Empty pieces are skipped: "a&&b" gives "a" from 0 to 1, nothing at 2, then "b" from 3 to
        // 4, and start becomes 5, past the size of 4, which ends the loop.
        while (start <= names->size()) {
            size_t end = names->find('&', start);
            if (end == std::string::npos) end = names->size();
            if (end > start) body.putShortText(std::string_view(*names).substr(start, end - start));
            start = end + 1;
        }
        if (body.size() == 0) return;  // a text without any name sends nothing
    }
    // Sends request id 0 explicitly instead of taking one from the counter.
    core.sendSnacWithId(session, bos, 0x09, subtype, 0, body);
}

void sendPrivacyMode(OscarCore& core, Session& session, int32_t mode) {
    Connection* bos = core.findConnection(session, KIND_BOS);
    if (!bos) return;
    // Turns an empty list into an absent one, so the SNAC still goes out with an empty body; an
    // empty text would be dropped by sendPrivacyList.
    auto listOrNone = [](const std::string& names) { return names.empty() ? std::nullopt : std::optional(names); };
    switch (mode) {
    // Modes 1 and 4 both list only the user's own name: denying it shuts out nobody else, while
    // permitting it alone shuts out everybody else.
    case 1: sendPrivacyList(core, session, *bos, kDenyList, session.loginNoBlanks); break;
    case 2: {
        std::string names;
        for (const SessionBuddy& buddy : session.buddies) {
            if (!names.empty()) names += '&';
            names += buddy.name;
        }
        sendPrivacyList(core, session, *bos, kPermitList, listOrNone(names));
        break;
    }
    case 3:
        // A session without a profile is treated like one whose list is empty.
        sendPrivacyList(core, session, *bos, kPermitList,
                        session.profile ? listOrNone(joined(session.profile->allowList)) : std::nullopt);
        break;
    case 4: sendPrivacyList(core, session, *bos, kPermitList, session.loginNoBlanks); break;
    case 5:
        sendPrivacyList(core, session, *bos, kDenyList,
                        session.profile ? listOrNone(joined(session.profile->blockList)) : std::nullopt);
        break;
    default: break;
    }
}

// Subtype 0x0003: the limits of the permit and deny lists.
void onBosRights(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    // substr cannot throw here, because dispatchSnac has already checked that the payload holds a
    // whole header.
    TlvChain chain = TlvChain::parse(payload.substr(kSnacHeaderSize));
    core.outbox().printToConsole(session, "BOS rights: %d max on permit list, %d max on deny list.\n",
                                 chain.findU16(0x01, 0), chain.findU16(0x02, 0));
}

}  // namespace oscar
