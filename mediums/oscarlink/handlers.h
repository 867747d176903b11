// The SNAC handlers of the dispatch table and the requests the families send.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

#include "core.h"

namespace oscar {

// Login (login.cpp).
void sendFlapHello(OscarCore& core, Session& session, Connection& connection);
void requestAuthKey(OscarCore& core, Session& session, Connection& connection);
void onAuthKey(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
// MD5 of the key, the password and the client's fixed text: 16 bytes.
std::string computeLoginDigest(std::string_view password, std::string_view key);
// The password XORed with the table the ICQ servers use; false (and nothing
// written) for a password longer than the table.
bool roastPassword(std::string_view password, std::string& out);
constexpr uint8_t kIcqRoastTable[16] = {0xF3, 0x26, 0x81, 0xC4, 0x39, 0x86, 0xDB, 0x92,
                                        0x71, 0xA3, 0xB9, 0xE6, 0x53, 0x7A, 0x95, 0x7C};
constexpr size_t kIcqPasswordLimit = sizeof kIcqRoastTable;
void sendIcqLogin(OscarCore& core, Session& session, Connection& connection);
void sendCookieHello(OscarCore& core, Session& session, Connection& connection);
// The login reply's TLVs; 0, or -1 when the session ends.
int onLoginReply(OscarCore& core, Session& session, Connection& connection, std::string_view tlvs);
void onLoginReplySnac(OscarCore& core, Session& session, Connection& connection, std::string_view payload);

// Family 0x01 and the service connections (families/family_oservice.cpp).
void onServiceError(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onServerReady(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onServiceRedirect(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onRateInformation(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onRateChange(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onOwnUserInformation(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onWarned(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onMessageOfTheDay(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onMailStatus(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void setIdleTime(OscarCore& core, Session& session, Connection& bos, uint32_t seconds);
void setIcqStatus(OscarCore& core, Session& session, Connection& bos, uint32_t status);
void setUserInfo(OscarCore& core, Session& session, Connection& bos, const std::optional<std::string>& awayMessage);
// The end of a BOS sign-on, once the buddy rights arrived.
void finishBosSignOn(OscarCore& core, Session& session, Connection& bos);

// Family 0x03 (families/family_buddy.cpp).
void onBuddyRights(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onBuddyArrived(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onBuddyDeparted(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
// Bytes of names in one buddy-list SNAC (3,4), far inside any frame limit.
constexpr size_t kBuddyListChunk = 8192;
void sendBuddyListAdd(OscarCore& core, Session& session, Connection& bos);
void addBuddyToSession(OscarCore& core, Session& session, Connection& bos, const std::string& name,
                       const std::string& displayName, const std::string& key);
void removeBuddyFromSession(OscarCore& core, Session& session, Connection& bos, const std::string& name);

// Family 0x09 (families/family_bos.cpp).
void onBosRights(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void sendPrivacyMode(OscarCore& core, Session& session, int32_t mode);
void sendPrivacyList(OscarCore& core, Session& session, Connection& bos, uint16_t subtype,
                     const std::optional<std::string>& names);

// Family 0x13 (families/family_feedbag.cpp).
void requestSsiRights(OscarCore& core, Session& session, Connection& bos);
void checkSsi(OscarCore& core, Session& session, Connection& bos);
void activateSsi(OscarCore& core, Session& session, Connection& bos);
void onServerList(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onServerListUnchanged(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onServerListError(OscarCore& core, Session& session, Connection& connection, std::string_view payload);

// Family 0x15 (families/family_icq.cpp).
void requestOfflineMessages(OscarCore& core, Session& session, Connection& bos);

}  // namespace oscar
