// The medium's run-time records: sessions with their buddies and HTTP
// exchanges, and the component's known buddies.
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
#include "reconnect_schedule.h"
#include "wire/http.h"
#include "wire/pager_packet.h"

namespace yahoo {

struct AccountProfile;

enum SessionState : int32_t {
    STATE_DOWN = -1,       // being torn down
    STATE_WAITING = 0,     // waiting for its next attempt (or its HTTP login and configuration)
    STATE_CONNECTING = 1,  // the pager connect is under way
    STATE_ONLINE = 2,      // the logon was sent
};

// A buddy of one session, with its presence as the status packets report it.
struct SessionBuddy {
    std::string id;
    std::string displayName;
    std::string group;  // the server group, or "Default" for a buddy copied from the registry
    std::string buddyKey;
    int32_t online = 0;
    int32_t away = 0;
    int32_t idle = 0;
};

// Records whose IDs compare without regard to letter case, newest first,
// with an index so that lookups stay cheap on long lists.
template <typename T>
class IdList {
public:
    T& add(T record);
    // The newest record of that ID, or null.
    T* find(std::string_view id);
    void remove(const T* record);
    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    auto begin() { return m_records.begin(); }
    auto end() { return m_records.end(); }

private:
    void reindex(const std::string& lowered);

    std::list<T> m_records;
    std::unordered_map<std::string, T*> m_byId;  // lower-case ID to its newest record
};

using SessionBuddyList = IdList<SessionBuddy>;

// A Yahoo! entry of the buddy list, shared by every session.
struct KnownBuddy {
    std::string id;
    std::string displayName;
    std::string buddyKey;  // "1:" ID ":" display name
};

using KnownBuddyList = IdList<KnownBuddy>;

// What an HTTP exchange with the account web server is for.
enum class HttpPurpose {
    Login,   // the cookie and its n value
    Config,  // identities, buddy groups, ignore list, login ID
    Edit,    // a group or ignore-list edit: sent, never read
};

// One request to the account web server on its own connection, driven by
// the network loop: connect, send, read the answer until the server closes
// (bounded, with a deadline).
struct HttpExchange {
    HttpPurpose purpose = HttpPurpose::Edit;
    medium::NetConnection net;
    std::vector<uint32_t> addresses;  // of the web host, host order; tried in turn
    size_t addressIndex = 0;
    uint16_t port = 80;
    std::string request;
    int32_t connected = 0;
    time_t deadline = 0;
    HttpLineReader reader;
    size_t received = 0;
    // For an edit: the configuration request sent on a second connection
    // once the first went out, and the console line when it cannot be.
    std::optional<std::string> followUp;
    std::string followUpFailure;
    // A second login after a configuration that named another login ID.
    bool repeatLogin = false;
    bool done = false;  // freed at the start of the next cycle
};

struct PagerSession {
    int32_t cid = 0;
    std::string screenName;
    std::string password;
    medium::NetConnection net;  // the pager connection
    PacketReader reader;
    // Counts the pager connects, so readiness seen for an earlier socket is
    // told apart.
    uint32_t generation = 0;
    std::optional<std::string> cookie;
    std::optional<std::string> cookieN;
    std::vector<std::string> identities;
    std::optional<std::string> loginId;
    SessionBuddyList buddies;
    int32_t sessionWord = 0;
    time_t attemptTime = 0;
    time_t activityTime = 0;
    time_t keepAliveTime = 0;
    uint32_t serverAddress = 0;  // host order
    uint16_t serverPort = 0;
    int32_t addressIndex = 0;
    int32_t down = 0;
    int32_t remove = 0;
    int32_t hold = 1;
    medium::ReconnectSchedule reconnect;
    int32_t state = STATE_WAITING;
    int32_t idle = 0;
    int32_t away = 0;
    AccountProfile* profile = nullptr;
    // The login and configuration under way before the pager connect, and
    // the edits in flight.
    std::unique_ptr<HttpExchange> signOn;
    std::list<std::unique_ptr<HttpExchange>> edits;
    // Set once the session was announced down, so that a session held down
    // is announced once, not in every cycle.
    int32_t downAnnounced = 0;
    // The sign-on under way follows a drop (its console is opened again once
    // the pager connect starts), not the session's creation.
    int32_t reconnecting = 0;

    std::string consoleTitle() const { return "Yahoo! - " + screenName; }
};

}  // namespace yahoo
