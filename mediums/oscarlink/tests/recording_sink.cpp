// The recording host-window stand-in.
#include "recording_sink.h"

#include <chrono>

namespace oscar::testing {

namespace {

// Copies each routed record into a self-contained Routed entry, since the record itself may be
// gone once delivery returns, and lets other threads search the entries or wait for them. A
// delivery is decoded first, then shown to the hook, then appended under m_mutex and announced
// through m_changed. The searches filter the snapshot that all() returns, so they hold the lock
// only while it is copied. A null text becomes "(null)" here because a std::string must not be
// built from a null pointer.
std::string text(const char* value) { return value ? value : "(null)"; }

}  // namespace

// The record arrives untyped, so target and event alone decide which struct it is cast to; a new
// case must name the very struct its sender passes. A talk event without a case, or another
// target, is still recorded, with empty values and texts.
LRESULT RecordingSink::deliver(RouteHeader& header, void* record) {
    Routed routed;
    routed.target = header.target;
    routed.event = header.event;
    routed.number = header.number;
    routed.at = tvTime(nullptr);
    if (routed.target == "talk") {
        switch (routed.event) {
        case TALK_OPEN_CONSOLE:
        case TALK_SESSION_DOWN: {
            auto* r = static_cast<ConsoleRecord*>(record);
            routed.values = {r->cid, r->componentNumber, r->medium};
            routed.texts = {text(r->loginName), text(r->windowKind), text(r->title)};
            break;
        }
        case TALK_TEXT_LINE: {
            auto* r = static_cast<TextLineRecord*>(record);
            routed.values = {r->cid, r->medium, r->windowId};
            routed.texts = {text(r->name), text(r->text)};
            break;
        }
        case TALK_STATUS_INDICATOR: {
            auto* r = static_cast<StatusIndicatorRecord*>(record);
            routed.values = {r->cid, r->medium, r->kind};
            routed.texts = {text(r->extra), text(r->text)};
            break;
        }
        case TALK_INCOMING_MESSAGE:
        case TALK_OWN_MESSAGE:
        case TALK_INCOMING_ACTION:
        case TALK_OWN_ACTION: {
            auto* r = static_cast<MessageRecord*>(record);
            routed.values = {r->cid, r->medium, r->windowId};
            routed.texts = {text(r->name), text(r->text), text(r->windowKind)};
            break;
        }
        case TALK_OPEN_CONVERSATION: {
            auto* r = static_cast<OpenConversationRecord*>(record);
            routed.values = {r->cid, r->medium, r->detached, r->byUser};
            routed.texts = {text(r->name)};
            break;
        }
        case TALK_ITEM_MENU: {
            auto* r = static_cast<TalkItemMenuRecord*>(record);
            // The menu is kept as a plain integer, so a hook can turn it back into a menu and act
            // on it while the delivery is still running.
            routed.values = {r->cid, r->medium, r->flags, reinterpret_cast<intptr_t>(r->menu)};
            routed.texts = {text(r->name)};
            break;
        }
        default: break;
        }
    } else if (routed.target == "buddy") {
        if (routed.event == BUDDY_NEW_ENTRY) {
            auto* r = static_cast<BuddyEntryRecord*>(record);
            routed.values = {r->medium};
            routed.texts = {text(r->group), text(r->buddy), text(r->buddyKey), text(r->displayName)};
        } else if (routed.event == BUDDY_ITEM_MENU) {
            auto* r = static_cast<BuddyItemMenuRecord*>(record);
            routed.values = {r->cid, r->medium, reinterpret_cast<intptr_t>(r->menu)};
            routed.texts = {text(r->buddyKey)};
        } else {
            // Any other event sent to "buddy" is read as a BuddyEvent, and the record's own event
            // goes into values[2] beside the header's.
            auto* r = static_cast<BuddyEvent*>(record);
            routed.values = {r->cid, r->medium, r->event, r->idle};
            routed.texts = {text(r->buddyKey), text(r->connectionLabel)};
            // Only a rekey extends the texts from two to four, so texts[2] and texts[3] must not
            // be read for other buddy events.
            if (r->event == BUDDY_REKEY) routed.texts.insert(routed.texts.end(), {text(r->displayName), text(r->newKey)});
        }
    } else if (routed.target == "connect" && routed.event == CONNECT_SELF_EVENT) {
        auto* r = static_cast<SelfEventRecord*>(record);
        routed.values = {r->action, r->cid, r->value};
        routed.texts = {text(r->text), text(r->text2)};
    }
    // A conversation opened gets a window id as the conversation component
    // would answer: 77, 78, ...
    LRESULT answer = 0;
    std::function<void(const Routed&)> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The hook is copied under the lock but called outside it, so it may itself call all(),
        // clear() or onDelivery() without deadlocking on the non-recursive mutex.
        hook = m_hook;
    }
    // The hook runs before the event is appended: it does not find the event in all(), but whoever
    // does find it there knows the hook has returned.
    if (hook) hook(routed);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // This must come before the move below, which takes the target out of routed. Sharing the
        // lock with the append keeps ids in recorded order, so the third conversation opened
        // returns 79.
        if (routed.target == "talk" && routed.event == TALK_OPEN_CONVERSATION) answer = 77 + m_conversations++;
        m_routed.push_back(std::move(routed));
    }
    m_changed.notify_all();
    return answer;
}

std::vector<Routed> RecordingSink::all() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_routed;
}

// texts[1] is the line itself and texts[0] the name; the index holds because deliver gives this
// event exactly two texts.
std::vector<std::string> RecordingSink::lines() {
    std::vector<std::string> out;
    for (const Routed& routed : all())
        if (routed.target == "talk" && routed.event == TALK_TEXT_LINE) out.push_back(routed.texts[1]);
    return out;
}

bool RecordingSink::hasLine(const std::string& part) { return countLines(part) > 0; }

size_t RecordingSink::countLines(const std::string& part) {
    size_t count = 0;
    // A line counts once however often it holds the part, and an empty part matches every line.
    for (const std::string& line : lines())
        if (line.find(part) != std::string::npos) ++count;
    return count;
}

std::vector<Routed> RecordingSink::of(const std::string& target, int32_t event) {
    std::vector<Routed> out;
    for (const Routed& routed : all())
        if (routed.target == target && routed.event == event) out.push_back(routed);
    return out;
}

// The condition runs without the lock, so it may use the searches above. It is checked before the
// deadline, hence at least once even for zero seconds.
bool RecordingSink::waitFor(const std::function<bool()>& done, double seconds, const std::function<void()>& tick) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (tick) tick();
        std::unique_lock<std::mutex> lock(m_mutex);
        // A notification sent between the check and this wait is missed, which costs 5 ms at most;
        // the short wait also serves conditions that have nothing to do with deliveries.
        m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
}

// An empty function removes the hook. A delivery that has already copied the old one still runs
// it.
void RecordingSink::onDelivery(std::function<void(const Routed&)> hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hook = std::move(hook);
}

void RecordingSink::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routed.clear();
}

}  // namespace oscar::testing
