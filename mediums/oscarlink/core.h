// The OSCAR medium's state and the routines every part of it shares: the
// session, known-buddy and service-request lists, connections and the send
// routine, the drop policy, and the network loop.
#pragma once

#include <stdint.h>
#include <time.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Where the medium finds its login server when SERVER does not resolve, and
// the page the server names when the account signed on elsewhere.
inline constexpr const char* kKnownLoginServerAddress = "64.12.161.153";
inline constexpr const char* kNewLoginErrorPage = "http://www.aim.aol.com/errors/USER_LOGGED_OFF_NEW_LOGIN.html";
inline constexpr const char* kSupportAddress = "support@tessivar.org";
// Service connections always go to this port.
inline constexpr uint16_t kServicePort = 5190;

class OscarCore {
public:
    OscarCore(OscarSettings& settings, medium::RouteSink* sink, int32_t componentNumber = 0);
    ~OscarCore();
    OscarCore(const OscarCore&) = delete;
    OscarCore& operator=(const OscarCore&) = delete;

    // Holds the medium's lock; when the outermost guard of a thread ends, the
    // routes queued meanwhile are delivered without the lock.
    class Guard {
    public:
        explicit Guard(OscarCore& core);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        OscarCore& m_core;
    };

    OscarSettings& settings() { return m_settings; }
    RouteOutbox& outbox() { return m_outbox; }
    OscarMenus& menus() { return m_menus; }
    time_t now() const;

    // Sessions (newest first). Lookups give null when nothing matches.
    Session* createSession(const char* login, const char* password, const char* profileText);
    Session* findSessionById(int32_t cid);
    Session* findSessionByName(std::string_view login);
    void freeSession(Session* session);
    std::vector<Session*> sessionSnapshot();
    bool hasSessions();

    // Connections of a session (newest first).
    Connection& newConnection(Session& session, uint16_t kind);
    Connection* findConnection(Session& session, uint16_t kind);
    void freeConnection(Session& session, Connection* connection);
    bool hasLoginOrBos(Session& session);
    // A fresh non-blocking stream socket with keep-alive on, or INVALID_SOCKET.
    SOCKET openSocket();
    // Connects the connection's socket to its target, straight or through
    // the proxy. 0 started, else the WinSock error.
    int startConnect(Session& session, Connection& connection);

    // Frames. The send routine numbers the frame, sends it whole and applies
    // the drop policy when the connection fails; false then.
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
    KnownBuddy* addKnownBuddy(const std::string& name, const std::string& displayName, const std::string& key,
                              int32_t medium);
    KnownBuddy* findKnownBuddy(std::string_view name);
    void removeKnownBuddy(const KnownBuddy* buddy);

    // Requests waiting for their answer or for a service connection.
    void addPendingRequest(Connection& connection, uint32_t requestId, const std::string& name);
    PendingRequest* findPendingRequest(Connection& connection, uint32_t requestId);
    ServiceRequest& queueServiceRequest(Session& session, int32_t kind, uint16_t family,
                                        const std::vector<std::string>& arguments);
    ServiceRequest* findServiceRequest(int32_t kind);
    std::list<ServiceRequest>& serviceRequests() { return m_serviceRequests; }

    medium::ImWindowList& imWindows() { return m_imWindows; }

    // Test seams: the port service redirects go to, and the address used when
    // the login server's name does not resolve.
    void setServicePort(uint16_t port) { m_servicePort = port; }
    uint16_t servicePort() const { return m_servicePort; }
    void setKnownLoginServer(std::string address) { m_knownLoginServer = std::move(address); }

    // The network loop (network_loop.cpp).
    void runNetworkLoop();
    void runCycle();
    void requestStop() { m_stop = 1; }
    bool stopRequested() const { return m_stop != 0; }

private:
    friend class Guard;
    // The addresses SERVER resolves to, or the known login server's.
    std::vector<uint32_t> loginServerAddresses(Session& session);
    void takeDown(Session* session, bool& sleepAfter);
    void prepareReconnect(Session* session);
    void serviceSession(Session* session);
    bool attemptReconnect(Session& session);
    void sessionWork(Session& session);
    void handleReadiness(Session& session, Connection& connection, const tv_fd_set& readable,
                         const tv_fd_set& writable, const tv_fd_set& failed);
    void onConnectCompleted(Session& session, Connection& connection);
    void onConnectFailed(Session& session, Connection& connection);
    void onReadable(Session& session, Connection& connection);
    void onProxyReadable(Session& session, Connection& connection);
    void onConnectionLost(Session& session, Connection& connection, int error);
    void reportIdle(Session& session);

    OscarSettings& m_settings;
    RouteOutbox m_outbox;
    OscarMenus m_menus;
    std::recursive_mutex m_lock;
    std::list<std::unique_ptr<Session>> m_sessions;
    std::list<KnownBuddy> m_knownBuddies;
    std::unordered_map<std::string, KnownBuddy*> m_knownIndex;  // by loose name
    std::list<ServiceRequest> m_serviceRequests;
    medium::ImWindowList m_imWindows;
    int32_t m_nextCid = 0;
    uint16_t m_servicePort = kServicePort;
    std::string m_knownLoginServer = kKnownLoginServerAddress;
    std::atomic<int32_t> m_stop{0};
};

}  // namespace oscar
