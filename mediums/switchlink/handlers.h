// The command handlers, by server role: the login and the notification
// server's own lines (ns_login.cpp), its lists (ns_lists.cpp), presence
// (ns_presence.cpp), and the conversations on switchboards
// (sb_conversation.cpp). Each has the form of CommandHandler; word numbers
// count the command as word 0.
#pragma once

#include <string>
#include <string_view>

#include "dispatch.h"

namespace msn {

// ns_login.cpp
void onVer(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onInf(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onXfr(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onUsr(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onChg(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onRea(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onOut(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
// The MD5 response to a login challenge: 32 lower-case hexadecimal digits.
std::string challengeResponse(std::string_view challenge, std::string_view password);

// ns_lists.cpp
void onGtc(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onBlp(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onLst(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onAdd(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onRem(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
// Users waiting for the ask-or-allow decision get it.
void decideReverseUsers(MsnCore& core, MsnSession& session);

// ns_presence.cpp
void onIln(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onNln(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onFln(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);

// sb_conversation.cpp
void onSwitchboardRedirect(MsnCore&, MsnSession&, const CommandTokens&);
void onRng(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onSwitchboardLogin(MsnCore&, MsnSession&, Switchboard&);
void onIro(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onJoi(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onBye(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);
void onMsg(MsnCore&, MsnSession&, Switchboard*, const CommandTokens&, const ProtocolLine&);

// Network text as the conversation component shows it literally: its
// markup's "<" doubled.
std::string shown(std::string_view text);
// A decoded friendly name, shown as its login when the line has none.
std::string friendlyNameOf(const CommandTokens& tokens, size_t index, size_t loginIndex);

}  // namespace msn
