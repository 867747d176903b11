// Family 0x0017 - the login connection: AIM's key and MD5 digest, ICQ's
// single login frame, the login reply with its BOS redirect, and the cookie
// every later connection presents.
#include <stdlib.h>

#include "handlers.h"
#include "md5_digest.h"
#include "wire/tlv.h"

namespace oscar {

namespace {

constexpr const char* kDigestText = "AOL Instant Messenger (SM)";
constexpr const char* kAimClientId = "AOL Instant Messenger (SM), version 4.1.2010/WIN32";
constexpr const char* kIcqClientId = "ICQ Inc. - Product of ICQ (TM).2000b.4.56.1.3264.85";

// The result is either a literal or points into `storage`, so the caller must keep `storage` alive
// and unchanged while using the text. Code 9, for example, is written there as "Unknown code 9".
const char* loginErrorText(uint16_t code, std::string& storage) {
    switch (code) {
    case 5: return "Invalid password.";
    case 6:
        storage = std::string("Improper login sequence.  This should not be happening; please contact ") +
                  kSupportAddress + " with more information.";
        return storage.c_str();
    case 0x16:
        return "You are currently signed onto AIM using another client (most likely WinAIM).  Please close this "
               "application and retry.  This behavior will be fixed in a future release.";
    case 0x18: return "You are attempting to sign on again too soon.";
    default:
        storage = "Unknown code " + std::to_string(code);
        return storage.c_str();
    }
}

}  // namespace

void sendFlapHello(OscarCore& core, Session& session, Connection& connection) {
    ByteWriter payload;
    payload.putU32(1);
    core.sendFlap(session, connection, FLAP_SIGNON, payload.bytes());
}

// First step of the AIM login: it sends the name alone. The server answers with the key that
// onAuthKey needs before the password's digest can be formed.
void requestAuthKey(OscarCore& core, Session& session, Connection& connection) {
    ByteWriter body;
    body.putTlv(0x01, session.loginNoBlanks);
    core.sendSnacWithId(session, connection, 0x17, 0x06, 0, body);
}

std::string computeLoginDigest(std::string_view password, std::string_view key) {
    std::string input;
    // The order of the three parts is fixed by the protocol, since the server computes the same
    // digest to compare. The password itself is not sent on this path.
    input.append(key).append(password).append(kDigestText);
    return medium::md5Digest(input);
}

// Subtype 0x0007: the authorization key.
void onAuthKey(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    ByteReader reader(payload, kSnacHeaderSize);
    uint16_t length = reader.u16();
    std::string_view key = reader.bytes(length);
    // The length comes from the server. If it claims more bytes than follow, no digest is sent and
    // the connection is left as it is.
    if (reader.failed()) {
        core.outbox().printToConsole(session, "Ignored an authorization key that runs past its packet.");
        return;
    }
    ByteWriter body;
    body.putTlv(0x01, session.loginNoBlanks)
        .putTlv(0x25, computeLoginDigest(session.password, key))
        .putTlv(0x03, kAimClientId)
        .putTlvU16(0x16, 4)
        .putTlvU16(0x17, 4)
        .putTlvU16(0x18, 1)
        .putTlvU16(0x19, 0)
        .putTlvU16(0x1A, 2010)
        .putTlv(0x0E, "us")
        .putTlv(0x0F, "en")
        .putTlvU32(0x14, 75)
        .putTlvU16(0x09, 21);
    core.sendSnacWithId(session, connection, 0x17, 0x02, 0, body);
}

bool roastPassword(std::string_view password, std::string& out) {
    // The size test keeps the index into the table below kIcqPasswordLimit. A longer password
    // returns false with `out` untouched.
    if (password.size() > kIcqPasswordLimit) return false;
    out.assign(password);
    // XOR keeps the length, and applying the same table again gives the password back. A character
    // equal to its table byte becomes zero, so the result must be handled by its size, not as a C
    // string.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ kIcqRoastTable[i]);
    return true;
}

// ICQ has no key exchange here: name, roasted password and client details all travel in the
// sign-on frame, where AIM sends a bare hello and then two SNACs.
void sendIcqLogin(OscarCore& core, Session& session, Connection& connection) {
    std::string roasted;
    if (!roastPassword(session.password, roasted)) {
        core.outbox().printToConsole(session, "ICQ passwords are at most %d characters long.  Disconnecting.",
                                     static_cast<int>(kIcqPasswordLimit));
        core.endForGood(session);
        connection.closed = 1;
        return;
    }
    ByteWriter payload;
    payload.putU32(1)
        .putTlv(0x01, session.login)
        .putTlv(0x02, roasted)
        .putTlv(0x03, kIcqClientId)
        .putTlvU16(0x16, 0x010A)
        .putTlvU16(0x17, 4)
        .putTlvU16(0x18, 0x38)
        .putTlvU16(0x19, 1)
        .putTlvU16(0x1A, 0x0CC0)
        .putTlvU32(0x14, 85)
        .putTlv(0x0F, "en")
        .putTlv(0x0E, "us");
    core.sendFlap(session, connection, FLAP_SIGNON, payload.bytes());
}

// The cookie must be in the connection before this is sent; for the BOS connection onLoginReply
// puts it there.
void sendCookieHello(OscarCore& core, Session& session, Connection& connection) {
    ByteWriter payload;
    payload.putU32(1).putTlv(0x06, connection.cookie);
    core.sendFlap(session, connection, FLAP_SIGNON, payload.bytes());
}

int onLoginReply(OscarCore& core, Session& session, Connection& connection, std::string_view tlvs) {
    RouteOutbox& out = core.outbox();
    TlvChain chain = TlvChain::parse(tlvs);
    // An error code is looked for before the redirect, so a reply carrying one ends the session
    // even if it also names a server.
    if (chain.find(0x08)) {
        std::string storage;
        uint16_t code = chain.findU16(0x08, 0);
        out.printToConsole(session, "Error logging into %s: %s", session.serviceName(), loginErrorText(code, storage));
        if (const TlvNode* page = chain.find(0x04))
            out.printToConsole(session, "See %s for more information.\n", page->value.c_str());
        core.endForGood(session);
        connection.closed = 1;
        return -1;
    }
    const TlvNode* address = chain.find(0x05);
    const TlvNode* cookie = chain.find(0x06);
    // A redirect needs both the address and the cookie. With either missing nothing is changed,
    // and the login connection stays open.
    if (!address || !cookie) return 0;
    // The login connection has done its work. It is just marked here and freed by a later
    // sessionWork, so the caller's reference stays valid.
    connection.closed = 1;
    const ServerAddress server = parseServerAddress(address->value, kServicePort);
    Connection& bos = core.newConnection(session, KIND_BOS);
    bos.cookie = cookie->value;
    // The address must be in dotted form, as inet_addr does no name lookup. It is kept in host
    // byte order.
    bos.targetAddress = ntohl(inet_addr(server.host.c_str()));
    bos.targetPort = server.port;
    if (!bos.net.open()) {
        out.printToConsole(session, "Error creating BOS socket.");
        core.endForGood(session);
        return -1;
    }
    // An address that does not parse or a port of 0 skips the connect and takes the error code
    // that also prints the host the server named.
    const bool reachable = inet_addr(server.host.c_str()) != INADDR_NONE && server.port != 0;
    int failure = reachable ? core.startConnect(session, bos) : WSAEADDRNOTAVAIL;
    if (failure == 0) return 0;
    out.printToConsole(session, "Fatal Error: Couldn't connect to BOS (%d).  Connection closing.", failure);
    if (failure == WSAEADDRNOTAVAIL)
        out.printToConsole(session, "AOL tried to redirect us to \"%s\"!  Thanks alot, AOL!", server.host.c_str());
    core.applyDropPolicy(session);
    return -1;
}

// Subtype 0x0003: the AIM login reply.
void onLoginReplySnac(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    // onLoginReply expects bare TLVs, so the SNAC header is cut off first. The payload must be at
    // least as long as that header, because substr throws when it starts past the end.
    onLoginReply(core, session, connection, payload.substr(kSnacHeaderSize));
}

}  // namespace oscar
