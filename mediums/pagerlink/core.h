// The Yahoo! medium's state and the routines every part of it shares: the
// session list with each session's buddies and HTTP exchanges, the known
// buddies and conversation windows, the packet senders, the drop policy and
// the network loop; and the rules by which its two threads share them.
#pragma once

#include <stdint.h>
#include <time.h>

#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "medium_lock.h"
#include "network_loop.h"
#include "record_lists.h"
#include "records.h"
#include "routes.h"
#include "settings.h"

namespace yahoo {

// A keep-alive goes out once this long has passed since the last one.
inline constexpr time_t kKeepAliveSeconds = 59;
// An exchange with the account web server that has not ended by then fails.
inline constexpr time_t kHttpTimeoutSeconds = 30;
// An answer longer than this is no answer of the account web server.
inline constexpr size_t kHttpReplyLimit = 4 * 1024 * 1024;

enum AwayCode : int32_t {
    AWAY_BUSY = 2,
    AWAY_CUSTOM = 99,
    AWAY_IDLE = 999,
};

// Threads, the lock and lifetimes
//
// Two threads use the medium: the GUI thread (exports, routed events, pages
// and dialogs) and the network thread (the loop, the HTTP exchanges and
// every packet handler). One lock, taken with a Guard, guards everything the
// medium keeps: the session list with each session's buddies, sockets and
// exchanges, the known buddies, the conversation windows, and the settings'
// accounts, alerts and profiles while the thread runs (the settings table
// guards itself).
//
// - Every member that reads or changes that state needs the lock. Those
//   reached from both threads take a Locked parameter (a Guard converts to
//   one); the others take a session, which a caller can only have from a
//   lookup made under a guard it still holds. Packet handlers run under the
//   loop's guard.
// - Nothing blocks with the lock held: packets and HTTP requests go into
//   their connection's outgoing queue (the loop drains it when the socket is
//   writable), and the loop waits on its sockets without the lock. No HTTP
//   exchange ever runs on the GUI thread.
// - Routed events are queued while the lock is held and delivered when the
//   outermost guard of a thread ends, without the lock, in the order they
//   were queued (medium::MediumLock, medium::RouteQueue). An event whose answer the medium needs
//   (a new window's id) hands the answer to a continuation, which takes the
//   lock again.
// - Only the network thread frees sessions and exchanges, so a pointer it
//   looked up stays valid across its cycle; another thread's pointer from a
//   lookup is valid while its guard lives. Once the thread has ended, the
//   thread that destroys the core frees what is left.
class PagerCore : public medium::MediumLock, public medium::NetworkLoop<PagerCore> {
public:
    PagerCore(PagerSettings& settings, medium::RouteSink* sink, int32_t componentNumber = 0);
    ~PagerCore();
    PagerCore(const PagerCore&) = delete;
    PagerCore& operator=(const PagerCore&) = delete;

    PagerSettings& settings() { return m_settings; }
    PagerOutbox& outbox() { return m_outbox; }
    PagerMenus& menus() { return m_menus; }
    time_t now() const;

    // Sessions (newest first). createSession opens the console and starts
    // the HTTP login; the network loop carries the sign-on on. Lookups give
    // null when nothing matches.
    PagerSession* createSession(Locked, const std::string& screenName, const std::string& password);
    PagerSession* findSessionById(Locked, int32_t cid);
    // Letter case ignored.
    PagerSession* findSessionByName(Locked, std::string_view screenName);
    std::list<std::unique_ptr<PagerSession>>& sessions(Locked) { return m_sessions; }

    KnownBuddyList& knownBuddies(Locked) { return m_knownBuddies; }
    medium::ImWindowList& windows(Locked) { return m_windows; }
    // The session's conversation of that name, letter case ignored (blanks
    // count); null when there is none.
    medium::ImWindow* findImWindow(Locked, int32_t cid, std::string_view name);
    AccountProfile* profileOf(Locked, const std::string& screenName);

    // Pager packets (the screen name always from the session). 0 when the
    // session has no login ID yet; 1 when it went out or the session is down
    // or has no connection; a failed send prints its line and drops the
    // session.
    int sendPagerPacket(PagerSession& session, uint32_t service, std::string_view text, uint32_t messageType = 0);
    bool sendLogon(PagerSession& session);
    bool sendInstantMessage(PagerSession& session, std::string_view to, std::string_view text);
    bool sendOfflineMessage(PagerSession& session, std::string_view to, std::string_view text);
    // Code 99 needs a text; without one nothing is sent.
    bool sendAwayStatus(PagerSession& session, int32_t code, std::string_view text);
    bool sendBackStatus(PagerSession& session);

