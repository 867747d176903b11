// The little-endian blocks ICQ requests and replies carry inside TLV 1 of
// family 0x0015, and the LE texts they hold: a u16 LE length that counts a
// trailing NUL, the text, the NUL.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

#include "byte_reader.h"
#include "byte_writer.h"

namespace oscar {

enum IcqRequestType : uint16_t {
    ICQ_OFFLINE_MESSAGES = 0x003C,
    ICQ_DELETE_OFFLINE_MESSAGES = 0x003E,
    ICQ_META_REQUEST = 0x07D0,
};

enum IcqReplyType : uint16_t {
    ICQ_OFFLINE_MESSAGE = 0x0041,
    ICQ_OFFLINE_MESSAGES_END = 0x0042,
    ICQ_META_REPLY = 0x07DA,
};

constexpr uint8_t kIcqMetaSuccess = 0x0A;

// An LE text: u16 LE length + 1, the text, a NUL. A text longer than the
// length can say is cut.
void putLEText(ByteWriter& writer, std::string_view text);
// The other empty form some requests use: a zero length alone.
void putEmptyLEText(ByteWriter& writer);

// Reads an LE text into `text` without its NUL: the text ends at the first
// NUL within its length, and a length of 0 is an empty text. False, with the
// reader failed, when the length runs past the end.
bool readLEString(ByteReader& reader, std::string& text);

// The body after the SNAC header of (0x15,2): TLV 1 around the block of the
// own UIN, the request type, the sequence, the meta subtype (meta requests
// only) and the data.
std::string encodeIcqRequest(uint32_t ownUin, uint16_t type, uint16_t sequence, std::optional<uint16_t> metaSubtype,
                             std::string_view data);

// The block of a reply (0x15,3), read from the body after the SNAC header.
struct IcqReply {
    uint32_t uin = 0;
    uint16_t type = 0;
    uint16_t sequence = 0;
    std::string_view data;  // after the sequence, within the block's length
};

// False when the body is too short for TLV 1 and the block's header; a block
// length past the TLV is cut to it.
bool decodeIcqReply(std::string_view body, IcqReply& reply);

}  // namespace oscar
