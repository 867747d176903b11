// Conversations: switchboards asked for with XFR SB or offered with RNG,
// their logins (USR, ANS), the invitation of the buddy (CAL), who is in the
// conversation (IRO, JOI, BYE), messages and typing notices both ways, the
// conversation component's events 22, 25, 26 and 28, and the mailbox
// notices the notification server sends as MSG.
#include <stdlib.h>
#include <strings.h>

#include "display_text.h"
#include "events.h"
#include "handlers.h"
#include "wire/message_body.h"
#include "wire/url_coding.h"

namespace msn {

namespace {

// "/me text" after the display conversion: the text after the first blank
// and the blank marker the conversion put after it.
std::optional<std::string> actionText(const std::string& converted) {
    // The prefix is matched without regard to letter case. "/me waves" has its blank at 3, so the
    // action starts at 4 and is "waves"; a bare "/me" has no blank and stays an ordinary message.
    if (converted.size() < 3 || strncasecmp(converted.c_str(), "/me", 3) != 0) return std::nullopt;
    size_t blank = converted.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    size_t start = blank + 1;
    // The size test covers text that ends with the blank: start then equals the size and substr
    // gives an empty action.
    if (start < converted.size() && converted[start] == medium::kBlankMarker) ++start;
    return converted.substr(start);
}

// "host:port" with a dotted host; nothing otherwise.
bool parseAddress(std::string_view text, uint32_t& address, uint16_t& port) {
    // The outputs are written only on success, so callers must check the result before they read
    // them.
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    uint32_t dotted = inet_addr(std::string(text.substr(0, colon)).c_str());
    // INADDR_NONE stands for text that is no dotted address, and also for the all-ones broadcast
    // address, so both are refused.
    if (dotted == INADDR_NONE) return false;
    // inet_addr gives network order, while the link keeps its target in host order.
    address = ntohl(dotted);
    port = static_cast<uint16_t>(atoi(std::string(text.substr(colon + 1)).c_str()));
    return true;
}

// Makes the switchboard's socket and starts its connect; a failure closes it.
bool connectSwitchboard(MsnCore& core, MsnSession& session, Switchboard& board, std::string_view address) {
    uint16_t port = 0;
    // The result is not looked at because both callers have parsed the same address and stopped if
    // it was bad.
    parseAddress(address, board.link.targetAddress, port);
    board.link.targetPort = port;
    // The connect is tried only on a socket that opened; otherwise the socket's own error is
    // reported. Zero means that no error has shown so far, not that the connection is up.
    int error = board.link.net.open() ? core.startConnect(session, board.link) : board.link.net.lastError();
    if (error == 0) return true;
    std::string host(address.substr(0, address.find(':')));
    core.outbox().printToConsole(session, "Error: Failure to connect to switchboard %s (%d).", shown(host).c_str(),
                                 error);
    // Both callers leave the board alone once this returns false, as it is closed by then.
    core.closeSwitchboard(session, board);
    return false;
}

bool isBlocked(MsnSession& session, const ConversationWindow& window) {
    return session.blockList.find(window.buddy) != nullptr;
}

// Asks for a switchboard for the window unless the buddy cannot be reached;
// false after saying why.
bool requestSwitchboard(MsnCore& core, MsnSession& session, ConversationWindow& window) {
    if (isBlocked(session, window)) {
        core.outbox().printToWindow(session, window.windowId,
                                    "You are currently blocking %s, and will not be able to send any messages to "
                                    "him/her.",
                                    shown(window.buddy).c_str());
        return false;
    }
    // A buddy who is not on the forward list has no known presence and is let through; only a
    // listed buddy marked offline stops the request.
    ListEntry* entry = session.forwardList.find(window.buddy);
    if (entry && entry->state == LIST_OFFLINE) {
        core.outbox().printToWindow(session, window.windowId,
                                    "You may not be able to send messages to this user, as he/she appears to be "
                                    "offline.");
        return false;
    }
    // One request at a time per window. The window id doubles as the transaction id, which lets
    // onSwitchboardRedirect match the reply to its window. With a request already out this still
    // returns true, so the caller keeps its text.
    if (!window.xfrSent) {
        core.sendCommandWithId(session, session.link, window.windowId, "XFR", "SB");
        window.xfrSent = 1;
    }
    return true;
}

void sendText(MsnCore& core, MsnSession& session, Switchboard& board, const std::string& text) {
    // Sending text ends the idle state. The server is told over the session's own link, since
    // presence does not belong to the switchboard.
    if (session.idle) {
        core.sendCommand(session, session.link, "CHG", "NLN");
        session.idle = 0;
    }
    session.lastActivity = core.now();
    core.sendMessage(session, board, textMessagePayload(text));
}

void keepPending(ConversationWindow& window, const std::string& text) {
    // Once 32 texts wait, a further one is not added; those typed first are kept.
    if (window.pendingTexts.size() < kPendingTextLimit) window.pendingTexts.push_back(text);
}

// Logins of participants compare without regard to letter case.
bool hasParticipant(Switchboard& board, const std::string& login) {
    // Walks the list because EntryList::find compares names exactly.
    for (ListEntry& participant : board.participants)
        if (strcasecmp(participant.name.c_str(), login.c_str()) == 0) return true;
    return false;
}

// The buddy is in the conversation: what was typed before goes out.
void sendPending(MsnCore& core, MsnSession& session, Switchboard& board, ConversationWindow& window) {
    // IRO and JOI may announce somebody else, in which case the texts go on waiting for the buddy.
    if (!hasParticipant(board, window.buddy)) return;
    std::vector<std::string> pending;
    // The swap empties the window's list before anything is sent, so a later join cannot send the
    // same texts again. They go out in the order they were typed.
    pending.swap(window.pendingTexts);
    for (const std::string& text : pending) sendText(core, session, board, text);
}

ConversationWindow* windowOf(MsnCore& core, MsnSession& session, const Switchboard& board) {
    // The board keeps the window's id and not a pointer, so a window closed in the meantime shows
    // up as null here.
    return core.windows(core.held()).findById(session.cid, board.windowId);
}

void addParticipant(Switchboard& board, const std::string& login, const std::string& friendlyName) {
    // A login announced again is not listed twice, which would keep participantCount above zero
    // after that user's BYE.
    if (!board.participants.find(login)) board.participants.add(login, friendlyName);
}

}  // namespace

// XFR SB: 1 the window id, 3 the switchboard's address, 5 the cookie.
void onSwitchboardRedirect(MsnCore& core, MsnSession& session, const CommandTokens& tokens) {
    // The highest token read below is number 5, so six are needed.
    if (tokens.count() < 6) {
        core.outbox().printToConsole(session, "Ignored an incomplete XFR line from the server.");
        return;
    }
    uint32_t address;
    uint16_t port;
    // Only checks the address here, so that a bad one leaves no board behind; connectSwitchboard
    // parses it again for the link.
    if (!parseAddress(tokens[3], address, port)) {
        core.outbox().printToConsole(session, "invalid ip in redirect! SS session ignored.\n");
        return;
    }
    int32_t id = atoi(tokens.text(1).c_str());
    ConversationWindow* window = core.windows(core.held()).findById(session.cid, id);
    // The window may have been closed while the request was under way; the answer is then dropped.
    if (!window) return;
    Switchboard& board = core.addSwitchboard(session, id);
    if (!connectSwitchboard(core, session, board, tokens[3])) {
        // Lets the next typed message or typing notice ask for a switchboard again.
        window->xfrSent = 0;
        return;
    }
    // Marks the board for the USR login. The window's xfrSent stays set until onSwitchboardLogin,
    // so nothing asks for a second board while this one connects.
    board.called = 1;
    board.windowId = window->windowId;
    board.cookie = tokens.text(5);
}

// RNG: 1 the switchboard session id (an opaque word), 2 its address, 4 the
// cookie, 5 the caller's login, 6 the caller's friendly name.
void onRng(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    uint32_t address;
    uint16_t port;
    if (!parseAddress(tokens[2], address, port)) {
        core.outbox().printToConsole(session, "invalid ip in redirect!.");
        return;
    }
    // The values are copied out of the tokens because the closures below can run after this
    // handler has returned.
    std::string friendlyName = urlDecode(tokens[6]);
    std::string login = tokens.text(5);
    std::string sessionId = tokens.text(1);
    std::string cookie = tokens.text(4);
    std::string where = tokens.text(2);
    int32_t cid = session.cid;
    // Answers the call once a window id is known, at once for a reused window or later from the
    // callback for a new one. It captures the cid and not the session, takes its own guard and
    // looks the session up again.
    auto answer = [&core, cid, login, sessionId, cookie, where](int32_t windowId) {
        MsnCore::Guard guard(core);
        MsnSession* current = core.findSessionById(guard, cid);
        // While the window was being opened the session may have gone, been marked for dropping or
        // lost its connection.
        if (!current || current->dropNow || current->state != STATE_CONNECTED) return;
        // The board's number comes from atoi, but the word itself is kept in sessionId, as it need
        // not be a number.
        Switchboard& board = core.addSwitchboard(*current, atoi(sessionId.c_str()));
        if (!connectSwitchboard(core, *current, board, where)) return;
        board.windowId = windowId;
        board.cookie = cookie;
        board.sessionId = sessionId;
        board.called = 0;
    };
    MsnCore::Locked locked = core.held();
    // A caller whose earlier switchboard is gone continues in the same window. It is bound before
    // the answer, so another invitation from that login does not pick it too.
    if (ConversationWindow* window = core.windows(locked).findFree(cid, login)) {
        window->bound = 1;
        answer(window->windowId);
        return;
    }
    bool detached = core.settings().prefs.getPrefInt(IM_DETACHED) != 0;
    // Read now and carried into the callback, where it chooses the menu of the new window.
    bool blocked = session.blockList.find(login) != nullptr;
    core.outbox().openConversation(cid, friendlyName, detached, false,
                                   [&core, cid, friendlyName, login, blocked, answer](int32_t windowId) {
                                       {
                                           // The inner block releases this guard before answer
                                           // takes its own.
                                           MsnCore::Guard guard(core);
                                           // The window must be listed before the call is
                                           // answered, because the handlers of the board's events
                                           // find it by id.
                                           core.windows(guard).add(friendlyName, login, windowId, cid);
                                           MsnMenus& menus = core.menus();
                                           core.outbox().talkItemMenu(cid, std::string(), windowId,
                                                                      ITEM_MENU_CONVERSATION,
                                                                      blocked ? menus.blockedConversation
                                                                              : menus.conversation);
                                       }
                                       answer(windowId);
                                   });
}

// USR OK on a switchboard: the user is in; the buddy is invited.
void onSwitchboardLogin(MsnCore& core, MsnSession& session, Switchboard& board) {
    ConversationWindow* window = windowOf(core, session, board);
    // With the window closed there is nobody to invite.
    if (!window) return;
    // calSent holds back a second CAL until a JOI clears it.
    if (!window->calSent) {
        core.sendCommand(session, board.link, "CAL", window->buddy);
        window->calSent = 1;
    }
    // The request is fulfilled, so if this board is lost later the window can ask for another.
    window->xfrSent = 0;
}

// IRO: 2 the item number, 4 the login, 5 the friendly name; the users
// already in a conversation the user answered.
void onIro(MsnCore& core, MsnSession& session, Switchboard* board, const CommandTokens& tokens, const ProtocolLine&) {
    if (!board) return;
    std::string login = tokens.text(4);
    std::string friendlyName = friendlyNameOf(tokens, 5, 4);
    ConversationWindow* window = windowOf(core, session, *board);
    // The heading belongs to the first item only: for two users, items 1 and 2, it is printed once
    // with both logins below it.
    if (window && atoi(tokens.text(2).c_str()) == 1)
        core.outbox().printToWindow(session, window->windowId, "Users currently in conversation:");
    if (window) core.outbox().printToWindow(session, window->windowId, "%s", shown(login).c_str());
    // Recorded even without a window, so that onBye still counts the people on the board
    // correctly.
    addParticipant(*board, login, friendlyName);
    // Must follow addParticipant, since sendPending looks for the buddy among the participants.
    if (window) sendPending(core, session, *board, *window);
}

// JOI: 1 the login, 2 the friendly name.
void onJoi(MsnCore& core, MsnSession& session, Switchboard* board, const CommandTokens& tokens, const ProtocolLine&) {
    if (!board) return;
    ConversationWindow* window = windowOf(core, session, *board);
    if (!window) return;
    // Whoever joins, the invitation no longer counts as outstanding.
    window->calSent = 0;
    std::string login = tokens.text(1);
    std::string friendlyName = friendlyNameOf(tokens, 2, 1);
    core.outbox().printToWindow(session, window->windowId, "%s (%s) has joined the conversation.", shown(login).c_str(),
                                shown(friendlyName).c_str());
    addParticipant(*board, login, friendlyName);
    sendPending(core, session, *board, *window);
}

// BYE: 1 the login. The last one to leave ends the conversation.
void onBye(MsnCore& core, MsnSession& session, Switchboard* board, const CommandTokens& tokens, const ProtocolLine&) {
    if (!board) return;
    // An unknown login gives null, which remove ignores. The list holds the others in the
    // conversation and not the user, so a count of 1 keeps the board open and 0 closes it.
    board->participants.remove(board->participants.find(tokens[1]));
    if (board->participantCount() == 0) core.closeSwitchboard(session, *board);
}

// MSG: 1 the sender's login, 2 the sender's friendly name; the payload.
void onMsg(MsnCore& core, MsnSession& session, Switchboard* board, const CommandTokens& tokens,
           const ProtocolLine& line) {
    std::string friendlyName = urlDecode(tokens[2]);
    std::optional<MessageParts> parts = splitMessage(line.payload);
    if (!parts) {
        core.outbox().printToConsole(session, "Invalid message received from %s.", shown(friendlyName).c_str());
        return;
    }
    // Control messages end here without being shown, whichever connection they came over.
    if (isControlMessage(*parts)) return;
    if (board) {
        // Converted first, because actionText expects the blank marker that the conversion may
        // leave after the first blank.
        std::string converted = medium::convertForDisplay(parts->body);
        std::optional<std::string> action = actionText(converted);
        core.outbox().message(action ? TALK_INCOMING_ACTION : TALK_INCOMING_MESSAGE, session.cid, friendlyName,
                              action ? *action : converted, board->windowId);
        return;
    }
    // Without a board the message came over the session's own connection, where only this sender
    // is examined for a mail notice.
    if (tokens[1] != "Hotmail") return;
    if (std::optional<std::string> notice = mailNoticeLine(*parts))
        core.outbox().printToConsole(session, "%s", shown(*notice).c_str());
}

// ---- The conversation component's events ------------------------------------

void onTypedMessage(MsnCore& core, const MessageRecord& record) {
    if (record.medium != MEDIUM_MSN || !record.text) return;
    MsnCore::Guard guard(core);
    MsnSession* session = core.findSessionById(guard, record.cid);
    // A missing session gives a null window too, so the one test below covers both.
    ConversationWindow* window = session ? core.windows(guard).findById(record.cid, record.windowId) : nullptr;
    if (!window) return;
    std::string text = record.text;
    // Two forms are kept from here on: the converted one is only displayed, while the text as
    // typed is what is sent or held back.
    std::string converted = medium::convertForDisplay(text);
    std::optional<std::string> action = actionText(converted);
    // The user's own line is shown before it is known whether it can be sent; a refusal is printed
    // after it.
    core.outbox().message(action ? TALK_OWN_ACTION : TALK_OWN_MESSAGE, record.cid, record.name ? record.name : "",
                          action ? *action : converted, record.windowId);
    Switchboard* board = core.findSwitchboardByWindow(*session, record.windowId);
    // requestSwitchboard is true while an earlier request is still open, so several texts typed
    // during the wait are all kept. After a refusal the text is dropped.
    if (!board) {
        // Kept until a switchboard is up and the buddy has joined.
        if (requestSwitchboard(core, *session, *window)) keepPending(*window, text);
        return;
    }
    // Stops only a conversation whose single participant is left to hear it. With two or more
    // people present the text goes to the whole conversation.
    if (isBlocked(*session, *window) && board->participantCount() == 1) {
        core.outbox().printToWindow(*session, window->windowId,
                                    "You are currently blocking %s, and will not be able to send any messages to "
                                    "him/her.",
                                    shown(window->buddy).c_str());
        return;
    }
    if (!hasParticipant(*board, window->buddy)) {
        // On an empty board the buddy is invited once more, unless a CAL is still unanswered.
        // Either way the text waits, and sendPending delivers it when the buddy joins.
        if (board->participantCount() == 0 && !window->calSent) {
            core.sendCommand(*session, board->link, "CAL", window->buddy);
            window->calSent = 1;
        }
        keepPending(*window, text);
        return;
    }
    sendText(core, *session, *board, text);
}

void onTyping(MsnCore& core, const MessageRecord& record) {
    if (record.medium != MEDIUM_MSN) return;
    MsnCore::Guard guard(core);
    MsnSession* session = core.findSessionById(guard, record.cid);
    ConversationWindow* window = session ? core.windows(guard).findById(record.cid, record.windowId) : nullptr;
    if (!window) return;
    // Typing with no board asks for one ahead of the text. The result is ignored because a typing
    // notice is not kept for later.
    if (Switchboard* board = core.findSwitchboardByWindow(*session, record.windowId))
        core.sendMessage(*session, *board, typingNoticePayload(session->login));
    else
        requestSwitchboard(core, *session, *window);
}

void onOpenConversation(MsnCore& core, const OpenConversationRecord& record) {
    if (record.medium != MEDIUM_MSN || !record.name) return;
    MsnCore::Guard guard(core);
    MsnSession* session = core.findSessionById(guard, record.cid);
    // A window of that name already open in this session is left as it is, and no second one is
    // made.
    if (!session || core.windows(guard).findByName(record.cid, record.name)) return;
    // The window is named by the display name; its messages go to the login.
    std::string name = record.name;
    KnownBuddy* known = core.knownBuddies(guard).findByDisplayName(name);
    // A name that matches no known buddy's display name is taken as the login itself, which lets a
    // conversation be opened by login.
    std::string buddy = known ? known->login : name;
    int32_t cid = record.cid;
    core.outbox().openConversation(cid, name, record.detached != 0, true, [&core, cid, name, buddy](int32_t windowId) {
        MsnCore::Guard inner(core);
        // The window id arrives later, so the session is looked up afresh; if it has gone, no
        // window is recorded.
        MsnSession* current = core.findSessionById(inner, cid);
        if (!current) return;
        ConversationWindow& window = core.windows(inner).add(name, buddy, windowId, cid);
        // Sent directly, without the blocked and offline tests of requestSwitchboard. The window
        // is already listed, so the reply can find it, and xfrSent keeps a text typed meanwhile
        // from asking twice.
        core.sendCommandWithId(*current, current->link, windowId, "XFR", "SB");
        window.xfrSent = 1;
        core.outbox().talkItemMenu(cid, std::string(), windowId, ITEM_MENU_CONVERSATION, core.menus().conversation);
    });
}

void onConversationClosed(MsnCore& core, const MessageRecord& record) {
    MsnCore::Guard guard(core);
    MsnSession* session = core.findSessionById(guard, record.cid);
    if (!session) return;
    // Window and board are looked up separately because either can be missing: the board may not
    // be up yet or may have closed already. The second search uses the record's id, as the window
    // pointer is dead after the removal.
    if (ConversationWindow* window = core.windows(guard).findById(record.cid, record.windowId))
        core.windows(guard).remove(window);
    if (Switchboard* board = core.findSwitchboardByWindow(*session, record.windowId))
        core.closeSwitchboard(*session, *board);
    // A closed board is released at the start of a cycle, so the loop is woken once the closing is
    // done.
    core.wakeLoop();
}

}  // namespace msn
