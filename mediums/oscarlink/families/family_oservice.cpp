// Family 0x0001 (generic service) - versions, rate classes, client ready and
// the service connections, plus the housekeeping notices every connection
// may get. Also the mail status of family 0x0018.
#include <array>

#include "handlers.h"
#include "wire/capabilities.h"
#include "wire/tlv.h"
#include "wire/user_info.h"

namespace oscar {

namespace {

// One family in a client ready message. sendClientReady writes the four fields in this order, 8
// bytes per entry.
struct ClientReadyEntry {
    uint16_t family, version, toolId, toolVersion;
};

// Families announced on the main connection, sent last by finishBosSignOn. The families and
// versions match kServiceVersions entry by entry, so a change to one table belongs in the other
// too.
constexpr std::array<ClientReadyEntry, 11> kBosReady = {{
    {0x01, 3, 0x0110, 0x0361}, {0x13, 1, 0x0110, 0x0361}, {0x02, 1, 0x0101, 0x0361}, {0x03, 1, 0x0110, 0x0361},
    {0x04, 1, 0x0110, 0x0361}, {0x06, 1, 0x0110, 0x0361}, {0x08, 1, 0x0104, 0x0001}, {0x09, 1, 0x0110, 0x0361},
    {0x0A, 1, 0x0110, 0x0361}, {0x0B, 1, 0x0104, 0x0001}, {0x0C, 1, 0x0104, 0x0001},
}};
// The tables for service connections name the family served and family 1, which every connection
// uses for its own housekeeping.
constexpr std::array<ClientReadyEntry, 2> kAdsReady = {{{0x05, 1, 4, 1}, {0x01, 3, 4, 0x075E}}};
constexpr std::array<ClientReadyEntry, 2> kAdminReady = {{{0x01, 3, 0x0010, 0x032D}, {0x07, 1, 0x0010, 0x032D}}};
constexpr std::array<ClientReadyEntry, 2> kDirectoryReady = {{{0x0F, 1, 4, 1}, {0x01, 3, 4, 0x075E}}};
constexpr std::array<ClientReadyEntry, 2> kMailReady = {{{0x18, 1, 4, 1}, {0x01, 3, 4, 0x076C}}};

// Pairs of family and version that onServerReady sends on every kind of connection, whatever that
// connection serves.
constexpr std::array<std::array<uint16_t, 2>, 11> kServiceVersions = {{
    {0x01, 3}, {0x13, 1}, {0x02, 1}, {0x03, 1}, {0x04, 1}, {0x06, 1},
    {0x08, 1}, {0x09, 1}, {0x0A, 1}, {0x0B, 1}, {0x0C, 1},
}};

// Codes that sendAdsRequest sends in this order. Their number is tied to a length written there.
constexpr std::array<uint16_t, 30> kAdsCodes = {
    0x022F, 0x0230, 0x0231, 0x0232, 0x0233, 0x0234, 0x0235, 0x021F, 0x0220, 0x0223,
    0x0224, 0x0226, 0x0227, 0x0228, 0x0229, 0x022A, 0x022D, 0x022B, 0x022C, 0x0221,
    0x0222, 0x0225, 0x021C, 0x02C1, 0x0251, 0x02C2, 0x02C3, 0x02C4, 0x02C5, 0x049F,
};

constexpr uint8_t kMailServiceId[16] = {0x5D, 0x5E, 0x17, 0x08, 0x55, 0xAA, 0x11, 0xD3,
                                        0xB1, 0x43, 0x00, 0x60, 0xB0, 0xFB, 0x1E, 0xCB};

// Sent by setUserInfo as the encoding of both the profile and the away message.
constexpr const char* kProfileType = "text/x-aolrtf; charset=\"us-ascii\"";

// Takes the table size as a template parameter, so tables of different lengths share this code. An
// 11-entry table gives a body of 88 bytes.
template <size_t N>
void sendClientReady(OscarCore& core, Session& session, Connection& connection,
                     const std::array<ClientReadyEntry, N>& entries) {
    ByteWriter body;
    for (const ClientReadyEntry& entry : entries)
        body.putU16(entry.family).putU16(entry.version).putU16(entry.toolId).putU16(entry.toolVersion);
    core.sendSnac(session, connection, 0x01, 0x02, body);
}

// Acknowledges rate classes 1 to 5 by number, without looking at which classes the server listed.
// It answers both the first rate information and each later change.
void sendRateAck(OscarCore& core, Session& session, Connection& connection) {
    ByteWriter body;
    for (uint16_t rateClass = 1; rateClass <= 5; ++rateClass) body.putU16(rateClass);
    core.sendSnac(session, connection, 0x01, 0x08, body);
}

void sendEmpty(OscarCore& core, Session& session, Connection& connection, uint16_t family, uint16_t subtype) {
    core.sendSnac(session, connection, family, subtype, ByteWriter());
}

// Sends the opening requests of the main connection. It does not send client ready or set the
// ready flag: finishBosSignOn does both, after the lists and user information have gone out.
void sendBosRequests(OscarCore& core, Session& session, Connection& bos) {
    ByteWriter privacy;
    privacy.putU32(3);
    core.sendSnac(session, bos, 0x01, 0x14, privacy);
    sendEmpty(core, session, bos, 0x01, 0x0E);
    requestSsiRights(core, session, bos);
    checkSsi(core, session, bos);
    sendEmpty(core, session, bos, 0x02, 0x02);
    sendEmpty(core, session, bos, 0x03, 0x02);
    sendEmpty(core, session, bos, 0x04, 0x04);
    ByteWriter icbm;
    icbm.putU16(0).putU32(3).putU16(8000).putU16(999).putU16(999).putU32(0);
    core.sendSnac(session, bos, 0x04, 0x02, icbm);
    sendEmpty(core, session, bos, 0x09, 0x02);
    // ICQ sessions use no advertisement, mail or directory connection, so they stop before asking
    // for them.
    if (session.isIcq) return;
    // The kind constants double as family numbers here. Each granted request comes back to
    // onServiceRedirect, which turns the family into the kind of the new connection.
    for (uint16_t family : {KIND_ADS, KIND_MAIL, KIND_DIRECTORY}) requestService(core, session, bos, family);
}

void sendAdsRequest(OscarCore& core, Session& session, Connection& connection) {
    ByteWriter body;
    // 0x0078 is 120, the byte length of the pairs that follow: 30 codes at 4 bytes each. Adding or
    // removing a code in kAdsCodes means changing this number as well.
    body.putU16(0x000C).putU16(0x0078);
    for (uint16_t code : kAdsCodes) body.putU16(0x00E8).putU16(code);
    core.sendSnac(session, connection, 0x05, 0x02, body);
}

// Sends a 16-bit 1 and then the 16 bytes of the identifier as they stand. sizeof gives the full
// length because the table is an array and not a pointer. onMailStatus handles the status that
// comes back.
void requestMailStatus(OscarCore& core, Session& session, Connection& connection) {
    ByteWriter body;
    body.putU16(1).putBytes({reinterpret_cast<const char*>(kMailServiceId), sizeof kMailServiceId});
    core.sendSnac(session, connection, 0x18, 0x06, body);
}

}  // namespace

// Subtype 0x0003: the server is ready; versions and rates are asked for.
void onServerReady(OscarCore& core, Session& session, Connection& connection, std::string_view) {
    // Versions go out before the rate request. The answer to the latter reaches onRateInformation,
    // which carries the sign-on further.
    ByteWriter versions;
    for (const auto& pair : kServiceVersions) versions.putU16(pair[0]).putU16(pair[1]);
    core.sendSnac(session, connection, 0x01, 0x17, versions);
    sendEmpty(core, session, connection, 0x01, 0x06);
}

// Subtype 0x0007: rate information; each kind of connection then asks for
// what it serves.
void onRateInformation(OscarCore& core, Session& session, Connection& connection, std::string_view) {
    // The acknowledgement comes first for every kind of connection, ahead of the requests that the
    // switch sends.
    sendRateAck(core, session, connection);
    switch (connection.kind) {
    // The main connection is not marked ready here, unlike the service connections below, because
    // its sign-on is still going on.
    case KIND_BOS: sendBosRequests(core, session, connection); break;
    case KIND_ADS:
        sendClientReady(core, session, connection, kAdsReady);
        sendAdsRequest(core, session, connection);
        connection.ready = 1;
        break;
    case KIND_LOGIN:
        sendClientReady(core, session, connection, kAdminReady);
        // Requests that waited for this connection are sent only after client ready has gone out
        // and the flag is set. The directory connection keeps the same order.
        connection.ready = 1;
        sendQueuedRequests(core, session, connection);
        break;
    case KIND_DIRECTORY:
        sendClientReady(core, session, connection, kDirectoryReady);
        requestInterestList(core, session, connection);
        connection.ready = 1;
        sendQueuedRequests(core, session, connection);
        break;
    case KIND_MAIL:
        sendClientReady(core, session, connection, kMailReady);
        requestMailStatus(core, session, connection);
        connection.ready = 1;
        break;
    default: break;
    }
    // Reached for every kind, including one the switch does not know, so keep-alive timing starts
    // from this point.
    connection.keepAliveStamp = core.now();
}

// Completes the main connection's sign-on. The buddy list, user information, status and privacy
// mode go out before client ready; offline messages are asked for after it. Only then is the
// connection marked ready and the reconnect state told of the success.
void finishBosSignOn(OscarCore& core, Session& session, Connection& bos) {
    sendBuddyListAdd(core, session, bos);
    // No away message is passed, so the profile and capabilities are sent with an empty away text.
    setUserInfo(core, session, bos, std::nullopt);
    if (session.isIcq) {
        // Only a status of 256 is carried into the new sign-on and sent again. Any other value is
        // reset to 0 without a message to the server.
        if (session.icqStatus == 256)
            setIcqStatus(core, session, bos, 256);
        else
            session.icqStatus = 0;
    }
    // A session without a profile falls back to privacy mode 1.
    sendPrivacyMode(core, session, session.profile ? session.profile->privacyMode : 1);
    sendClientReady(core, session, bos, kBosReady);
    if (session.isIcq) requestOfflineMessages(core, session, bos);
    core.outbox().printToConsole(session, session.isIcq
                                              ? "You have successfully connected to ICQ."
                                              : "You have successfully connected to the AOL Instant Messenger service.");
    bos.ready = 1;
    session.reconnect.signedOn(core.now());
}

void setIdleTime(OscarCore& core, Session& session, Connection& bos, uint32_t seconds) {
    ByteWriter body;
    body.putU32(seconds);
    core.sendSnac(session, bos, 0x01, 0x11, body);
}

// The session keeps the plain status, and the 0x30000 bits are added only to the value sent.
// Status 256 is stored as 256 and sent as 0x30100, so the comparison in finishBosSignOn still
// works.
void setIcqStatus(OscarCore& core, Session& session, Connection& bos, uint32_t status) {
    session.icqStatus = status;
    ByteWriter body;
    body.putTlvU32(0x06, status | 0x30000);
    core.sendSnacWithId(session, bos, 0x01, 0x1E, 30, body);
}

// Sends profile, away message and capabilities together, so changing one of them repeats the
// others from the session. An unset away message and an empty one give the same bytes.
void setUserInfo(OscarCore& core, Session& session, Connection& bos, const std::optional<std::string>& awayMessage) {
    std::string guids;
    // The identifiers of the enabled capabilities are joined without separators into one value, in
    // the order of kCapabilities. With no bit set the TLV is still sent, but empty.
    for (const Capability& capability : kCapabilities)
        if (session.capBits & capability.bit) guids.append(guidBytes(capability.guid));
    ByteWriter body;
    body.putTlv(0x01, kProfileType)
        .putTlv(0x02, session.profileText)
        .putTlv(0x03, kProfileType)
        .putTlv(0x04, awayMessage ? *awayMessage : std::string())
        .putTlv(0x05, guids);
    core.sendSnac(session, bos, 0x02, 0x04, body);
}

// Subtype 0x0005: a service connection's server and cookie.
void onServiceRedirect(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    ByteReader reader(payload, kSnacHeaderSize);
    TlvNode family, address, cookie;
    // The three TLVs are told apart by position, not by type. The family needs at least two bytes
    // because it is read as a 16-bit number below; the address and cookie only have to fit in the
    // packet.
    if (readTlv(reader, family, false) != TlvRead::Value || readTlv(reader, address, false) == TlvRead::Overrun ||
        readTlv(reader, cookie, false) == TlvRead::Overrun || family.value.size() < 2) {
        core.outbox().printToConsole(session, "Ignored a service redirect that runs past its packet.");
        return;
    }
    // The family becomes the kind of the connection, which later selects the branch in
    // onRateInformation.
    uint16_t kind = ByteReader(family.value).u16();
    Connection& service = core.newConnection(session, kind);
    service.cookie = cookie.value;
    // servicePort is the port handed to the parser along with the address text.
    const ServerAddress server = parseServerAddress(address.value, core.servicePort());
    // inet_addr takes dotted addresses only and returns network order, so the result is turned
    // into host order for storage.
    service.targetAddress = ntohl(inet_addr(server.host.c_str()));
    service.targetPort = server.port;
    // The connection already exists in the session at this point, so a failure marks it closed
    // instead of just returning.
    if (!service.net.open()) {
        core.outbox().printToConsole(session, "Error creating socket.");
        service.closed = 1;
        return;
    }
    // A host name, or text that is not an address, gives INADDR_NONE. That and port 0 end in the
    // same message as a failed connect, without startConnect being called.
    const bool reachable = inet_addr(server.host.c_str()) != INADDR_NONE && server.port != 0;
    if (!reachable || core.startConnect(session, service) != 0) {
        core.outbox().printToConsole(session, "Error: Couldn't connect to service %02x!", kind);
        service.closed = 1;
    }
}

// Subtype 0x0001: a request of family 1 was refused. When it answers a
// service request, the service is the one that request asked for; the body
// holds the error code, not a family.
void onServiceError(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    SnacHeader header;
    readSnacHeader(payload, header);
    PendingRequest* request = core.findPendingRequest(connection, header.requestId);
    // An error whose request is not found, or whose request did not ask for a service, is passed
    // over without a message.
    if (!request || request->service == 0) return;
    uint16_t family = request->service;
    RouteOutbox& out = core.outbox();
    out.printToConsole(session, "General error when attempting service redirection on service 0x%02x.", family);
    if (family == KIND_ADS) out.printToConsole(session, "Advertisement server may be down.");
    if (family == KIND_DIRECTORY) out.printToConsole(session, "Directory server may be down.");
}

// Subtype 0x000A: the rate levels changed.
void onRateChange(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    // Only this exact size is accepted, which also guarantees that the two 4-byte reads at offsets
    // 30 and 34 stay inside the payload. Any other size is reported and not acknowledged.
    if (payload.size() != 47) {
        core.outbox().printToConsole(session, "Unknown rate change length 0x%04x.", static_cast<int>(payload.size()));
        return;
    }
    uint32_t disconnect = ByteReader(payload, 30).u32();
    uint32_t current = ByteReader(payload, 34).u32();
    core.outbox().printToConsole(session, "Notice: rate change (%u towards %u).", current, disconnect);
    sendRateAck(core, session, connection);
}

// Subtype 0x000F: the user's own information, read and dropped.
void onOwnUserInformation(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    ByteReader reader(payload, kSnacHeaderSize);
    UserInfoBlock block;
    // The parsed block is used only to report TLVs it does not know; a block that cannot be parsed
    // is ignored.
    if (parseUserInfo(reader, block)) reportUnknownTlvs(core, session, block);
}

// Subtype 0x0010: someone warned the user.
void onWarned(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    const char* caption = "What did you do THIS time?!";
    // A payload that ends at byte 12 has no room for a name, which is how an anonymous warning is
    // recognised. In a longer one the name starts at that offset.
    if (payload.size() == 12) {
        core.outbox().messageBox(session, "You've been anonymously warned!", caption, BOX_PLAIN);
        return;
    }
    ByteReader reader(payload, 12);
    std::string name = reader.shortText();
    if (reader.failed() || name.empty()) return;
    core.outbox().messageBox(session, "You've been warned by " + name + "!", caption, BOX_PLAIN);
}

// Subtype 0x0013: the message of the day.
void onMessageOfTheDay(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    ByteReader reader(payload, 14);
    uint16_t length = reader.u16();
    std::string text(reader.bytes(length));
    // One check covers both reads: a missing length or a length running past the payload drops the
    // message.
    if (reader.failed()) return;
    core.outbox().printToConsole(session, "Message of the day: %s\n", text.c_str());
}

// Family 0x0018, subtype 0x0007: the mail status.
void onMailStatus(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    ByteReader reader(payload, 36);
    TlvNode notice, unused, flag;
    // The TLVs are read by position. The flag must give TlvRead::Value because its first byte is
    // examined next, while the other two only have to fit.
    if (readTlv(reader, notice, false) == TlvRead::Overrun || readTlv(reader, unused, false) == TlvRead::Overrun ||
        readTlv(reader, flag, false) != TlvRead::Value)
        return;
    // Any flag other than 1 changes nothing: an indicator already shown is not cleared here.
    if (static_cast<uint8_t>(flag.value[0]) != 1) return;
    core.outbox().statusIndicator(session, STATUS_NEW_MAIL, notice.value,
                                  "You have new mail!  Please click the mail icon to check your account.");
}

}  // namespace oscar
