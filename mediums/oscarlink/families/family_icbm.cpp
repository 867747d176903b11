// Family 0x0004 (ICBM) - instant messages sent and received, the automatic
// answers while the user is away or idle, and the server's errors, missed
// messages and acknowledgements.
#include <stdlib.h>

#include <array>

#include "conversations.h"
#include "display_text.h"
#include "handlers.h"
#include "text_routines.h"
#include "wire/icbm.h"
#include "winbase.h"

namespace oscar {

namespace {

// Sends and receives instant messages and reports the server's errors and acknowledgements. An
// outgoing text is checked for length, noted as a pending request under a fresh id and sent, so
// that an error carrying the same id leads back to the recipient and the window. An incoming
// message is decoded, sorted by channel and kind, and shown. It may then be answered automatically
// through the same sending path, with flags on the conversation window limiting how often.
constexpr std::array<const char*, 25> kErrorNames = {
    "Invalid error", "Invalid SNAC", "Rate to host", "Rate to client", "Not logged on",
    "Service unavailable", "Service not defined", "Obsolete SNAC", "Not supported by host",
    "Not supported by client", "Refused by client", "Reply too big", "Responses lost", "Request denied",
    "Busted SNAC payload", "Insufficient rights", "In local permit/deny", "Too evil (sender)",
    "Too evil (receiver)", "User temporarily unavailable", "No match", "List overflow", "Request ambiguous",
    "Queue full", "Not while on AOL",
};

std::string randomCookie(int modulo) {
    std::string cookie(kIcbmCookieSize, '\0');
    // Each byte lies between 0 and modulo - 1, so modulo must not be zero. With 256 all byte
    // values are possible; with 100 a random 250 becomes 50.
    for (char& byte : cookie) byte = static_cast<char>((tvRand() & 0xFF) % modulo);
    return cookie;
}

// The window an answer to `name` belongs in: by name, or the one whose
// messages go to that buddy.
medium::ImWindow* windowOfRecipient(OscarCore& core, Session& session, const std::string& name) {
    if (medium::ImWindow* window = findConversation(core, session, name)) return window;
    // Reached when no window has that name. The cid test keeps out windows of other sessions, and
    // buddyName is optional, so it is tested before it is read.
    for (medium::ImWindow& window : core.imWindows())
        if (window.cid == session.cid && window.buddyName &&
            medium::equalsIgnoringBlanksAndCase(*window.buddyName, name))
            return &window;
    return nullptr;
}

// At most one automatic answer per window and away or idle period.
void answerAutomatically(OscarCore& core, Session& session, Connection& bos, const std::string& sender,
                         const std::string& windowName) {
    AccountProfile* profile = session.profile;
    if (!profile) return;
    const std::string* message = nullptr;
    int32_t flag = 0;
    // Away is looked at before idle, and each needs both the session's state and the profile's
    // switch. A user who is away with the away answer switched off can still send the idle one.
    if (session.away && profile->awayFlag) {
        message = &profile->awayMessage;
        flag = medium::IM_AWAY_REPLY_SENT;
    } else if (session.idleReported && profile->idleFlag) {
        message = &profile->idleMessage;
        flag = medium::IM_IDLE_REPLY_SENT;
    }
    if (!message) return;
    medium::ImWindow* window = findConversation(core, session, windowName);
    // Away and idle have separate bits, so a window can get one answer of each kind. Without a
    // window there is nowhere to note the answer, and none is sent.
    if (!window || (window->flags & flag)) return;
    // Marked before sending, so the answer counts as given even if the send returns false.
    window->flags |= flag;
    std::string text = medium::expandAwayVariables(session.login.c_str(), *message, sender);
    // Cut after the variables are expanded, since they can lengthen the text; sendInstantMessage
    // would refuse anything over the limit.
    if (text.size() > kImTextLimit) text.resize(kImTextLimit);
    sendInstantMessage(core, session, bos, sender, text, IM_AUTO_REPLY);
    core.outbox().printToWindow(session, windowName, "Auto-response sent to %s: %s", windowName.c_str(),
                                text.c_str());
}

void onTextMessage(OscarCore& core, Session& session, Connection& bos, const IncomingIm& message) {
    RouteOutbox& out = core.outbox();
    const std::string& sender = message.sender.name;
    std::string windowName = windowNameFor(core, session, sender);
    switch (message.kind) {
    case ImKind::AutoReply:
        out.printToWindow(session, windowName, "Auto-response from %s: %s", sender.c_str(),
                          medium::stripHtmlTags(message.text).c_str());
        break;
    // This kind goes to the console and opens no conversation, so an automatic answer follows only
    // if the window already exists.
    case ImKind::AckRequested:
        out.printToConsole(session, "Instant message (ack requested) from %s: %s", sender.c_str(),
                           message.text.c_str());
        break;
    case ImKind::Normal:
        // The name is taken again from the conversation actually used, because the automatic
        // answer below looks up the window by it.
        windowName = ensureConversation(core, session, windowName, sender).name;
        routeConversationText(core, session, windowName, medium::convertForDisplay(message.text), true, true);
        break;
    }
    // An automatic reply is never answered: two clients away would answer
    // each other's.
    if (message.kind != ImKind::AutoReply) answerAutomatically(core, session, bos, sender, windowName);
}

}  // namespace

void reportUnknownTlvs(OscarCore& core, Session& session, const UserInfoBlock& block) {
    for (uint16_t type : block.unknownTypes)
        core.outbox().printToConsole(session, "Unknown TLV type in packet %02x\n", type);
}

// The code is the position in the table, so entries must not be reordered: 4 gives "Not logged
// on", 24 the last entry, and 25 or more "unknown".
const char* icbmErrorName(uint16_t code) { return code < kErrorNames.size() ? kErrorNames[code] : "unknown"; }

bool sendInstantMessage(OscarCore& core, Session& session, Connection& bos, const std::string& name,
                        const std::string& text, int32_t flags) {
    // A text of exactly the limit still goes. The size is counted in bytes, and nothing has been
    // registered yet when a longer one is refused.
    if (text.size() > kImTextLimit) {
        core.outbox().printToConsole(session, "Message to \"%s\" not sent: it is longer than %d characters.",
                                     name.c_str(), static_cast<int>(kImTextLimit));
        return false;
    }
    uint32_t requestId = bos.takeRequestId();
    // Noted before the send, under the id the SNAC will carry; onIcbmError uses that id to find
    // whom the failed message was for.
    core.addPendingRequest(bos, requestId, name);
    ByteWriter body;
    body.putBytes(encodeImBody(randomCookie(256), name, text, flags));
    return core.sendSnacWithId(session, bos, 0x04, 0x06, requestId, body);
}

void sendIcqAuthAnswer(OscarCore& core, Session& session, Connection& bos, const std::string& uin, bool granted) {
    uint32_t own = static_cast<uint32_t>(strtoul(session.login.c_str(), nullptr, 10));
    ByteWriter body;
    // A refusal carries the UIN as its text, a grant an empty text. The cookie bytes stay between
    // 0 and 99 here.
    body.putBytes(encodeIcqMessageBody(randomCookie(100), uin, own, granted ? ICQ_AUTH_GRANTED : ICQ_AUTH_DENIED,
                                       granted ? std::string() : uin));
    core.sendSnac(session, bos, 0x04, 0x06, body);
}

// Subtype 0x0007: a message for the user.
void onIncomingIm(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    IncomingIm message;
    ImRead read = decodeIncomingIm(payload.substr(kSnacHeaderSize), message);
    RouteOutbox& out = core.outbox();
    // Must be handled first: the sender's information is incomplete in this case, while the checks
    // below use it.
    if (read == ImRead::Short) {
        out.printToConsole(session, "Ignored an instant message that ends inside its sender's information.");
        return;
    }
    reportUnknownTlvs(core, session, message.sender);
    if (read == ImRead::OtherChannel) {
        // Channel 2 is dropped without a line; other channels the decoder does not handle are
        // named on the console.
        if (message.channel != 2) out.printToConsole(session, "Unsupported channel %02x, ignoring message.\n",
                                                     message.channel);
        return;
    }
    if (read == ImRead::NoMessage) {
        out.printToConsole(session, "Ignored an instant message from %s whose text runs past its packet.",
                           message.sender.name.c_str());
        return;
    }
    // ICQ messages leave here for their own handler, so they get no automatic answer from this
    // file.
    if (message.channel == 4) {
        IcqMessage icq{message.sender.name, message.icqType, message.icqText, false};
        onIcqMessage(core, session, icq);
        return;
    }
    onTextMessage(core, session, connection, message);
}

// Subtype 0x0001: a message could not be sent.
void onIcbmError(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    SnacHeader header;
    readSnacHeader(payload, header);
    uint16_t code = ByteReader(payload, kSnacHeaderSize).u16();
    PendingRequest* request = core.findPendingRequest(connection, header.requestId);
    // Without a pending request for the id there is no name to look up, and the error goes to the
    // console instead of a window.
    medium::ImWindow* window = request ? windowOfRecipient(core, session, request->name) : nullptr;
    if (window)
        core.outbox().printToWindow(session, window->name, "Error while sending IM: %s", icbmErrorName(code));
    else
        core.outbox().printToConsole(session, "Error while sending IM: %s", icbmErrorName(code));
}

// Subtype 0x000A: messages to the user were lost; only the first block is read.
void onMissedMessages(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    // Two bytes between the SNAC header and the user information are skipped.
    ByteReader reader(payload, kSnacHeaderSize + 2);
    UserInfoBlock block;
    if (!parseUserInfo(reader, block)) return;
    reportUnknownTlvs(core, session, block);
    uint16_t count = reader.u16();
    uint16_t reason = reader.u16();
    // One test covers both numbers, so a packet that ends early prints no made-up count.
    if (reader.failed()) return;
    const char* reasonName = reason == 0 ? "Unknown" : reason == 1 ? "Message too large" : "unknown";
    core.outbox().printToConsole(session, "Warning: %d messages (to unknown SN(fixme)) could not be delivered: %s",
                                 count, reasonName);
}

// Subtype 0x000C: the server took a message.
void onIcbmAck(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    // The recipient's name follows the header, the message cookie and two more bytes; a packet too
    // short for it is ignored.
    ByteReader reader(payload, kSnacHeaderSize + kIcbmCookieSize + 2);
    std::string name = reader.shortText();
    if (reader.failed()) return;
    core.outbox().printToConsole(session, "Message to \"%s\" acknowledged.", name.c_str());
}

}  // namespace oscar