    // Requests to the account web server, run by the network loop
    // (http_exchange.cpp). The edits are sent and never read; a group edit
    // asks for the configuration again on a second connection.
    void startLogin(PagerSession& session, bool repeat = false);
    void startConfig(PagerSession& session);
    void addBuddyToServerGroup(PagerSession& session, const std::string& buddyId, const std::string& screenName,
                               const std::string& group, const std::string& message);
    void removeBuddyFromServerGroup(PagerSession& session, const std::string& buddyId,
                                    const std::string& screenName, const std::string& group,
                                    const std::string& message);
    void addToServerIgnoreList(PagerSession& session, const std::string& id);
    void removeFromServerIgnoreList(PagerSession& session, const std::string& id);

    // A failure that ends the session's connection: with AUTO_RECONNECT on
    // the loop tries again, otherwise the session stays down until the user
    // reconnects it.
    void applyDropPolicy(PagerSession& session);
    // The console line, the away indicator cleared, then the drop policy.
    void dropSession(PagerSession& session, const char* line);
    // Down and held, its attempts forgotten: the user must reconnect it.
    void holdDown(PagerSession& session);
    // Marks the session away (codes 1-12) or back, with its console line and
    // indicator; nothing when it already is.
    void markAway(PagerSession& session, int32_t code, const char* line, const char* indicator);
    void markBack(Locked, PagerSession& session);
    // Clears the reply flags of every conversation window, but those in
    // `keep`.
    void clearReplyFlags(Locked, int32_t keep = 0);

    // One cycle of the network loop (network_loop.cpp), which
    // medium::NetworkLoop runs: the timed work, then one wait on every socket
    // (at most `waitLimitMs`, -1 for none but the nearest timer), then what
    // arrived.
    void runCycle(int waitLimitMs = -1);
    // Frees every session, sending the logoff packet of those still up.
    void freeAll();

private:
    struct Watched;

    void freeSession(PagerSession* session);
    void takeDown(PagerSession* session);
    void prepareReconnect(PagerSession& session);
    void attemptReconnect(PagerSession& session);
    void markIdle(PagerSession& session);
    void connectPager(PagerSession& session, bool reconnecting);
    time_t nextTimer(PagerSession& session);
    void watch(std::vector<Watched>& watched);
    void handlePager(PagerSession& session, bool readable, bool writable, bool failed);
    void onPagerReadable(PagerSession& session);
    void dispatchPacket(PagerSession& session, const ReceivedPacket& packet);
    void dumpV2Packet(const ReceivedPacket& packet);

    // HTTP (http_exchange.cpp).
    HttpExchange& newExchange(PagerSession& session, HttpPurpose purpose, std::string request);
    void startExchange(PagerSession& session, HttpExchange& exchange);
    bool connectExchange(HttpExchange& exchange);
    void handleExchange(PagerSession& session, HttpExchange& exchange, bool readable, bool writable, bool failed);
    void failExchange(PagerSession& session, HttpExchange& exchange, const char* line);
    void finishExchange(PagerSession& session, HttpExchange& exchange);
    void checkExchangeDeadlines(PagerSession& session);
    void onLoginAnswer(PagerSession& session, HttpExchange& exchange);
    void onConfigAnswer(PagerSession& session, HttpExchange& exchange);
    void applyConfig(PagerSession& session, const ConfigReply& reply);
    void signOnFailed(PagerSession& session, bool login);
    void editGroup(bool add, PagerSession& session, const std::string& buddyId, const std::string& screenName,
                   const std::string& group, const std::string& message);
    void editIgnoreList(bool add, PagerSession& session, const std::string& id);

    PagerSettings& m_settings;
    PagerOutbox m_outbox;
    PagerMenus m_menus;
    std::list<std::unique_ptr<PagerSession>> m_sessions;
    KnownBuddyList m_knownBuddies;
    medium::ImWindowList m_windows;
    int32_t m_nextCid = 0;
    int32_t m_noticeShown = 0;  // the Buddy Notice of the configuration being read
};

}  // namespace yahoo
