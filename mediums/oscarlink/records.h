// The medium's run-time records: sessions, their connections and buddies,
// the component's known buddies, and requests waiting for an answer or for a
// service connection.
#pragma once

#include <stdint.h>
#include <time.h>

#include <array>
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
#include "route_talk.h"
#include "wire/flap.h"
#include "wire/server_list.h"
#include "windef.h"
#include "winsock2.h"

namespace oscar {

struct AccountProfile;

// Connection kinds are the service families they serve.
enum ConnectionKind : uint16_t {
    KIND_BOS = 2,
    KIND_ADS = 5,
    KIND_LOGIN = 7,  // also the admin service
    KIND_DIRECTORY = 0x0F,
    KIND_MAIL = 0x18,
};

enum SessionState : int32_t {
    STATE_DOWN = -1,
    STATE_WAITING = 0,     // a fresh login connection is prepared, the attempt is due
    STATE_CONNECTING = 1,  // connecting, or signed on
    STATE_LOGIN_UP = 2,    // the login connection's TCP connection is up
};

struct PendingRequest {
    uint32_t requestId = 0;
    time_t sentAt = 0;
    std::string name;
    uint16_t service = 0;  // the family a service request (1,4) asked for
};

struct Connection {
    // The socket and what waits to go out on it.
    medium::NetConnection net;
    int32_t closed = 0;
    uint32_t snacRequestId = 1;
    int32_t ready = 0;
    int32_t connected = 0;
    uint16_t kind = KIND_LOGIN;
    uint16_t flapSequence = 0;
    std::string cookie;
    uint32_t localAddress = 0;    // host order
    uint32_t targetAddress = 0;   // host order
    uint16_t targetPort = 0;      // host order
    medium::ProxyKind proxyKind = medium::ProxyKind::Direct;
    std::optional<medium::ProxyHandshake> handshake;
    std::list<PendingRequest> pendingRequests;
    time_t keepAliveStamp = 0;
    ReceiveBuffer received;
    // The stream ended or failed: nothing more is sent on it, not even the
    // close frame.
    int32_t lost = 0;

    int32_t proxyStep() const { return handshake ? handshake->step() : medium::PROXY_STEP_DIRECT; }
    uint32_t takeRequestId() { return snacRequestId++; }
};

// A name as loose comparison sees it: blanks removed, letters in lower case.
std::string looseName(std::string_view name);

// One layout for a session's buddies and the component's known buddies.
struct SessionBuddy {
    std::string name;
    std::string displayName;
    std::string buddyKey;
    uint16_t warningLevel = 0;
    uint16_t idleMinutes = 0;
    uint16_t userClass = 0;
    uint16_t ssiGroupId = 0;
    uint16_t ssiItemId = 0;
    uint32_t memberSince = 0;
    uint32_t onlineSince = 0;
    uint32_t sessionLength = 0;
    uint32_t icqStatus = 0;
    int32_t online = 0;
    int32_t medium = 0;  // known buddies only: 1 AIM, 2 ICQ
    int32_t idle = 0;
};
using KnownBuddy = SessionBuddy;

// Reading a server-side list that comes in several replies; kept per
// session so two sessions signing on together keep their lists apart.
struct RosterReading {
    uint32_t count = 0;  // items the replies so far announced
    std::unordered_map<uint16_t, std::string> groups;  // group names by id
    std::vector<ServerListItem> buddies;  // filed once the last reply is in
    int32_t noticeShown = 0;
};

struct Session {
    int32_t dropNow = 0;
    int32_t destroy = 0;
    int32_t isIcq = 0;
    int32_t cid = 0;
    int32_t idleReported = 0;
    int32_t away = 0;
    // The reconnect count and when the next attempt is due.
    medium::ReconnectSchedule reconnect;
    int32_t state = STATE_CONNECTING;
    int32_t stayOffline = 0;
    uint32_t icqStatus = 0;
    time_t lastActivity = 0;
    std::string login;
    std::string loginNoBlanks;
    std::string password;
    std::string profileText;
    uint8_t capBits = 0xFF;
    std::list<std::unique_ptr<Connection>> connections;
    std::list<SessionBuddy> buddies;
    // The buddies by loose name (see looseName), kept with the list.
    std::unordered_map<std::string, SessionBuddy*> buddyIndex;
    AccountProfile* profile = nullptr;
    RosterReading roster;
    // Set when the session was taken down, so a session that stays offline
    // is announced down once, not in every cycle.
    int32_t downAnnounced = 0;
    // The inactive minute last reported as idle, so one minute goes out once.
    int64_t idleMinuteReported = -1;

    int32_t medium() const { return isIcq ? MEDIUM_ICQ : MEDIUM_AIM; }
    const char* serviceName() const { return isIcq ? "ICQ" : "AIM"; }
    std::string consoleTitle() const { return std::string(isIcq ? "ICQ - " : "AIM - ") + login; }
};

// Kinds of queued service requests.
enum ServiceRequestKind : int32_t {
    SERVICE_SEARCH_EMAIL = 2,
    SERVICE_SEARCH_NAME = 3,
    SERVICE_SEARCH_INTEREST = 4,
    SERVICE_PASSWORD_CHANGE = 5,
    SERVICE_FORMAT_NAME = 6,
    SERVICE_ICQ_NICKNAME = 16,
};

// The interests users choose from: categories in arrival order, each with
// its items; command ids from 5000 on. Filled once, kept until unload.
struct InterestNode {
    int32_t code = 0;
    int32_t commandId = 0;
    std::string name;
    std::vector<InterestNode> children;
};
struct InterestTree {
    bool built = false;
    std::vector<InterestNode> categories;
    HMENU menu = nullptr;  // "<None>" (4999), then each category
    std::string noneText;  // what "<None>" stands for: no interest
};

struct ServiceRequest {
    int32_t kind = 0;
    int32_t count = 0;
    int32_t cid = 0;
    int32_t done = 0;
    uint16_t family = 0;
    time_t queuedAt = 0;
    std::array<std::optional<std::string>, 11> arguments;
};

}  // namespace oscar
