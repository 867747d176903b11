// The SNAC dispatch table and the handling of sign-on and close frames.
#include "dispatch.h"

#include <string.h>

#include "handlers.h"

namespace oscar {

namespace {

// Turns a connection's buffered bytes into handler calls. processFrames cuts frames until more
// bytes are needed or the connection is closed, handleFrame chooses by channel, and dispatchSnac
// looks a SNAC up in this table by family and subtype. The third column is the fewest body bytes
// the handler can count on, since a shorter payload is reported and dropped before the call. A
// null handler drops its SNAC silently, just as a missing row does. The connection's closed flag
// is shared by these steps: setting it anywhere stops the loop before the next frame.
constexpr SnacRoute kSnacRoutes[] = {
    {0x01, 0x01, 2, onServiceError},
    {0x01, 0x03, 0, onServerReady},
    {0x01, 0x05, 0, onServiceRedirect},
    {0x01, 0x07, 0, onRateInformation},
    {0x01, 0x0A, 0, onRateChange},
    {0x01, 0x0F, 0, onOwnUserInformation},
    {0x01, 0x10, 0, onWarned},
    {0x01, 0x13, 4, onMessageOfTheDay},
    {0x02, 0x01, 0, onUserInformationError},
    {0x02, 0x06, 5, onUserInformation},
    {0x02, 0x0A, 2, onLocationAck},
    {0x02, 0x0C, 4, onDirectoryInformation},
    {0x02, 0x10, 2, onLocationAck},
    {0x03, 0x03, 0, onBuddyRights},
    {0x03, 0x0B, 5, onBuddyArrived},
    {0x03, 0x0C, 1, onBuddyDeparted},
    {0x04, 0x01, 2, onIcbmError},
    {0x04, 0x07, 0, onIncomingIm},
    {0x04, 0x0A, 7, onMissedMessages},
    {0x04, 0x0B, 0, nullptr},  // client errors concern file transfers, which the medium does not make
    {0x04, 0x0C, 11, onIcbmAck},
    {0x05, 0x03, 0, nullptr},
    {0x07, 0x05, 4, onAdminReply},
    {0x09, 0x03, 0, onBosRights},
    {0x0F, 0x03, 6, onDirectorySearchReply},
    {0x0F, 0x05, 0, onInterestList},
    {0x13, 0x01, 0, onServerListError},
    {0x13, 0x03, 0, nullptr},
    {0x13, 0x06, 7, onServerList},
    {0x13, 0x0F, 0, onServerListUnchanged},
    {0x15, 0x03, 0, onIcqReply},
    {0x17, 0x03, 0, onLoginReplySnac},
    {0x17, 0x07, 2, onAuthKey},
    {0x18, 0x07, 26, onMailStatus},
};

// The expected bytes include NULs, so they are compared by length with memcmp; a string comparison
// would stop at the first byte.
bool isHello(std::string_view payload) { return payload.size() == 4 && memcmp(payload.data(), "\0\0\0\1", 4) == 0; }

void dispatchSnac(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    SnacHeader header;
    if (!readSnacHeader(payload, header)) {
        core.outbox().printToConsole(session, "Ignored a SNAC of %d bytes: too short for its header.",
                                     static_cast<int>(payload.size()));
        return;
    }
    const SnacRoute* route = findSnacRoute(header.family, header.subtype);
    // Tested before the length, so a SNAC that is ignored anyway is never reported as too short.
    if (!route || !route->handler) return;
    // For (0x18,0x07) the payload must hold the header and at least 26 bytes more; exactly 26 is
    // enough.
    if (payload.size() < kSnacHeaderSize + route->minimumBody) {
        core.outbox().printToConsole(session, "Ignored SNAC (0x%02x,0x%02x): %d bytes are too short.",
                                     header.family, header.subtype, static_cast<int>(payload.size()));
        return;
    }
    route->handler(core, session, connection, payload);
}

void onForcedSignOff(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    RouteOutbox& out = core.outbox();
    if (payload.empty()) {
        out.printToConsole(session, "You are being forcefully signed off the AIM network.");
    } else {
        // The page address starts at offset 10. The size test is needed because substr throws when
        // its start lies past the end.
        std::string_view text = payload.size() > 10 ? payload.substr(10) : std::string_view();
        // Cuts at the first NUL so that trailing bytes can't spoil the comparison with
        // kNewLoginErrorPage; without a NUL, find gives npos and the whole text stays.
        text = text.substr(0, text.find('\0'));
        std::string page(text);
        if (page == kNewLoginErrorPage)
            out.printToConsole(session, "Someone else has logged onto your AIM account from another computer.");
        else
            out.printToConsole(session, "You are being forcefully signed off the AIM network.");
        out.printToConsole(session, "See %s for more details.", page.c_str());
    }
    // The server ended this session on purpose, so it does not go through the drop policy, which
    // may retry.
    core.endForGood(session);
    // Makes processFrames leave its loop, so frames still buffered behind the sign-off are not
    // handled.
    connection.closed = 1;
}

}  // namespace

const SnacRoute* findSnacRoute(uint16_t family, uint16_t subtype) {
    // The first matching row wins, so a second row for the same pair would never be reached. The
    // returned pointer refers to the constant table and stays valid.
    for (const SnacRoute& route : kSnacRoutes)
        if (route.family == family && route.subtype == subtype) return &route;
    return nullptr;
}

void handleFrame(OscarCore& core, Session& session, Connection& connection, const FlapFrame& frame) {
    // True while sign-on is still at the login connection. Once a BOS connection exists, the login
    // connection no longer carries the session and is treated like a service connection.
    bool loneLogin = connection.kind == KIND_LOGIN && !core.findConnection(session, KIND_BOS);
    switch (frame.channel) {
    case FLAP_CLOSE:
        // A close frame has three meanings: on BOS it signs the session off, on a lone login
        // connection with a payload it carries the login reply, and otherwise it just closes the
        // connection.
        if (connection.kind == KIND_BOS)
            onForcedSignOff(core, session, connection, frame.payload);
        else if (loneLogin && !frame.payload.empty())
            onLoginReply(core, session, connection, frame.payload);
        else
            connection.closed = 1;
        return;
    case FLAP_SIGNON:
        // Only the exact four-byte hello gets an answer; other frames on this channel are ignored,
        // and the connection stays open.
        if (!isHello(frame.payload)) return;
        if (!loneLogin) {
            sendCookieHello(core, session, connection);
        } else if (session.isIcq) {
            sendIcqLogin(core, session, connection);
        } else {
            // AIM signs on in two steps: the hello goes out first, then the key request, whose
            // answer comes back through the (0x17,0x07) row. ICQ sends its login at once.
            sendFlapHello(core, session, connection);
            requestAuthKey(core, session, connection);
        }
        return;
    case FLAP_SNAC: dispatchSnac(core, session, connection, frame.payload); return;
    default: return;
    }
}

void processFrames(OscarCore& core, Session& session, Connection& connection) {
    FlapFrame frame;
    uint8_t badByte = 0;
    // The flag is read again for each frame because the handler of the previous one may have set
    // it.
    while (!connection.closed) {
        FrameCut cut = connection.received.take(frame, badByte);
        if (cut == FrameCut::NeedMore) return;
        if (cut == FrameCut::BadStart) {
            core.outbox().printToConsole(session, "tessivar-AIM: fatal error (command start %02x?)\n", badByte);
            connection.received.clear();
            connection.closed = 1;
            // Only a connection that carries the session brings it down: BOS, or login while there
            // is no BOS. A bad byte on another connection costs just that connection.
            if (connection.kind == KIND_BOS ||
                (connection.kind == KIND_LOGIN && !core.findConnection(session, KIND_BOS))) {
                core.outbox().awayCleared(session);
                core.applyDropPolicy(session);
            }
            return;
        }
        handleFrame(core, session, connection, frame);
    }
}

}  // namespace oscar
