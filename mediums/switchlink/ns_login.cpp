// The login in two legs and the notification server's own replies: VER and
// INF at the dispatch server, its XFR NS redirect, the MD5 challenge, the
// sign-on with SYN, CHG and REA, the status and display-name confirmations
// and OUT.
#include <stdio.h>
#include <stdlib.h>

#include "commands.h"
#include "handlers.h"
#include "md5_digest.h"
#include "wire/url_coding.h"

namespace msn {

std::string challengeResponse(std::string_view challenge, std::string_view password) {
    std::string input(challenge);
    input.append(password);
    const std::string digest = medium::md5Digest(input);
    std::string hex;
    char pair[3];
    for (unsigned char byte : digest) {
        snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// VER: the versions the server lists are not looked at.
void onVer(MsnCore& core, MsnSession& session, Switchboard* board, const CommandTokens&, const ProtocolLine&) {
    if (!board) core.sendCommand(session, session.link, "INF", "");
}

// INF: nor are its security packages.
void onInf(MsnCore& core, MsnSession& session, Switchboard* board, const CommandTokens&, const ProtocolLine&) {
    if (!board) core.sendCommand(session, session.link, "USR", "MD5 I " + session.login);
}

namespace {

// XFR NS: the dispatch server names the notification server to sign on at.
void redirectToNotificationServer(MsnCore& core, MsnSession& session, const CommandTokens& tokens) {
    std::string address = tokens.text(3);
    size_t colon = address.find(':');
    std::string host = address.substr(0, colon);
    uint32_t dotted = colon == std::string::npos ? INADDR_NONE : inet_addr(host.c_str());
    session.link.net.open();
    if (dotted == INADDR_NONE) {
        core.outbox().printToConsole(session, "Error: invalid ip in redirect!  No NS, terminating session.");
        core.applyDropPolicy(session);
        return;
    }
    session.link.targetAddress = ntohl(dotted);
    session.link.targetPort = static_cast<uint16_t>(atoi(address.c_str() + colon + 1));
    int error = core.startConnect(session, session.link);
    if (error != 0) {
        core.outbox().printToConsole(session, "Error: Failure to connect to notification server at %s (%d).",
                                     shown(host).c_str(), error);
        core.applyDropPolicy(session);
        return;
    }
    session.stage = STAGE_NOTIFICATION;
    session.state = STATE_CONNECTING;
}

}  // namespace

void onXfr(MsnCore& core, MsnSession& session, Switchboard* board, const CommandTokens& tokens, const ProtocolLine&) {
    if (board) return;
    if (tokens[2] == "NS")
        redirectToNotificationServer(core, session, tokens);
    else if (tokens[2] == "SB")
        onSwitchboardRedirect(core, session, tokens);
    else
        core.outbox().printToConsole(session, "received unknown redirect %s!  ignoring.\n", shown(tokens[2]).c_str());
}

// USR: the challenge, or the login accepted. A server may answer the first
// leg with the challenge itself; the client then goes on as at a
// notification server.
void onUsr(MsnCore& core, MsnSession& session, Switchboard* board, const CommandTokens& tokens, const ProtocolLine&) {
    if (board) {
        if (tokens[2].starts_with("OK")) onSwitchboardLogin(core, session, *board);
        return;
    }
    if (tokens[2].starts_with("MD5")) {
        if (tokens.count() < 5 || tokens[3] != "S") return;
        core.sendCommand(session, session.link, "USR", "MD5 S " + challengeResponse(tokens[4], session.password));
        return;
    }
    if (!tokens[2].starts_with("OK")) return;
    session.reconnect.signedOn(core.now());
    core.sendCommand(session, session.link, "SYN", "0");
    core.sendCommand(session, session.link, "CHG", "NLN");
    core.sendCommand(session, session.link, "REA", session.login + " " + urlEncode(session.shownName()));
}

// CHG: the status now in force. The answer to the automatic idle mark is
// not an away status.
void onChg(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    std::string_view status = tokens[2];
    if (status == "NLN") {
        core.outbox().statusIndicator(session, STATUS_NOT_MARKED, "You are currently marked as away.");
    } else if (status != "IDL") {
        session.away = 1;
        core.outbox().printToConsole(session, "You have been marked as being away.");
        core.outbox().statusIndicator(session, STATUS_MARKED, "You are currently marked as away.");
    }
}

// REA: the display name is set. Every session's forward list follows the
// buddy list's MSN entries.
void onRea(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens&, const ProtocolLine&) {
    MsnCore::Locked locked = core.held();
    core.outbox().printToConsole(session, "Your display name has been set.");
    for (KnownBuddy& buddy : core.knownBuddies(locked)) {
        if (session.forwardList.find(buddy.login)) continue;
        core.sendCommand(session, session.link, "ADD", "FL " + buddy.login + " " + buddy.login);
        session.forwardList.add(buddy.login, buddy.login);
    }
    std::vector<const ListEntry*> unknown;
    for (const ListEntry& entry : session.forwardList)
        if (!core.knownBuddies(locked).find(entry.name)) unknown.push_back(&entry);
    for (const ListEntry* entry : unknown) {
        core.sendCommand(session, session.link, "REM", "FL " + entry->name);
        session.forwardList.remove(entry);
    }
    core.importNoticeShown(locked) = 0;
    decideReverseUsers(core, session);
}

void onOut(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    std::string_view code = tokens[1];
    if (code == "OTH") {
        core.outbox().printToConsole(session,
                                     "You are being logged off MSN because someone at another computer has logged in "
                                     "with your account.");
        core.endForGood(session);
    } else if (code == "SSD") {
        core.outbox().printToConsole(session,
                                     "You are being logged off MSN because the servers are being shut down for "
                                     "maintenance.  Please come back later.");
        core.endForGood(session);
    } else {
        core.outbox().printToConsole(session, "You are being logged off MSN.  Code: \"%s\".", shown(code).c_str());
        core.applyDropPolicy(session);
    }
}

// ---- Commands the user's side sends -----------------------------------------

void sendDisplayName(MsnCore& core, MsnSession& session, const std::string& name) {
    if (name != session.displayName) session.displayName = name;
    core.sendCommand(session, session.link, "REA", session.login + " " + urlEncode(name));
}

void sendListChange(MsnCore& core, MsnSession& session, bool add, std::string_view list, std::string_view login,
                    std::string_view friendlyName) {
    std::string arguments(list);
    arguments.append(" ").append(login);
    if (add) arguments.append(" ").append(urlEncode(friendlyName));
    core.sendCommand(session, session.link, add ? "ADD" : "REM", arguments);
}

void sendStatus(MsnCore& core, MsnSession& session, std::string_view status) {
    core.sendCommand(session, session.link, "CHG", std::string(status));
}

}  // namespace msn
