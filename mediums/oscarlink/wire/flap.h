// FLAP framing: the 6-byte header every frame starts with, and cutting frames
// out of a connection's receive buffer however the bytes arrived.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

namespace oscar {

constexpr uint8_t kFlapStart = 0x2A;
constexpr size_t kFlapHeaderSize = 6;
constexpr size_t kSnacHeaderSize = 10;

enum FlapChannel : uint8_t {
    FLAP_SIGNON = 1,
    FLAP_SNAC = 2,
    FLAP_CLOSE = 4,
    FLAP_KEEPALIVE = 5,
};

struct FlapFrame {
    uint8_t channel = 0;
    uint16_t sequence = 0;
    std::string payload;
};

enum class FrameCut {
    NeedMore,  // no whole frame buffered yet
    Frame,
    BadStart,  // the stream is out of step: the next byte is not '*'
};

// Bytes received on a connection, consumed frame by frame.
class ReceiveBuffer {
public:
    void append(const char* data, size_t size);
    // The next whole frame; `badByte` tells the stray byte on BadStart.
    FrameCut take(FlapFrame& frame, uint8_t& badByte);
    size_t buffered() const { return m_bytes.size() - m_offset; }
    // Whether the buffered bytes hold a whole header (of a frame not yet whole).
    bool holdsHeader() const { return buffered() >= kFlapHeaderSize; }
    void clear();

private:
    std::string m_bytes;
    size_t m_offset = 0;
};

// The longest payload a frame's 16-bit length can announce.
constexpr size_t kFlapPayloadLimit = 0xFFFF;

// Header and payload as one buffer, ready to send; false (nothing written)
// for a payload longer than a frame holds, which would go out with a cut
// length and put the stream out of step.
bool encodeFlap(uint8_t channel, uint16_t sequence, std::string_view payload, std::string& frame);

struct SnacHeader {
    uint16_t family = 0;
    uint16_t subtype = 0;
    uint16_t flags = 0;
    uint32_t requestId = 0;
};

// False when the payload is shorter than a SNAC header.
bool readSnacHeader(std::string_view payload, SnacHeader& header);

}  // namespace oscar
