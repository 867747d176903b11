// Family 0x0013 (server-side buddy list) - the list the server keeps for an
// AIM account, read into the medium and the buddy list; it is never written
// back.
#include "handlers.h"
#include "wire/tlv.h"

namespace oscar {

namespace {

constexpr uint16_t kItemBuddy = 0;
constexpr uint16_t kItemGroup = 1;
constexpr uint16_t kAlertTlv = 0x13D;

constexpr const char* kNoticeText =
    "Your AIM buddies have been received from the AIM server and added to Tessivar's buddy list under their "
    "respective groups.  Please note that Tessivar does *not* currently save your buddy lists back to the AIM "
    "servers.  As such, any changes you make here will not affect your original buddy list in any way.  This "
    "behavior may change in a later release of Tessivar.  Please see the documentation for more details.";

void takeAlerts(OscarCore& core, const std::string& name, const std::string& data) {
    ByteReader reader(data);
    TlvNode first;
    if (readTlv(reader, first, false) != TlvRead::Value || first.type != kAlertTlv || first.value.size() < 2) return;
    medium::BuddyAlertList& alerts = core.settings().alerts;
    medium::BuddyAlert* alert = alerts.findBuddyAlert(name);
    if (!medium::isFound(alert)) alert = alerts.newBuddyAlert(name);
    alert->saved = 1;
    uint8_t bits = static_cast<uint8_t>(first.value[1]);
    if (bits & 0x01) alert->flags |= medium::ALERT_SIGNS_ON;
    if (bits & 0x02) alert->flags |= medium::ALERT_BACK_FROM_IDLE;
    if (bits & 0x04) alert->flags |= medium::ALERT_BACK_FROM_AWAY;
    core.outbox().buddyItemMenu(MEDIUM_AIM, "1:" + name + ":" + name, core.menus().aimRowAlert);
}

void takeBuddy(OscarCore& core, Session& session, const std::string& name, uint16_t groupId, uint16_t itemId,
               const std::string& data) {
    RosterReading& roster = session.roster;
    if (KnownBuddy* known = core.findKnownBuddy(name)) {
        // Known from another source or an earlier session: this session
        // still watches it.
        if (!core.findSessionBuddy(session, name))
            core.addSessionBuddy(session, known->name, known->displayName, known->buddyKey);
        return;
    }
    if (!roster.noticeShown) {
        roster.noticeShown = 1;
        core.outbox().messageBox(session, kNoticeText, "Server-side Buddies Notice", BOX_WARNING);
    }
    std::string key = "1:" + name + ":" + name;
    core.addKnownBuddy(name, name, key, MEDIUM_AIM);
    if (SessionBuddy* buddy = core.addSessionBuddy(session, name, name, key)) {
        buddy->ssiGroupId = groupId;
        buddy->ssiItemId = itemId;
    }
    core.outbox().newBuddyEntry(roster.group.value_or("Buddies"), key, MEDIUM_AIM, name);
    core.outbox().buddyItemMenu(MEDIUM_AIM, key, core.menus().aimRow);
    if (!data.empty()) takeAlerts(core, name, data);
}

}  // namespace

void requestSsiRights(OscarCore& core, Session& session, Connection& bos) {
    core.sendSnacWithId(session, bos, 0x13, 0x02, 2, ByteWriter());
}

void checkSsi(OscarCore& core, Session& session, Connection& bos) {
    ByteWriter body;
    body.putU32(session.profile ? session.profile->ssiStamp : 0)
        .putU16(static_cast<uint16_t>(session.profile ? session.profile->ssiCount : 0));
    core.sendSnacWithId(session, bos, 0x13, 0x05, 5, body);
}

void activateSsi(OscarCore& core, Session& session, Connection& bos) {
    core.sendSnacWithId(session, bos, 0x13, 0x07, 7, ByteWriter());
}

// Subtype 0x0006: (part of) the server-side list. Items never reach into
// the time stamp that ends the packet.
void onServerList(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    RosterReading& roster = session.roster;
    std::string_view items = payload.substr(0, payload.size() - 4);
    uint16_t count = ByteReader(payload, 11).u16();
    ByteReader reader(items, roster.continuation ? 13 : 19);
    if (roster.continuation) {
        roster.count = static_cast<uint16_t>(roster.count + count);
    } else {
        // The root group comes first; its type word starts a TLV that is skipped.
        roster.count = count;
        TlvNode root;
        readTlv(reader, root);
    }
    while (!reader.failed() && reader.remaining() > 0) {
        size_t start = reader.position();
        uint16_t nameLength = reader.u16();
        if (nameLength == 0) {
            reader = ByteReader(items, start);
            reader.skip(10);
            continue;
        }
        if ((nameLength & 0xF0) == 0xC0) {
            reader = ByteReader(items, start);
            TlvNode skipped;
            readTlv(reader, skipped, false);
            continue;
        }
        std::string name(reader.bytes(nameLength));
        uint16_t groupId = reader.u16();
        uint16_t itemId = reader.u16();
        TlvNode item;
        if (readTlv(reader, item, false) == TlvRead::Overrun) break;
        if (item.type == kItemGroup)
            roster.group = name;
        else if (item.type == kItemBuddy)
            takeBuddy(core, session, name, groupId, itemId, item.value);
    }
    uint32_t stamp = ByteReader(payload, payload.size() - 4).u32();
    if (stamp == 0) {
        roster.continuation = 1;
        return;
    }
    if (session.profile) {
        session.profile->ssiStamp = stamp;
        session.profile->ssiCount = roster.count;
    }
    activateSsi(core, session, connection);
    roster = RosterReading{};
}

// Subtype 0x000F: the list has not changed since the stamp we sent.
void onServerListUnchanged(OscarCore& core, Session& session, Connection& connection, std::string_view) {
    activateSsi(core, session, connection);
}

// Subtype 0x0001: the list is not available.
void onServerListError(OscarCore& core, Session& session, Connection&, std::string_view) {
    core.outbox().messageBox(session,
                             "Your buddy list is currently not available, but it has not been lost.  Please try "
                             "again later.",
                             "Buddy List Error", BOX_ERROR);
}

}  // namespace oscar
