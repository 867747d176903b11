// FLAP frames in and out.
#include "flap.h"

#include "byte_reader.h"
#include "byte_writer.h"

namespace oscar {

// Cuts received bytes into frames and builds outgoing ones. After each append, take is called
// until it stops returning Frame. It only moves m_offset past a finished frame; the used bytes are
// discarded here, before new ones are added.
void ReceiveBuffer::append(const char* data, size_t size) {
    if (m_offset > 0 && m_offset == m_bytes.size()) clear();
    // Drop what was consumed once it outweighs what is left.
    if (m_offset > 65536 && m_offset * 2 > m_bytes.size()) {
        m_bytes.erase(0, m_offset);
        m_offset = 0;
    }
    m_bytes.append(data, size);
}

FrameCut ReceiveBuffer::take(FlapFrame& frame, uint8_t& badByte) {
    std::string_view rest(m_bytes.data() + m_offset, m_bytes.size() - m_offset);
    if (rest.empty()) return FrameCut::NeedMore;
    // Nothing is consumed on BadStart, so every further call reports the same byte until clear is
    // called.
    if (static_cast<uint8_t>(rest[0]) != kFlapStart) {
        badByte = static_cast<uint8_t>(rest[0]);
        return FrameCut::BadStart;
    }
    if (rest.size() < kFlapHeaderSize) return FrameCut::NeedMore;
    ByteReader reader(rest, 1);
    frame.channel = reader.u8();
    frame.sequence = reader.u16();
    uint16_t length = reader.u16();
    // The channel and sequence are already written to the frame here, but m_offset has not moved,
    // so the next call reads the header again from its start.
    if (rest.size() < kFlapHeaderSize + length) return FrameCut::NeedMore;
    frame.payload.assign(rest.substr(kFlapHeaderSize, length));
    m_offset += kFlapHeaderSize + length;
    return FrameCut::Frame;
}

void ReceiveBuffer::clear() {
    m_bytes.clear();
    m_offset = 0;
}

bool encodeFlap(uint8_t channel, uint16_t sequence, std::string_view payload, std::string& frame) {
    if (payload.size() > kFlapPayloadLimit) return false;
    ByteWriter writer;
    writer.putU8(kFlapStart).putU8(channel).putU16(sequence).putU16(static_cast<uint16_t>(payload.size()));
    writer.putBytes(payload);
    frame = writer.bytes();
    return true;
}

// Bytes after the tenth are left to the caller; a short payload leaves the header unchanged.
bool readSnacHeader(std::string_view payload, SnacHeader& header) {
    if (payload.size() < kSnacHeaderSize) return false;
    ByteReader reader(payload);
    header.family = reader.u16();
    header.subtype = reader.u16();
    header.flags = reader.u16();
    header.requestId = reader.u32();
    return true;
}

}  // namespace oscar
