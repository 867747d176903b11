// The medium's run-time records: sessions with their server lists and
// switchboards, the component's known buddies and conversation windows.
#pragma once

#include <stdint.h>
#include <time.h>

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net_connection.h"
#include "proxy_handshake.h"
#include "reconnect_schedule.h"
#include "wire/lines.h"

namespace msn {

struct AccountProfile;

enum SessionState : int32_t {
    STATE_DOWN = -1,
    STATE_WAITING = 0,     // a fresh connection is prepared, its attempt is due
    STATE_CONNECTING = 1,  // the TCP connect is under way
    STATE_CONNECTED = 2,   // the TCP connection to the server is up
};

// Which server the session's connection goes to.
enum SessionStage : int32_t {
    STAGE_DISPATCH = 0,
    STAGE_NOTIFICATION = 1,
};

// A forward-list entry's presence.
enum ListState : int32_t {
    LIST_OFFLINE = 0,
    LIST_ONLINE = 1,
    LIST_AWAY = 2,
    LIST_BUSY = 3,
    LIST_BE_RIGHT_BACK = 4,
    LIST_ON_THE_PHONE = 5,
    LIST_OUT_TO_LUNCH = 6,
    LIST_IDLE = 7,
};

struct ListEntry {
    std::string name;          // the login
    std::string friendlyName;  // decoded
    int32_t state = LIST_OFFLINE;
};

// One of a session's server lists, or a switchboard's participants. Names
// compare exactly; an index keeps lookups by name cheap on long lists.
class EntryList {
public:
    ListEntry& add(std::string_view name, std::string_view friendlyName);
    ListEntry* find(std::string_view name);
    ListEntry* findByFriendlyName(std::string_view friendlyName);
    void remove(const ListEntry* entry);
    void clear();
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }

private:
    std::list<ListEntry> m_entries;  // newest first
    std::unordered_map<std::string, ListEntry*> m_byName;  // the newest entry of each name
};

// A TCP connection to one of the protocol's servers, with what it has
// received and not yet framed and, through a proxy, its handshake.
struct ServerLink {
    medium::NetConnection net;
    LineReader reader;
    int32_t connected = 0;  // the connect completed (and the login was sent)
    uint32_t targetAddress = 0;  // host order
    uint16_t targetPort = 0;     // host order
    medium::ProxyKind proxyKind = medium::ProxyKind::Direct;
    std::optional<medium::ProxyHandshake> handshake;
    // Counts the connects made on the link, so readiness seen for an earlier
    // socket (one the server redirected away from) is told apart.
    uint32_t generation = 0;

    int32_t proxyStep() const { return handshake ? handshake->step() : medium::PROXY_STEP_DIRECT; }
    bool inHandshake() const {
        int32_t step = proxyStep();
        return step == medium::PROXY_STEP_AWAIT_REPLY || step == medium::PROXY_STEP_AWAIT_CONNECT;
    }
};

// One connection to a switchboard server, carrying one conversation.
struct Switchboard {
    ServerLink link;
    int32_t closed = 0;     // released at the start of the next cycle
    int32_t windowId = -1;  // the conversation window it serves
    int32_t called = 0;     // 1: asked for with XFR (USR login); 0: invited (ANS login)
    std::string cookie;
    std::string sessionId;  // from RNG, an opaque word
    int32_t id = 0;         // the XFR transaction id (the window id)
    EntryList participants;

    int32_t participantCount() const { return static_cast<int32_t>(participants.size()); }
};

struct MsnSession {
    ServerLink link;
    time_t lastStart = 0;
    time_t lastActivity = 0;
    int32_t cid = 0;
    int32_t dropNow = 0;
    int32_t stage = STAGE_DISPATCH;
    int32_t destroy = 0;
    int32_t stayOffline = 1;
    medium::ReconnectSchedule reconnect;
    int32_t state = STATE_WAITING;
    int32_t away = 0;
    int32_t idle = 0;
    int32_t allowOthers = 0;
    int32_t askOnAdd = 0;
    std::string login;
    std::string password;
    std::string displayName;  // empty: the login is shown
    AccountProfile* profile = nullptr;
    std::list<std::unique_ptr<Switchboard>> switchboards;  // newest first
    EntryList forwardList;
    EntryList reverseList;
    EntryList blockList;
    EntryList allowList;
    // Set once the session was announced down, so a session that stays
    // offline is announced once, not in every cycle.
    int32_t downAnnounced = 0;
    // Reverse-list users met before the server said whether to ask about
    // them (its GTC line may follow the lists): decided once it has.
    int32_t askKnown = 0;
    std::vector<ListEntry> undecidedReverseUsers;

    const std::string& shownName() const { return displayName.empty() ? login : displayName; }
    std::string consoleTitle() const { return "MSN - " + shownName(); }
    // The label of every presence event: the login, not the display name.
    std::string connectionLabel() const { return "MSN - " + login; }
};

// An MSN entry of the buddy list, shared by every session.
struct KnownBuddy {
    std::string login;
    std::string displayName;
    std::string buddyKey;  // "1:" login ":" display name
    int32_t online = 0;
    int32_t away = 0;
    int32_t idle = 0;
};

// The buddy list's MSN entries; logins compare without regard to letter
// case, blanks counting.
class KnownBuddyList {
public:
    // Null when the login is already known.
    KnownBuddy* add(std::string_view login, std::string_view displayName, std::string_view buddyKey);
    KnownBuddy* find(std::string_view login);
    // The first whose display name equals, letter case ignored.
    KnownBuddy* findByDisplayName(std::string_view displayName);
    void remove(const KnownBuddy* buddy);
    auto begin() { return m_buddies.begin(); }
    auto end() { return m_buddies.end(); }
    size_t size() const { return m_buddies.size(); }

private:
    std::list<KnownBuddy> m_buddies;  // newest first
    std::unordered_map<std::string, KnownBuddy*> m_byLogin;  // lower-case login
};

// A conversation window of the conversation component.
struct ConversationWindow {
    std::string name;   // the buddy's display name, as the window is named
    std::string buddy;  // the login its messages go to
    int32_t bound = 1;  // has, or waits for, a switchboard
    int32_t windowId = -1;
    int32_t cid = 0;
    int32_t xfrSent = 0;  // a switchboard was asked for and has not answered
    int32_t calSent = 0;  // the buddy was invited and has not joined
    // Texts typed before the buddy was in the conversation, sent once the
    // buddy joins (bounded: see kPendingTextLimit).
    std::vector<std::string> pendingTexts;
};

constexpr size_t kPendingTextLimit = 32;

class ConversationWindowList {
public:
    ConversationWindow& add(std::string_view name, std::string_view buddy, int32_t windowId, int32_t cid);
    // A window of the session for `buddy` (letter case ignored) whose
    // switchboard is gone.
    ConversationWindow* findFree(int32_t cid, std::string_view buddy);
    ConversationWindow* findByName(int32_t cid, std::string_view name);
    ConversationWindow* findByBuddy(int32_t cid, std::string_view buddy);
    ConversationWindow* findById(int32_t cid, int32_t windowId);
    void remove(const ConversationWindow* window);
    auto begin() { return m_windows.begin(); }
    auto end() { return m_windows.end(); }

private:
    std::list<ConversationWindow> m_windows;  // newest first
};

}  // namespace msn
