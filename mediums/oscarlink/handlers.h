// The SNAC handlers of the dispatch table and the requests the families send.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core.h"
#include "icq_details.h"
#include "wire/user_info.h"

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

// Requests served on a service connection (families/service_requests.cpp).
void requestService(OscarCore& core, Session& session, Connection& bos, uint16_t family);
// A request of a ServiceRequestKind from 2 to 6 with its text arguments: sent
// when the service connection is ready, else queued for it (and the service
// asked for). False when the session has no BOS connection to ask on.
bool sendThroughService(OscarCore& core, Session& session, int32_t kind,
                        const std::vector<std::optional<std::string>>& arguments);
void sendQueuedRequests(OscarCore& core, Session& session, Connection& connection);
// Toggle UIN: an ICQ UIN search whose answer renames the buddy.
void queueNicknameLookup(OscarCore& core, Session& session, const std::string& uin);

// Every block's TLVs the medium does not read, one console line each.
void reportUnknownTlvs(OscarCore& core, Session& session, const UserInfoBlock& block);

// Family 0x04 (families/family_icbm.cpp).
const char* icbmErrorName(uint16_t code);
// Flags: ImSendFlags. False when the text is too long or the send failed.
bool sendInstantMessage(OscarCore& core, Session& session, Connection& bos, const std::string& name,
                        const std::string& text, int32_t flags);
void sendIcqAuthAnswer(OscarCore& core, Session& session, Connection& bos, const std::string& uin, bool granted);
void onIncomingIm(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onIcbmError(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onMissedMessages(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onIcbmAck(OscarCore& core, Session& session, Connection& connection, std::string_view payload);

// ICQ messages (families/icq_messages.cpp).
enum IcqMessageType : uint8_t {
    ICQ_TEXT = 1,
    ICQ_URL = 4,
    ICQ_AUTH_REQUEST = 6,
    ICQ_AUTH_DENIED = 7,
    ICQ_AUTH_GRANTED = 8,
    ICQ_ADDED = 12,
    ICQ_CONTACTS = 19,
};
struct IcqMessage {
    std::string sender;  // a UIN or a name
    uint8_t type = 0;
    std::string text;
    bool offline = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // offline messages only
};
void onIcqMessage(OscarCore& core, Session& session, const IcqMessage& message);

// Family 0x15 (families/family_icq.cpp, families/icq_replies.cpp).
uint32_t ownUin(const Session& session);
void requestOfflineMessages(OscarCore& core, Session& session, Connection& bos);
void deleteOfflineMessages(OscarCore& core, Session& session, Connection& bos);
void icqSearchByEmail(OscarCore& core, Session& session, Connection& bos, const std::string& email);
void icqSearchByUin(OscarCore& core, Session& session, Connection& bos, uint32_t uin);
void icqSearchByName(OscarCore& core, Session& session, Connection& bos, const std::optional<std::string>& nickname,
                     const std::optional<std::string>& first, const std::optional<std::string>& last);
// `topic` is the index in the ICQ topic menu.
void icqWhitePagesSearch(OscarCore& core, Session& session, Connection& bos, int32_t topic,
                         const std::vector<std::string>& keywords);
void icqSetPassword(OscarCore& core, Session& session, Connection& bos, const std::string& password);
void icqSetAuthorization(OscarCore& core, Session& session, Connection& bos, bool required);
void icqRequestFullInfo(OscarCore& core, Session& session, Connection& bos, uint32_t uin);
// Sends the pages that exist and keeps their texts in the account profile.
void icqSaveMyDetails(OscarCore& core, Session& session, Connection& bos, const IcqDetailPages& pages);
void onIcqReply(OscarCore& core, Session& session, Connection& connection, std::string_view payload);

// Family 0x02 (families/family_location.cpp).
struct DirectoryTexts {
    std::optional<std::string> first, middle, last, maiden, nickname, street, city, state, zip;
};
// Type 1 the profile, 3 the away message.
void requestUserInfo(OscarCore& core, Session& session, Connection& bos, const std::string& name, uint16_t type);
void requestDirectoryInfo(OscarCore& core, Session& session, Connection& bos, const std::string& name);
void setDirectoryInfo(OscarCore& core, Session& session, Connection& bos, const DirectoryTexts& texts, bool listed);
void setInterests(OscarCore& core, Session& session, Connection& bos, const std::vector<std::string>& interests,
                  bool chatAvailable);
// The character set, the flag and the given texts, as entries and searches carry them.
void putDirectorySearch(ByteWriter& body, uint16_t listed, const DirectoryTexts& texts);
void onUserInformation(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onUserInformationError(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onDirectoryInformation(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onLocationAck(OscarCore& core, Session& session, Connection& connection, std::string_view payload);

// Family 0x0F (families/family_directory.cpp).
void requestInterestList(OscarCore& core, Session& session, Connection& directory);
void sendDirectorySearchByName(OscarCore& core, Session& session, Connection& directory, const DirectoryTexts& texts);
void sendDirectorySearchByEmail(OscarCore& core, Session& session, Connection& directory, const std::string& email);
void sendDirectorySearchByInterest(OscarCore& core, Session& session, Connection& directory,
                                   const std::string& interest);
// The interest a popup command stands for: 4999 the empty "<None>" choice.
std::optional<std::string> findInterestName(OscarCore& core, int32_t commandId);
void onDirectorySearchReply(OscarCore& core, Session& session, Connection& connection, std::string_view payload);
void onInterestList(OscarCore& core, Session& session, Connection& connection, std::string_view payload);

// Family 0x07 (families/family_admin.cpp).
void sendChangePassword(OscarCore& core, Session& session, Connection& admin, const std::string& oldPassword,
                        const std::string& newPassword);
void sendFormatScreenName(OscarCore& core, Session& session, Connection& admin, const std::string& name);
void onAdminReply(OscarCore& core, Session& session, Connection& connection, std::string_view payload);

}  // namespace oscar
