// The OSCAR medium's state and the routines every part of it shares: the
// session, known-buddy and service-request lists, connections and the send
// routine, the drop policy, and the network loop; and the rules by which its
// two threads share them.
#pragma once

#include <stdint.h>
#include <time.h>

#include <atomic>
#include <charconv>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dialogs.h"
#include "medium_lock.h"
#include "network_loop.h"
#include "record_lists.h"
#include "records.h"
#include "routes.h"
#include "settings.h"
#include "wire/byte_writer.h"

namespace oscar {

class OscarCore;

// A received SNAC: the whole payload, SNAC header included, so handler
// offsets count from its start.
using SnacHandler = void (*)(OscarCore& core, Session& session, Connection& connection, std::string_view payload);

// The page the server names when the account signed on elsewhere.
inline constexpr const char* kNewLoginErrorPage = "http://www.aim.aol.com/errors/USER_LOGGED_OFF_NEW_LOGIN.html";
inline constexpr const char* kSupportAddress = "support@tessivar.org";
// Service connections go to this port when their redirect names none.
inline constexpr uint16_t kServicePort = 5190;

// A server's address as the protocol gives it, "host" or "host:port", cut at
// a NUL; without a port it is defaultPort, and a port that is no number from
// 1 to 65535 is 0, which no connection reaches.
struct ServerAddress {
    std::string host;
    uint16_t port;
};
inline ServerAddress parseServerAddress(std::string_view value, uint16_t defaultPort) {
    value = value.substr(0, value.find('\0'));
    const size_t colon = value.find(':');
    ServerAddress address{std::string(value.substr(0, colon)), defaultPort};
    if (colon != std::string_view::npos) {
        const std::string_view digits = value.substr(colon + 1);
        unsigned port = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        const bool whole = error == std::errc() && end == digits.data() + digits.size();
        address.port = whole && port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
    }
    return address;
}

// Threads, the lock and lifetimes
//
// Two threads use the medium: the GUI thread (exports, routed events,
// dialogs) and the network thread (the loop and every SNAC handler). One
// lock, taken with a Guard, guards everything the medium keeps: the session
// list with each session's connections, buddies, pending requests and
// sockets, the known buddies, the service requests, the conversation
// windows, and the settings' profiles and alerts while the thread runs.
//
// - Every member that reads or changes that state needs the lock. Those
//   reached from both threads take a Locked parameter (a Guard converts to
//   one); the others take a Session or a Connection, which a caller can only
//   have from a lookup made under a guard it still holds. SNAC handlers run
//   under the loop's guard.
// - Nothing blocks with the lock held: sends go into the connection's
//   outgoing queue (the loop drains it when the socket is writable) and the
//   loop waits on its sockets without the lock.
// - Routed events are queued while the lock is held and delivered when the
//   outermost guard of a thread ends, without the lock, in the order they
//   were queued, whichever thread delivers them (medium::RouteQueue).
// - Only the network thread frees sessions and connections, so a pointer it
//   looked up stays valid across its cycle; another thread's pointer from a
//   lookup is valid while its guard lives.
// - Dialogs the replies fill are the GUI thread's: their handles are kept
//   under the lock (dialogs()), and the fills run without it (fillLater). Once the thread has ended, the
//   thread that destroys the core frees what is left.
// - The settings are saved by the GUI thread under a guard, or after the
//   thread has stopped.
class OscarCore : public medium::MediumLock, public medium::NetworkLoop<OscarCore> {
public:
    OscarCore(OscarSettings& settings, medium::RouteSink* sink, int32_t componentNumber = 0);
    ~OscarCore();
    OscarCore(const OscarCore&) = delete;
    OscarCore& operator=(const OscarCore&) = delete;

    OscarSettings& settings() { return m_settings; }
    RouteOutbox& outbox() { return m_outbox; }
    OscarMenus& menus() { return m_menus; }
    time_t now() const;

    // Sessions (newest first). Lookups give null when nothing matches.
    Session* createSession(Locked, const char* login, const char* password, const char* profileText);
    Session* findSessionById(Locked, int32_t cid);
    Session* findSessionByName(Locked, std::string_view login);
    // Walks the sessions: the first after `previous` (null: the newest).
    Session* nextSession(Locked, Session* previous);

    // Connections of a session (newest first).
    Connection& newConnection(Session& session, uint16_t kind);
    Connection* findConnection(Session& session, uint16_t kind);
    bool hasLoginOrBos(Session& session);
    // Connects the connection's socket (opened first) to its target, straight
    // or through the proxy. 0 started, else the WinSock error.
    int startConnect(Session& session, Connection& connection);

