// Family 0x0003 (buddy list management) - the buddy rights that end a BOS
// sign-on, buddies arriving and departing, and single adds and removes.
#include "handlers.h"
#include "text_routines.h"
#include "wire/tlv.h"
#include "wire/user_info.h"
#include "winbase.h"

namespace oscar {

namespace {

// Turns buddy list SNACs into changes on the session's buddy records and into events, alerts and
// status lines. An arrival is compared with the stored record before that record is overwritten,
// so the old online flag and user class decide what is announced, and idleness is judged last, on
// the fresh minutes. A departure clears the online flag, so the next arrival counts as a sign-on.
// Single adds and removes change the session's list first and tell the server afterwards. The
// rights reply finishes the sign-on of a BOS connection that is not ready yet.
constexpr uint16_t kAwayClass = 0x20;

// The local time as ctime writes it, without its line end.
std::string timeNow(OscarCore& core) {
    time_t current = core.now();
    std::string text = tvCtime(&current);
    // ctime ends its text with a newline, which would split the callers' sentences before their
    // full stop. The empty test comes first because back() on an empty string is undefined.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void raiseAlert(OscarCore& core, Session& session, const SessionBuddy& buddy, int32_t flag) {
    medium::BuddyAlert* alert = core.settings().alerts.findBuddyAlert(buddy.name);
    // The found test must stay on the left: it keeps flags from being read through a result that
    // is no alert. The flag is one bit, so each kind of alert is switched separately for a buddy.
    if (medium::isFound(alert) && (alert->flags & flag))
        core.outbox().selfEvent(session, SELF_BUDDY_ALERT, buddy.displayName, flag, std::string());
}

bool hasWindow(OscarCore& core, Session& session, const SessionBuddy& buddy) {
    return medium::isFound(core.imWindows().findImWindow(session.cid, buddy.displayName));
}

// Expects a status already masked and different from the stored one, as onBuddyArrived ensures.
// The branches compare the texts icqStatusName returns, so rewording those texts changes the
// behaviour here.
void onIcqStatus(OscarCore& core, Session& session, SessionBuddy& buddy, uint32_t status, bool showStatus) {
    RouteOutbox& out = core.outbox();
    std::string name = medium::icqStatusName(status);
    const char* display = buddy.displayName.c_str();
    if (name == "unknown status" && showStatus) {
        out.printToConsole(session, "\"%s\" has changed status, is now unknown status 0x%08x", display, status);
    } else {
        // An idle status gets no line here; judgeIdle runs later in the same arrival and prints
        // its own, based on the idle minutes.
        if (name != "idle" && showStatus)
            out.printToConsole(session, "\"%s\" changed status at %s, is now %s", display, timeNow(core).c_str(),
                               name.c_str());
        // Both names count as being back, so a move from online to free for chat also sends
        // BUDDY_BACK and raises the alert. Idle falls to the other side and is sent as BUDDY_AWAY.
        if (name == "online" || name == "free for chat") {
            out.buddyEvent(session, buddy, BUDDY_BACK);
            raiseAlert(core, session, buddy, medium::ALERT_BACK_FROM_AWAY);
            if (showStatus) out.printToConsole(session, "\"%s\" returned at %s.", display, timeNow(core).c_str());
        } else {
            out.buddyEvent(session, buddy, BUDDY_AWAY);
        }
    }
    // Stored whatever branch ran, so the same status in the next arrival is not announced again.
    buddy.icqStatus = status;
}

// The limit itself counts as idle. With a preference of 10, an arrival at 12 minutes sends the
// idle events, prints the line and sets the flag; one at 15 sends the events again without a line;
// one at 0 sends the return events, raises the alert and clears the flag.
void judgeIdle(OscarCore& core, Session& session, SessionBuddy& buddy, bool showStatus) {
    RouteOutbox& out = core.outbox();
    int32_t idleTime = core.settings().prefs.getPrefInt(IDLE_TIME);
    if (buddy.idleMinutes < idleTime && buddy.idle) {
        if (showStatus)
            out.printToConsole(session, "\"%s\" returned from an idle state at %s.", buddy.displayName.c_str(),
                               timeNow(core).c_str());
        for (int i = 0; i < 3; ++i) out.buddyEvent(session, buddy, BUDDY_NOT_IDLE, 0);
        raiseAlert(core, session, buddy, medium::ALERT_BACK_FROM_IDLE);
        buddy.idle = 0;
    } else if (buddy.idleMinutes >= idleTime) {
        for (int i = 0; i < 3; ++i) out.buddyEvent(session, buddy, BUDDY_IDLE, 1);
        if (!buddy.idle) {
            if (showStatus)
                out.printToConsole(session, "\"%s\" went idle at %s.", buddy.displayName.c_str(),
                                   timeNow(core).c_str());
            buddy.idle = 1;
        }
    }
}

}  // namespace

// Subtype 0x0003: buddy rights; on a BOS connection not yet ready they end
// the sign-on.
void onBuddyRights(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    // substr throws when the payload is shorter than the SNAC header, so callers must pass at
    // least a whole header.
    TlvChain chain = TlvChain::parse(payload.substr(kSnacHeaderSize));
    core.outbox().printToConsole(session, "Buddy rights: %d buddies allowed, %d watchers allowed.",
                                 chain.findU16(0x01, 0), chain.findU16(0x02, 0));
    if (connection.kind == KIND_BOS && !connection.ready) finishBosSignOn(core, session, connection);
}

// Subtype 0x000B: a buddy signed on or changed.
void onBuddyArrived(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    ByteReader reader(payload, kSnacHeaderSize);
    UserInfoBlock block;
    if (!parseUserInfo(reader, block)) return;
    for (uint16_t type : block.unknownTypes)
        core.outbox().printToConsole(session, "Unknown TLV type in packet %02x\n", type);
    SessionBuddy* buddy = core.findSessionBuddy(session, block.name);
    if (!buddy) return;
    RouteOutbox& out = core.outbox();
    bool showStatus = core.settings().prefs.getPrefInt(IM_BUDDY_STATUS) != 0;
    const char* display = buddy->displayName.c_str();
    // Both away bits are taken before the record's userClass is overwritten below; read later,
    // they would be equal and no change would show.
    bool nowAway = block.userClass & kAwayClass;
    bool wasAway = buddy->userClass & kAwayClass;
    // For a buddy already online only a flip of the away bit is announced here; other arrivals
    // just refresh the record.
    if (buddy->online) {
        if (nowAway && !wasAway) {
            out.buddyEvent(session, *buddy, BUDDY_AWAY);
            if (showStatus) out.printToConsole(session, "\"%s\" went away at %s.", display, timeNow(core).c_str());
        } else if (!nowAway && wasAway) {
            out.buddyEvent(session, *buddy, BUDDY_BACK);
            raiseAlert(core, session, *buddy, medium::ALERT_BACK_FROM_AWAY);
            if (showStatus) out.printToConsole(session, "\"%s\" returned at %s.", display, timeNow(core).c_str());
        }
    } else {
        out.buddyEvent(session, *buddy, BUDDY_SIGNED_ON);
        raiseAlert(core, session, *buddy, medium::ALERT_SIGNS_ON);
        // A buddy can sign on while away. The away event follows the sign-on event, and no
        // back-from-away alert is involved.
        if (nowAway) out.buddyEvent(session, *buddy, BUDDY_AWAY);
        buddy->online = 1;
        if (hasWindow(core, session, *buddy))
            out.printToWindow(session, buddy->displayName, "%s signed on at %s.", display, timeNow(core).c_str());
        if (showStatus)
            out.printToConsole(session,
                               nowAway ? "\"%s\" signed on at %s and is currently away." : "\"%s\" signed on at %s.",
                               display, timeNow(core).c_str());
    }
    if (session.isIcq) {
        // Only the low nine bits are compared and stored: 0x10020001 becomes 0x001. Without the
        // mask a change in the upper bits alone would be reported as a new status.
        uint32_t status = block.icqStatus & 0x1FF;
        if (status != buddy->icqStatus) onIcqStatus(core, session, *buddy, status, showStatus);
    }
    buddy->warningLevel = block.warningLevel;
    // 0xCCCC is read as no idle time. Kept as a number it would be 52428 minutes, and judgeIdle
    // would take the buddy for idle under any usual limit.
    buddy->idleMinutes = block.idleMinutes == 0xCCCC ? 0 : block.idleMinutes;
    buddy->memberSince = block.memberSince;
    buddy->onlineSince = block.onlineSince;
    buddy->sessionLength = block.sessionLength;
    buddy->userClass = block.userClass;
    // Has to follow the assignments above, because judgeIdle reads the idle minutes from the
    // record and not from the packet.
    judgeIdle(core, session, *buddy, showStatus);
}

// Subtype 0x000C: a buddy signed off.
void onBuddyDeparted(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    ByteReader reader(payload, kSnacHeaderSize);
    std::string name = reader.shortText();
    if (reader.failed()) return;
    SessionBuddy* buddy = core.findSessionBuddy(session, name);
    // A departure of a buddy who is already offline or not on the list prints nothing and sends no
    // event.
    if (!buddy || !buddy->online) return;
    RouteOutbox& out = core.outbox();
    out.buddyEvent(session, *buddy, BUDDY_SIGNED_OFF);
    if (hasWindow(core, session, *buddy)) {
        time_t current = core.now();
        out.printToWindow(session, buddy->displayName, "%s signed off at %s.", buddy->displayName.c_str(),
                          tvCtime(&current));
    }
    if (core.settings().prefs.getPrefInt(IM_BUDDY_STATUS))
        out.printToConsole(session, "\"%s\" signed off at %s.", buddy->displayName.c_str(), timeNow(core).c_str());
    // The old user class stays in the record, but the sign-on branch of the next arrival looks
    // only at the new one.
    buddy->online = 0;
}

// The whole list in SNACs of at most kBuddyListChunk bytes each: one SNAC
// for a long list would not fit a frame.
void sendBuddyListAdd(OscarCore& core, Session& session, Connection& bos) {
    ByteWriter body;
    for (const SessionBuddy& buddy : session.buddies) {
        // A short text has a one-byte length, so the stripped name is cut to the 255 bytes that
        // byte can express.
        std::string name = medium::stripBlanks(buddy.name).substr(0, 0xFF);
        // The 1 is the length byte: a name of 9 letters needs 10 bytes. Testing before the append
        // means a full body is sent and the name opens the next one, never split between two.
        if (body.size() + 1 + name.size() > kBuddyListChunk) {
            core.sendSnac(session, bos, 0x03, 0x04, body);
            body = ByteWriter();
        }
        body.putShortText(name);
    }
    // Sends the remainder. With no buddies the body stays empty and no SNAC goes out.
    if (body.size() > 0) core.sendSnac(session, bos, 0x03, 0x04, body);
}

void addBuddyToSession(OscarCore& core, Session& session, Connection& bos, const std::string& name,
                       const std::string& displayName, const std::string& key) {
    if (core.findSessionBuddy(session, name)) {
        core.outbox().printToConsole(session, "Buddy \"%s\" already exists.\n", name.c_str());
        return;
    }
    // The record exists before the server hears of the name, so an arrival sent in answer finds
    // it; onBuddyArrived drops names that are not on the session's list.
    core.addSessionBuddy(session, name, displayName, key);
    ByteWriter body;
    body.putShortText(medium::stripBlanks(name));
    core.sendSnac(session, bos, 0x03, 0x04, body);
}

void removeBuddyFromSession(OscarCore& core, Session& session, Connection& bos, const std::string& name) {
    SessionBuddy* buddy = core.findSessionBuddy(session, name);
    if (!buddy) {
        core.outbox().printToConsole(session, "Buddy \"%s\" is not on our list.\n", name.c_str());
        return;
    }
    // The record is not touched after this call; the SNAC below takes the name from the parameter
    // instead.
    core.removeSessionBuddy(session, buddy);
    ByteWriter body;
    body.putShortText(name);
    core.sendSnac(session, bos, 0x03, 0x05, body);
}

}  // namespace oscar
