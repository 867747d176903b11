// ICQ blocks and LE texts.
#include "icq_block.h"

#include <algorithm>

namespace oscar {

// Writes and reads the little-endian texts and blocks of ICQ requests and replies. A request is
// built from the inside out, since each outer length needs the finished inner bytes: the fields,
// then their LE length, then the TLV. Decoding peels off the same layers, with a reader for each.
void putLEText(ByteWriter& writer, std::string_view text) {
    if (text.size() > 0xFFFE) text = text.substr(0, 0xFFFE);
    writer.putU16LE(static_cast<uint16_t>(text.size() + 1)).putBytes(text).putU8(0);
}

void putEmptyLEText(ByteWriter& writer) { writer.putU16LE(0); }

bool readLEString(ByteReader& reader, std::string& text) {
    uint16_t length = reader.u16le();
    std::string_view raw = reader.bytes(length);
    if (reader.failed()) {
        text.clear();
        return false;
    }
    // Without a NUL, find gives npos and substr keeps the whole text.
    text.assign(raw.substr(0, raw.find('\0')));
    return true;
}

std::string encodeIcqRequest(uint32_t ownUin, uint16_t type, uint16_t sequence, std::optional<uint16_t> metaSubtype,
                             std::string_view data) {
    ByteWriter block;
    block.putU32LE(ownUin).putU16LE(type).putU16LE(sequence);
    if (metaSubtype) block.putU16LE(*metaSubtype);
    block.putBytes(data);
    ByteWriter sized;
    sized.putU16LE(static_cast<uint16_t>(block.size())).putBytes(block.bytes());
    ByteWriter body;
    body.putTlv(0x01, sized.bytes());
    return body.bytes();
}

bool decodeIcqReply(std::string_view body, IcqReply& reply) {
    ByteReader reader(body);
    reader.u16();  // TLV type
    uint16_t tlvLength = reader.u16();
    // A TLV length past the body is cut to what is there, so a shortened reply still decodes if
    // its eight header bytes arrived.
    std::string_view value = reader.bytes(std::min<size_t>(tlvLength, reader.remaining()));
    ByteReader block(value);
    uint16_t length = block.u16le();
    std::string_view inner = block.bytes(std::min<size_t>(length, block.remaining()));
    ByteReader fields(inner);
    reply.uin = fields.u32le();
    reply.type = fields.u16le();
    reply.sequence = fields.u16le();
    if (reader.failed() || block.failed() || fields.failed()) return false;
    // A view into body's buffer, valid only while those bytes live.
    reply.data = inner.substr(fields.position());
    return true;
}

}  // namespace oscar
