// The MSN medium's state and the routines every part of it shares: the
// session list with each session's server lists and switchboards, the known
// buddies and conversation windows, the send routine with its transaction
// ids, the drop policy and the network loop; and the rules by which its two
// threads share them.
#pragma once

#include <stdint.h>
#include <time.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "medium_lock.h"
#include "network_loop.h"
#include "records.h"
#include "routes.h"
#include "settings.h"
#include "wire/transaction_ids.h"

namespace msn {

// Idle after this long without a message sent.
inline constexpr time_t kIdleSeconds = 1800;

// Threads, the lock and lifetimes
//
// Two threads use the medium: the GUI thread (exports, routed events,
// dialogs) and the network thread (the loop and every command handler). One
// lock, taken with a Guard, guards everything the medium keeps: the session
// list with each session's links, lists and switchboards, the known
// buddies, the conversation windows, the transaction ids, the import notice
// flag, and the settings' accounts, alerts and profiles while the thread
// runs (the settings table guards itself).
//
// - Every member that reads or changes that state needs the lock. Those
//   reached from both threads take a Locked parameter (a Guard converts to
//   one); the others take a session or a switchboard, which a caller can
//   only have from a lookup made under a guard it still holds. Command
//   handlers run under the loop's guard.
// - Nothing blocks with the lock held: sends go into the link's outgoing
//   queue (the loop drains it when the socket is writable) and the loop
//   waits on its sockets without the lock.
// - Routed events are queued while the lock is held and delivered when the
//   outermost guard of a thread ends, without the lock, in the order they
//   were queued, whichever thread delivers them (medium::RouteQueue). An
//   event whose answer the medium needs (a new window's id) hands the answer
//   to a continuation, which takes the lock again.
// - Only the network thread frees sessions and switchboards, so a pointer it
//   looked up stays valid across its cycle; another thread's pointer from a
//   lookup is valid while its guard lives. Once the thread has ended, the
//   thread that destroys the core frees what is left.
class MsnCore : public medium::MediumLock, public medium::NetworkLoop<MsnCore> {
public:
    MsnCore(MsnSettings& settings, medium::RouteSink* sink, int32_t componentNumber = 0);
    ~MsnCore();
    MsnCore(const MsnCore&) = delete;
    MsnCore& operator=(const MsnCore&) = delete;

    MsnSettings& settings() { return m_settings; }
    MsnOutbox& outbox() { return m_outbox; }
    MsnMenus& menus() { return m_menus; }
    time_t now() const;

    // Sessions (newest first). Lookups give null when nothing matches.
    // createSession opens the console and starts the first connect; null
    // when no socket could be made.
    MsnSession* createSession(Locked, const std::string& login, const std::string& password,
                              const std::string& displayName);
    MsnSession* findSessionById(Locked, int32_t cid);
    // Letter case ignored: two sessions never share a login.
    MsnSession* findSessionByName(Locked, std::string_view login);
    std::list<std::unique_ptr<MsnSession>>& sessions(Locked) { return m_sessions; }

    KnownBuddyList& knownBuddies(Locked) { return m_knownBuddies; }
    ConversationWindowList& windows(Locked) { return m_windows; }
    AccountProfile* profileOf(Locked, const std::string& login);
    // Set once the buddy-list import notice was shown; cleared by REA.
    int32_t& importNoticeShown(Locked) { return m_importNoticeShown; }

    // Switchboards of a session (newest first).
    Switchboard& addSwitchboard(MsnSession& session, int32_t id);
    Switchboard* findSwitchboardByWindow(MsnSession& session, int32_t windowId);

    // Connects the link's socket (opened first) to its target, straight or
    // through the proxy. 0 started, else the WinSock error.
    int startConnect(MsnSession& session, ServerLink& link);

    // Commands: the word, a transaction id and the arguments, ended by CR LF.
    // The id, or 0 when the link could not take the line (a failed server
    // connection then applies the drop policy, a failed switchboard closes).
    int32_t sendCommand(MsnSession& session, ServerLink& link, std::string_view word, std::string_view arguments);
    int32_t sendCommandWithId(MsnSession& session, ServerLink& link, int32_t id, std::string_view word,
                              std::string_view arguments);
    // A MSG with its payload on a switchboard.
    int32_t sendMessage(MsnSession& session, Switchboard& board, std::string_view payload);
    TransactionIds& transactionIds(Locked) { return m_ids; }

    // Failures that end a session's connection that may be retried.
    void applyDropPolicy(MsnSession& session);
    void applyReconnectChoice(MsnSession& session);
    // Ends a session for good: it keeps its console and does not reconnect.
    void endForGood(MsnSession& session);
    // A switchboard is done with: released in the next cycle, its window
    // free to ask for another.
    void closeSwitchboard(MsnSession& session, Switchboard& board);

    // One cycle of the network loop (network_loop.cpp), which
    // medium::NetworkLoop runs: the timed work, then one wait on every socket
    // (at most `waitLimitMs`, -1 for none but the nearest timer), then what
    // arrived.
    void runCycle(int waitLimitMs = -1);

private:
    struct Watched;

    // The addresses SERVER resolves to, or the fallback address.
    std::vector<uint32_t> dispatchServerAddresses(MsnSession& session);
    void freeSession(MsnSession* session);
    void releaseSwitchboards(MsnSession& session);
    void freeSwitchboard(MsnSession& session, Switchboard* board);
    void takeDown(MsnSession* session);
    void prepareReconnect(MsnSession* session);
    bool attemptReconnect(MsnSession& session);
    void markIdle(MsnSession& session);
    time_t nextTimer(MsnSession& session);
    void watch(std::vector<Watched>& watched);
    void handleReadiness(MsnSession& session, Switchboard* board, bool readable, bool writable, bool failed);
    void onConnected(MsnSession& session, Switchboard* board);
    void onConnectFailed(MsnSession& session, Switchboard* board);
    void onProxyReadable(MsnSession& session, Switchboard* board);
    void onReadable(MsnSession& session, Switchboard* board);
    void onLinkFailed(MsnSession& session, Switchboard* board, const char* line);
    void sendLogin(MsnSession& session, Switchboard* board);
    bool sendLine(MsnSession& session, ServerLink& link, std::string_view line);
    void frameAndDispatch(MsnSession& session, Switchboard* board);

    MsnSettings& m_settings;
    MsnOutbox m_outbox;
    MsnMenus m_menus;
    std::list<std::unique_ptr<MsnSession>> m_sessions;
    KnownBuddyList m_knownBuddies;
    ConversationWindowList m_windows;
    TransactionIds m_ids;
    int32_t m_importNoticeShown = 0;
    int32_t m_nextCid = 0;
};

}  // namespace msn