    // Frames. The send routine numbers the frame and queues it on the
    // connection, never waiting for the peer. A frame longer than its 16-bit
    // length can say is refused (false, with a console line); a connection
    // that failed applies the drop policy (false).
    bool sendFlap(Session& session, Connection& connection, uint8_t channel, std::string_view payload);
    // A SNAC whose payload follows the header; `requestId` or the counter.
    bool sendSnac(Session& session, Connection& connection, uint16_t family, uint16_t subtype,
                  const ByteWriter& body, uint16_t flags = 0);
    bool sendSnacWithId(Session& session, Connection& connection, uint16_t family, uint16_t subtype,
                        uint32_t requestId, const ByteWriter& body, uint16_t flags = 0);
    void sendKeepAlive(Session& session, Connection& connection);

    // Failures that end a session that may be retried.
    void applyDropPolicy(Session& session);
    void applyReconnectChoice(Session& session);
    // Ends a session for good.
    void endForGood(Session& session);

    // Buddies. The adders give null when the name is already there.
    SessionBuddy* addSessionBuddy(Session& session, const std::string& name, const std::string& displayName,
                                  const std::string& key);
    SessionBuddy* findSessionBuddy(Session& session, std::string_view name);
    void removeSessionBuddy(Session& session, const SessionBuddy* buddy);
    KnownBuddy* addKnownBuddy(Locked, const std::string& name, const std::string& displayName, const std::string& key,
                              int32_t medium);
    KnownBuddy* findKnownBuddy(Locked, std::string_view name);
    // False when there was none of that name.
    bool removeKnownBuddy(Locked, std::string_view name);
    std::list<KnownBuddy>& knownBuddies(Locked) { return m_knownBuddies; }
    // A buddy's new key and display name, as the buddy list will know it.
    void rekeyKnownBuddy(Locked, KnownBuddy& buddy, const std::string& key, const std::string& displayName);

    // Requests waiting for their answer or for a service connection.
    PendingRequest& addPendingRequest(Connection& connection, uint32_t requestId, const std::string& name);
    PendingRequest* findPendingRequest(Connection& connection, uint32_t requestId);
    std::list<ServiceRequest>& serviceRequests() { return m_serviceRequests; }

    medium::ImWindowList& imWindows() { return m_imWindows; }
    OscarDialogs& dialogs() { return m_dialogs; }
    InterestTree& interests() { return m_interests; }
    // Fills a dialog once the lock is released: `pick` chooses it under the
    // lock when the fill runs (after the self events queued before it have
    // created it), `work` fills it without the lock; nothing without one.
    void fillLater(std::function<HWND(OscarDialogs&)> pick, std::function<void(HWND)> work);

    // Test seam: the port service redirects go to.
    void setServicePort(uint16_t port) { m_servicePort = port; }
    uint16_t servicePort() const { return m_servicePort; }

    // One cycle of the network loop (network_loop.cpp), which
    // medium::NetworkLoop runs: the timed work, then one wait on every socket
    // (at most `waitLimitMs`, -1 for none but the nearest timer), then what
    // arrived.
    void runCycle(int waitLimitMs = -1);

private:
    struct Watched;
    // The addresses SERVER resolves to, or the known login server's.
    std::vector<uint32_t> loginServerAddresses(Session& session);
    void freeSession(Session* session);
    void freeConnection(Session& session, Connection* connection);
    void takeDown(Session* session);
    void prepareReconnect(Session* session);
    bool attemptReconnect(Session& session);
    void sessionWork(Session& session);
    time_t nextTimer(Session& session, time_t current);
    void watch(std::vector<Watched>& watched);
    void handleReadiness(Session& session, Connection& connection, bool readable, bool writable, bool failed);
    void onConnectCompleted(Session& session, Connection& connection);
    void onConnectFailed(Session& session, Connection& connection);
    void onReadable(Session& session, Connection& connection);
    void onWritable(Session& session, Connection& connection);
    void onProxyReadable(Session& session, Connection& connection);
    void onConnectionLost(Session& session, Connection& connection, int error);
    void reportIdle(Session& session);
    bool ownsSession(Session& session, Connection& connection);

    OscarSettings& m_settings;
    RouteOutbox m_outbox;
    OscarMenus m_menus;
    std::list<std::unique_ptr<Session>> m_sessions;
    std::list<KnownBuddy> m_knownBuddies;
    std::unordered_map<std::string, KnownBuddy*> m_knownIndex;  // by loose name
    std::list<ServiceRequest> m_serviceRequests;
    medium::ImWindowList m_imWindows;
    OscarDialogs m_dialogs;
    InterestTree m_interests;
    int32_t m_nextCid = 0;
    uint16_t m_servicePort = kServicePort;
};

}  // namespace oscar
