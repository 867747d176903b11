// The exchanges with the account web server: each request on a connection of
// its own, connected, sent and (for the login and the configuration) read
// until the server closes, by the network loop without ever waiting on the
// server. Each has a deadline, and an answer is bounded in size.

#include "connect_events.h"
#include "core.h"
#include "text_routines.h"
#include "winbase.h"
#include "winuser.h"

namespace yahoo {

namespace {

constexpr const char* kBuddyNotice =
    "Your Yahoo! buddies have been received from the Yahoo! server and added to Tessivar's buddy list under the "
    "\"Yahoo Imports\" group.  Remember, Yahoo! buddies are stored on the server!  Should you choose to remove this "
    "\"Yahoo Imports\" group to do some re-arranging, your buddies will also disappear in the Yahoo! Messenger "
    "client.  Please be sure to re-add them if you still want them on your list.";

// The console line of an exchange whose connection could not be made; an
// edit's first request fails silently, its follow-up with its own line.
const char* connectFailure(const HttpExchange& exchange) {
    // An edit that still holds its follow-up is on its first request and yields null; once
    // handleExchange has taken the follow-up out, the follow-up's line applies. An ignore-list
    // edit has neither and yields an empty string, which failExchange does not print. The pointer
    // can lead into the exchange, so it is good only while that lives.
    switch (exchange.purpose) {
    case HttpPurpose::Login: return "Fatal Error: Failed to connect to pager auth server.";
    case HttpPurpose::Config: return "Fatal Error: Failed to connect to data host.";
    case HttpPurpose::Edit: break;
    }
    return exchange.followUp ? nullptr : exchange.followUpFailure.c_str();
}

}  // namespace

// An edit joins the session's list; a login or configuration takes the single sign-on slot and
// frees the exchange that was there.
HttpExchange& PagerCore::newExchange(PagerSession& session, HttpPurpose purpose, std::string request) {
    auto exchange = std::make_unique<HttpExchange>();
    exchange->purpose = purpose;
    exchange->request = std::move(request);
    HttpExchange& added = *exchange;
    if (purpose == HttpPurpose::Edit)
        session.edits.push_back(std::move(exchange));
    else
        session.signOn = std::move(exchange);
    return added;
}

void PagerCore::startLogin(PagerSession& session, bool repeat) {
    std::string host = m_settings.prefs.getPrefString(WEB_HOST);
    std::string request = loginRequest(hostHeader(host, m_settings.prefs.getPrefString(WEB_PORT)),
                                       session.screenName, session.password);
    if (repeat) {
        // Its answer renews the cookie; the sign-on goes on meanwhile.
        auto exchange = std::make_unique<HttpExchange>();
        // Filed by hand, since newExchange would put a login into the sign-on slot, which the
        // configuration exchange still occupies when onConfigAnswer calls this.
        exchange->purpose = HttpPurpose::Login;
        exchange->request = std::move(request);
        // With this mark a failure or a refusal costs just the exchange, and a good answer ends
        // with the stored cookies instead of going on to the configuration.
        exchange->repeatLogin = true;
        session.edits.push_back(std::move(exchange));
        startExchange(session, *session.edits.back());
        return;
    }
    startExchange(session, newExchange(session, HttpPurpose::Login, std::move(request)));
}

void PagerCore::startConfig(PagerSession& session) {
    // A missing cookie counts as a failed configuration, so a reconnecting session goes through
    // the drop policy and another one is held down.
    if (!session.cookie) {
        signOnFailed(session, false);
        return;
    }
    startExchange(session, newExchange(session, HttpPurpose::Config, configRequest(*session.cookie)));
}

void PagerCore::startExchange(PagerSession& session, HttpExchange& exchange) {
    std::string host = m_settings.prefs.getPrefString(WEB_HOST);
    exchange.port = static_cast<uint16_t>(atoi(m_settings.prefs.getPrefString(WEB_PORT).c_str()));
    exchange.addresses = medium::resolveIpv4(host);
    // Set after the lookup, so the time that took does not count. One deadline covers the connects
    // to all addresses, the sending and the reading.
    exchange.deadline = now() + kHttpTimeoutSeconds;
    if (exchange.addresses.empty()) {
        m_outbox.printToConsole(session, "Fatal Error: Failed to look up server (%s).", host.c_str());
        failExchange(session, exchange, connectFailure(exchange));
        return;
    }
    if (!connectExchange(exchange)) {
        m_outbox.printToConsole(session, "Fatal Error: Failed to look up server (%s).", host.c_str());
        failExchange(session, exchange, connectFailure(exchange));
        return;
    }
    // The new socket joins the poll set only at the next watch, so a wait already under way should
    // end.
    wakeLoop();
}

// Starts a connect to the next address that takes one; false when none does.
bool PagerCore::connectExchange(HttpExchange& exchange) {
    // The index stays on the address being tried and is moved on when that one fails. With three
    // addresses, a refusal on the spot at 0 leads to 1; if that connect is pending the result is
    // true, and a failure reported later makes handleExchange go on at 2.
    while (exchange.addressIndex < exchange.addresses.size()) {
        uint32_t address = exchange.addresses[exchange.addressIndex];
        if (!exchange.net.open()) return false;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(exchange.port);
        target.sin_addr.s_addr = htonl(address);
        // WSAEWOULDBLOCK means the connect is under way. An immediate success is treated the same:
        // connected stays 0 until the socket is reported writable, so the request is sent from one
        // place.
        if (connect(exchange.net.handle(), reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 ||
            WSAGetLastError() == WSAEWOULDBLOCK) {
            exchange.connected = 0;
            return true;
        }
        exchange.net.close();
        ++exchange.addressIndex;
    }
    return false;
}

// Moves one exchange a step further with what the wait reported: connect, send, then for a login
// or configuration read to the close. What is left over waits for a later round.
void PagerCore::handleExchange(PagerSession& session, HttpExchange& exchange, bool readable, bool writable,
                               bool failed) {
    if (exchange.done || !exchange.net.isOpen()) return;
    if (!exchange.connected) {
        if (failed) {
            // The next address, or the request fails.
            exchange.net.close();
            ++exchange.addressIndex;
            if (!connectExchange(exchange)) failExchange(session, exchange, connectFailure(exchange));
            return;
        }
        if (!writable) return;
        exchange.connected = 1;
        if (!exchange.net.send(exchange.request)) {
            failExchange(session, exchange, nullptr);
            return;
        }
    } else if (writable && !exchange.net.flush()) {
        failExchange(session, exchange, nullptr);
        return;
    }
    if (exchange.purpose == HttpPurpose::Edit && !exchange.repeatLogin) {
        // Closing now would cut the request short, so the queued rest goes out first.
        if (exchange.net.wantsWrite()) return;
        // Sent whole: no answer is read.
        exchange.net.close();
        if (exchange.followUp) {
            std::string request = std::move(*exchange.followUp);
            // Moving the string out leaves the optional filled. Without the reset the follow-up
            // would be started again after itself, and connectFailure would still take this for
            // the first request.
            exchange.followUp.reset();
            exchange.request = std::move(request);
            exchange.addressIndex = 0;
            exchange.deadline = now() + kHttpTimeoutSeconds;
            if (!connectExchange(exchange)) failExchange(session, exchange, connectFailure(exchange));
            return;
        }
        exchange.done = true;
        return;
    }
    if (!readable) return;
    std::string bytes;
    medium::ReceiveResult result = exchange.net.receiveCycle(bytes);
    exchange.received += bytes.size();
    // Counted over the whole answer and checked before the bytes reach the reader, which therefore
    // does not grow past the limit; an answer of exactly that size still passes.
    if (exchange.received > kHttpReplyLimit) {
        failExchange(session, exchange, "Fatal Error: The account web server's answer is too long.");
        return;
    }
    exchange.reader.append(bytes);
    // The server ends its answer by closing the connection.
    if (result == medium::ReceiveResult::Closed || result == medium::ReceiveResult::Failed)
        finishExchange(session, exchange);
}

void PagerCore::checkExchangeDeadlines(PagerSession& session) {
    time_t current = now();
    auto check = [&](HttpExchange* exchange) {
        if (!exchange || exchange->done || current < exchange->deadline) return;
        m_outbox.printToConsole(session, "Fatal Error: The account web server did not answer within %d seconds.",
                                static_cast<int>(kHttpTimeoutSeconds));
        // Null, because the line was printed above. The exchange is marked done but not freed,
        // which keeps the walk over the edits valid.
        failExchange(session, *exchange, nullptr);
    };
    check(session.signOn.get());
    for (auto& edit : session.edits) check(edit.get());
}

// Edits and repeated logins end here and the session carries on; a failed sign-on exchange is
// passed on to the session. Null and empty lines print nothing, for failures that are silent or
// already reported.
void PagerCore::failExchange(PagerSession& session, HttpExchange& exchange, const char* line) {
    exchange.net.close();
    exchange.done = true;
    if (line && *line) m_outbox.printToConsole(session, "%s", line);
    if (exchange.purpose == HttpPurpose::Edit || exchange.repeatLogin) return;
    signOnFailed(session, exchange.purpose == HttpPurpose::Login);
}

// A login or configuration that did not come through.
void PagerCore::signOnFailed(PagerSession& session, bool login) {
    if (login) m_outbox.printToConsole(session, "Failure while fetching cookies.  Disconnecting.");
    // A reconnect whose configuration failed counts as a dropped attempt;
    // everything else leaves the session for the user to reconnect.
    if (!login && session.reconnecting)
        applyDropPolicy(session);
    else
        holdDown(session);
}

// A receive that failed ends up here like a plain close, and what arrived is parsed as the answer.
// The login branch can replace the sign-on exchange, so the reference must not be used after it.
void PagerCore::finishExchange(PagerSession& session, HttpExchange& exchange) {
    exchange.net.close();
    exchange.done = true;
    if (exchange.purpose == HttpPurpose::Login)
        onLoginAnswer(session, exchange);
    else if (exchange.purpose == HttpPurpose::Config)
        onConfigAnswer(session, exchange);
}

void PagerCore::onLoginAnswer(PagerSession& session, HttpExchange& exchange) {
    LoginReply reply;
    while (std::optional<std::string> line = exchange.reader.next())
        if (!reply.line(*line)) break;
    if (reply.refused()) {
        m_outbox.printToConsole(session, "*** invalid password.\n");
        if (!exchange.repeatLogin) signOnFailed(session, true);
        return;
    }
    // The cookie is overwritten with what this answer gave, whereas cookieN keeps its earlier
    // value when the answer has none. attemptReconnect goes by cookieN to decide whether a login
    // is needed.
    session.cookie = reply.cookie();
    if (std::optional<std::string> n = reply.cookieN()) session.cookieN = *n;
    if (exchange.repeatLogin) return;
    m_outbox.printToConsole(session, "Loading config...");
    // This can put the configuration exchange into the sign-on slot and so free the exchange this
    // function was given; nothing may read it from here on.
    startConfig(session);
}

void PagerCore::onConfigAnswer(PagerSession& session, HttpExchange& exchange) {
    ConfigReply reply;
    while (std::optional<std::string> line = exchange.reader.next()) reply.line(*line);
    // Must come first, as it sets the loginId compared next. When that differs from the screen
    // name a second login runs beside the pager connect, which does not wait for it.
    applyConfig(session, reply);
    if (session.loginId != session.screenName) startLogin(session, true);
    connectPager(session, session.reconnecting != 0);
}

void PagerCore::applyConfig(PagerSession& session, const ConfigReply& reply) {
    (void)held();
    // The identities are replaced as a whole, a missing list giving an empty one, while the
    // ignored ids are merged into the profile's block list and none is taken out.
    session.identities = reply.identities.value_or(std::vector<std::string>());
    if (session.profile)
        for (const std::string& id : reply.ignored)
            if (!medium::isFound(session.profile->blockList.findStringItem(id)))
                session.profile->blockList.addStringItem(id);
    bool noticeShown = false;
    for (const auto& [group, ids] : reply.groups) {
        for (const std::string& id : ids) {
            if (m_knownBuddies.find(id)) {
                // Known already: the session's copy takes the group the
                // server keeps it in, so that a removal names that group.
                if (SessionBuddy* buddy = session.buddies.find(id))
                    buddy->group = group;
                else if (KnownBuddy* known = m_knownBuddies.find(id))
                    session.buddies.add({known->id, known->displayName, group, known->buddyKey});
                continue;
            }
            // For the id bob the key is 1:bob:bob.
            std::string key = "1:" + id + ":" + id;
            if (!noticeShown) {
                noticeShown = true;
                m_outbox.selfEvent(session.cid, SELF_MESSAGE_BOX, kBuddyNotice, MB_ICONWARNING, "Buddy Notice!");
            }
            // From here on the id is known, so when the reply lists it again under a later group
            // the branch above just changes the session's group, and no second notice or entry is
            // made.
            m_knownBuddies.add({id, id, key});
            session.buddies.add({id, id, group, key});
            // Other sessions that lack the buddy get it too. An online one also sends the edit to
            // the server; the rest take it into their local list alone.
            for (auto& other : m_sessions) {
                if (other.get() == &session || other->buddies.find(id)) continue;
                if (other->state == STATE_ONLINE)
                    addBuddyToServerGroup(*other, id, other->screenName, group, " ");
                other->buddies.add({id, id, group, key});
            }
            m_outbox.newBuddyEntry(group, "Yahoo Imports", key, id);
            // The entry's row gets the medium's menu once the buddy list filed it.
            attachRowMenu(*this, held(), id, key);
        }
    }
    // Falling back to the screen name makes the comparison in onConfigAnswer equal, so no second
    // login is made.
    session.loginId = reply.loginId.value_or(session.screenName);
}

// ---- Edits ------------------------------------------------------------------

void PagerCore::editGroup(bool add, PagerSession& session, const std::string& buddyId, const std::string& screenName,
                          const std::string& group, const std::string& message) {
    // The request carries the cookie, so without one the edit is dropped with no message.
    if (!session.cookie) return;
    std::string host = hostHeader(m_settings.prefs.getPrefString(WEB_HOST), m_settings.prefs.getPrefString(WEB_PORT));
    HttpExchange& exchange = newExchange(
        session, HttpPurpose::Edit,
        groupEditRequest(add, host, group, buddyId, screenName, session.screenName, message, *session.cookie));
    // The follow-up and its line have to be set before the start: a connect that fails at once
    // already asks connectFailure, which recognises the first request by its follow-up. The answer
    // to this configuration request is not read.
    exchange.followUp = configRequest(*session.cookie);
    exchange.followUpFailure = add ? "Error when adding buddy: Failed to connect to data host."
                                   : "Error when removing buddy: Failed to connect to data host.";
    startExchange(session, exchange);
}

void PagerCore::addBuddyToServerGroup(PagerSession& session, const std::string& buddyId,
                                      const std::string& screenName, const std::string& group,
                                      const std::string& message) {
    editGroup(true, session, buddyId, screenName, group, message);
}

void PagerCore::removeBuddyFromServerGroup(PagerSession& session, const std::string& buddyId,
                                           const std::string& screenName, const std::string& group,
                                           const std::string& message) {
    editGroup(false, session, buddyId, screenName, group, message);
}

void PagerCore::editIgnoreList(bool add, PagerSession& session, const std::string& id) {
    if (!session.cookie) return;
    std::string host = hostHeader(m_settings.prefs.getPrefString(WEB_HOST), m_settings.prefs.getPrefString(WEB_PORT));
    // No follow-up is set, so the exchange is done once this request is sent.
    startExchange(session, newExchange(session, HttpPurpose::Edit,
                                       ignoreEditRequest(add, host, id, session.screenName, *session.cookie)));
}

void PagerCore::addToServerIgnoreList(PagerSession& session, const std::string& id) {
    editIgnoreList(true, session, id);
}

void PagerCore::removeFromServerIgnoreList(PagerSession& session, const std::string& id) {
    editIgnoreList(false, session, id);
}

}  // namespace yahoo
