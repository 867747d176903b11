// The status and message packet handlers.
#include "handlers.h"

#include "display_text.h"
#include "wire/bodies.h"

namespace yahoo {

namespace {

// Presence changes of one buddy, each with its event, alert and line.
class PresenceChange {
public:
    // The preference and the time are read once here, so that several lines printed for one change
    // carry the same time and are shown or hidden together.
    PresenceChange(PagerCore& core, PagerSession& session, SessionBuddy& buddy)
        : m_core(core), m_session(session), m_buddy(buddy),
          m_show(core.settings().prefs.getPrefInt(IM_BUDDY_STATUS) != 0), m_when(timeText(core.now())) {}

    void event(BuddyEventNumber number) { m_core.outbox().buddyEvent(m_session, m_buddy, number); }
    void alert(int32_t reason) {
        medium::BuddyAlert* alert = m_core.settings().alerts.findBuddyAlert(m_buddy.id);
        // The flags are a bit mask and reason is a bit in it: a buddy without an alert, or whose
        // alert lacks that bit, raises nothing.
        if (medium::isFound(alert) && (alert->flags & reason))
            m_core.outbox().selfEvent(m_session.cid, SELF_BUDDY_ALERT, m_buddy.id, reason);
    }
    void line(const char* format) {
        if (m_show) m_core.outbox().printToConsole(m_session, format, m_buddy.displayName.c_str(), m_when.c_str());
    }
    void signOn() {
        event(BUDDY_SIGNED_ON);
        m_buddy.online = 1;
        alert(medium::ALERT_SIGNS_ON);
        line("\"%s\" signed on at %s.");
    }

private:
    PagerCore& m_core;
    PagerSession& m_session;
    SessionBuddy& m_buddy;
    bool m_show;
    std::string m_when;
};

bool isAwayCode(int32_t code) { return (code >= 1 && code <= 9) || code == STATUS_CUSTOM; }

// Compares the new code with the buddy's flags and reports the difference. The logoff mark counts
// only together with STATUS_AVAILABLE; an away or idle code in a logoff packet is handled as in
// other packets.
void applyStatus(PagerCore& core, PagerSession& session, SessionBuddy& buddy, int32_t code, bool logoff) {
    PresenceChange change(core, session, buddy);
    if (code == STATUS_AVAILABLE && logoff) {
        change.event(BUDDY_SIGNED_OFF);
        buddy.online = buddy.away = buddy.idle = 0;
        change.line("\"%s\" signed off at %s.");
    } else if (code == STATUS_AVAILABLE) {
        // A repeated available code for a buddy who is online, not away and not idle matches none
        // of these branches, so nothing is reported twice.
        if (!buddy.online) {
            change.signOn();
        } else if (buddy.away && buddy.idle) {
            // Both states end at once: the buddy list gets one event, while the alerts and console
            // lines, which are kept per state, go out in pairs.
            change.event(BUDDY_NOT_IDLE);
            buddy.away = buddy.idle = 0;
            change.alert(medium::ALERT_BACK_FROM_AWAY);
            change.alert(medium::ALERT_BACK_FROM_IDLE);
            change.line("\"%s\" returned at %s.");
            change.line("\"%s\" return from an idle state at %s.");
        } else if (buddy.away) {
            change.event(BUDDY_BACK);
            buddy.away = 0;
            change.alert(medium::ALERT_BACK_FROM_AWAY);
            change.line("\"%s\" returned at %s.");
        } else if (buddy.idle) {
            change.event(BUDDY_NOT_IDLE);
            buddy.idle = 0;
            change.alert(medium::ALERT_BACK_FROM_IDLE);
            change.line("\"%s\" return from an idle state at %s.");
        }
    } else if (isAwayCode(code)) {
        // A buddy can first be seen as away. The sign-on is reported before it, so that its event
        // and alert are not lost.
        if (!buddy.online) change.signOn();
        change.event(BUDDY_AWAY);
        buddy.away = 1;
        change.line("\"%s\" went away at %s.");
    } else if (code == STATUS_IDLE) {
        if (!buddy.online) change.signOn();
        change.event(BUDDY_IDLE);
        // Away is left as it is, and the away branch likewise leaves idle, so a buddy who goes
        // away and then idle has both at 1; the next available code clears them together.
        buddy.idle = 1;
        change.line("\"%s\" went idle at %s.");
    } else {
        core.outbox().printToConsole(session, "*** Status change: \"%s\" --> \"%s\"\n", buddy.id.c_str(),
                                     "unknown status");
    }
}

// The session's conversation with `from`, registered and opened when there
// is none; the id holder is filled in once the open is answered.
struct Conversation {
    medium::ImWindow* window;
    std::shared_ptr<const int32_t> windowId;
};

Conversation conversationWith(PagerCore& core, PagerSession& session, const std::string& from) {
    PagerCore::Locked locked = core.held();
    if (medium::ImWindow* window = core.findImWindow(locked, session.cid, from))
        return {window, std::make_shared<const int32_t>(window->windowId)};
    medium::ImWindow* window = core.windows(locked).addImWindow(from, -1, session.cid);
    window->buddyName = from;
    // One holder is shared by the callback and the returned conversation, so text handed to the
    // outbox before the open is answered refers to the id that the callback stores later.
    auto windowId = std::make_shared<int32_t>(-1);
    bool detached = core.settings().prefs.getPrefInt(IM_DETACHED) != 0;
    core.outbox().openConversation(session.cid, from, detached, false,
                                   [&core, windowId, cid = session.cid, from](int32_t opened) {
                                       *windowId = opened;
                                       // The answer may come long after this function has
                                       // returned, so the callback takes its own guard and looks
                                       // the window up again by session and name instead of
                                       // keeping the pointer.
                                       PagerCore::Guard guard(core);
                                       if (medium::ImWindow* found = core.findImWindow(guard, cid, from))
                                           found->windowId = opened;
                                   });
    return {window, windowId};
}

// Routes a converted text into the conversation, as an action when it is one.
void deliver(PagerCore& core, PagerSession& session, const Conversation& conversation, const std::string& converted) {
    if (std::optional<std::string> action = medium::actionText(converted))
        core.outbox().message(TALK_INCOMING_ACTION, session.cid, conversation.window->name, *action,
                              conversation.windowId);
    else
        core.outbox().message(TALK_INCOMING_MESSAGE, session.cid, conversation.window->name, converted,
                              conversation.windowId);
}

// The sent flags in the window keep a sender from being answered again and again. The away reply
// goes first; the idle one is tried when the user is not away or the profile has its away reply
// switched off.
void autoReply(PagerCore& core, PagerSession& session, medium::ImWindow& window, const std::string& to) {
    AccountProfile* profile = session.profile;
    if (!profile) return;
    const std::string* reply = nullptr;
    if (session.away && profile->awayReply) {
        // Returns instead of falling through, so a window that already had the away reply does not
        // get the idle one on top.
        if (window.flags & medium::IM_AWAY_REPLY_SENT) return;
        window.flags |= medium::IM_AWAY_REPLY_SENT;
        reply = &profile->awayMessage;
    } else if (session.idle && profile->idleReply && !(window.flags & medium::IM_IDLE_REPLY_SENT)) {
        window.flags |= medium::IM_IDLE_REPLY_SENT;
        reply = &profile->idleMessage;
    }
    if (!reply) return;
    core.sendInstantMessage(session, to, *reply);
    core.outbox().printToWindow(session.cid, window.name, "Auto-response sent to %s: %s", to.c_str(), reply->c_str());
}

}  // namespace

void handleStatusPacket(PagerCore& core, PagerSession& session, const ReceivedPacket& packet) {
    bool logoff = packet.service == SERVICE_LOGOFF;
    // The logoff mark holds for the whole packet, and entries for ids that are not among the
    // session's buddies are skipped.
    for (const StatusEntry& entry : parseStatusBody(packet.body))
        if (SessionBuddy* buddy = session.buddies.find(entry.id)) applyStatus(core, session, *buddy, entry.code, logoff);
}

void handleMessagePacket(PagerCore& core, PagerSession& session, const ReceivedPacket& packet) {
    if (packet.messageType == kOfflineBundleType) {
        for (const OfflineMessage& message : parseOfflineBundle(packet.body)) {
            // A bundle can hold several senders, so the conversation is looked up per message. No
            // automatic reply follows, as this branch returns before that step.
            Conversation conversation = conversationWith(core, session, message.from);
            // The literals are split after \x03 because a hexadecimal escape takes in every hex
            // digit that follows: \x034 would be the single character 0x34, the digit 4, and the
            // control byte would be lost.
            std::string text = medium::convertForDisplay(message.text) + " [\x03" "4Offline Message (" +
                               timeText(message.sent) + ")\x03" "1]";
            deliver(core, session, conversation, text);
        }
        return;
    }
    std::optional<LiveMessage> message = parseLiveMessage(packet.body);
    if (!message) return;
    Conversation conversation = conversationWith(core, session, message->from);
    deliver(core, session, conversation, medium::convertForDisplay(message->text));
    // Comes after the delivery, so the auto-response line follows the message it answers.
    autoReply(core, session, *conversation.window, message->from);
}

void handleStatusOrMessagePacket(PagerCore& core, PagerSession& session, const ReceivedPacket& packet) {
    // The first byte decides the route, so a body without one is dropped.
    if (packet.body.empty()) return;
    if (packet.body[0] >= '0' && packet.body[0] <= '9')
        handleStatusPacket(core, session, packet);
    else
        handleMessagePacket(core, session, packet);
}

}  // namespace yahoo
