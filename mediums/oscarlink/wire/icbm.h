// Instant messages (ICBMs, family 0x0004): the body of an outgoing message,
// and incoming messages read from their SNAC body however the server
// arranged their TLVs.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

#include "user_info.h"

namespace oscar {

constexpr size_t kIcbmCookieSize = 8;
// The longest text the medium sends: the message length it announces to the
// server, well inside what a TLV can carry.
constexpr size_t kImTextLimit = 8000;

enum ImSendFlags : int32_t {
    IM_NORMAL = 0,
    IM_AUTO_REPLY = 1,  // an automatic answer: empty TLV 4
    IM_ICQ_OFFLINE = 4,  // stored by the server while an ICQ buddy is offline
};

// The body after the SNAC header of (4,6) on channel 1. The text must not be
// longer than kImTextLimit.
std::string encodeImBody(std::string_view cookie, std::string_view name, std::string_view text, int32_t flags);

// The body after the SNAC header of an ICQ message on channel 4 (an
// authorization answer): the text goes with a NUL.
std::string encodeIcqMessageBody(std::string_view cookie, std::string_view uinText, uint32_t ownUin,
                                 uint16_t type, std::string_view text);

enum class ImKind {
    Normal,
    AutoReply,     // TLV 4: an automatic answer of the sender's client
    AckRequested,  // TLV 3: the sender asks for an acknowledgement
};

struct IncomingIm {
    std::string cookie;
    uint16_t channel = 0;
    UserInfoBlock sender;
    // Channel 1.
    ImKind kind = ImKind::Normal;
    std::string text;  // Latin-1; a UCS-2 text is converted, other characters become '?'
    // Channel 4.
    uint32_t senderUin = 0;
    uint8_t icqType = 0;
    std::string icqText;  // without its NUL
};

enum class ImRead {
    Ok,
    Short,      // cut off before the sender's block ended
    NoMessage,  // channel 1 or 4 without a readable message
    OtherChannel,
};

// Reads the body after the SNAC header of (4,7).
ImRead decodeIncomingIm(std::string_view body, IncomingIm& message);

}  // namespace oscar
