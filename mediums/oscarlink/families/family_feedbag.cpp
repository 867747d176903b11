// Family 0x0013 (server-side buddy list) - the list the server keeps for an
// AIM account, read into the medium and the buddy list; it is never written
// back.
#include "handlers.h"
#include "wire/server_list.h"
#include "wire/tlv.h"

namespace oscar {

namespace {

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

void takeBuddy(OscarCore& core, Session& session, const std::string& group, const ServerListItem& item) {
    RosterReading& roster = session.roster;
    const std::string& name = item.name;
    if (KnownBuddy* known = core.findKnownBuddy(core.held(), name)) {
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
    core.addKnownBuddy(core.held(), name, name, key, MEDIUM_AIM);
    if (SessionBuddy* buddy = core.addSessionBuddy(session, name, name, key)) {
        buddy->ssiGroupId = item.groupId;
        buddy->ssiItemId = item.itemId;
    }
    core.outbox().newBuddyEntry(group, "Imported", key, MEDIUM_AIM, name);
    core.outbox().buddyItemMenu(MEDIUM_AIM, key, core.menus().aimRow);
    if (!item.data.empty()) takeAlerts(core, name, item.data);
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

// Subtype 0x0006: one reply of the server-side list. Every reply is read the
// same way and its items kept; once the last one is in (no "more follow"
// flag), the buddies are filed under their groups by group id, whichever
// reply named the group, and the list is activated once.
void onServerList(OscarCore& core, Session& session, Connection& connection, std::string_view payload) {
    SnacHeader header;
    readSnacHeader(payload, header);
    ServerListReply reply;
    if (!readServerListReply(payload.substr(kSnacHeaderSize), reply)) return;
    RosterReading& roster = session.roster;
    roster.count += reply.count;
    for (ServerListItem& item : reply.items) {
        if (item.type == SSI_GROUP && item.groupId != 0 && !item.name.empty())
            roster.groups[item.groupId] = item.name;
        else if (item.type == SSI_BUDDY && !item.name.empty())
            roster.buddies.push_back(std::move(item));
    }
    if (header.flags & kSnacFlagMoreFollows) return;

    for (const ServerListItem& buddy : roster.buddies) {
        auto group = roster.groups.find(buddy.groupId);
        takeBuddy(core, session, group == roster.groups.end() ? std::string("Buddies") : group->second, buddy);
    }
    if (session.profile) {
        session.profile->ssiStamp = reply.stamp;
        session.profile->ssiCount = static_cast<int32_t>(roster.count);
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
