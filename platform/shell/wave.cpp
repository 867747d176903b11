// RIFF wave reading, bounded by the bytes given.
#include "shell/wave.h"

#include <algorithm>
#include <cstring>

namespace platform::shell {
namespace {

// Walks the chunks of a RIFF wave in order, taking the format from the fmt chunk and the sample
// position from the data chunk, at which it stops. Multi-byte values are assembled from single
// bytes, so neither alignment nor the machine's byte order matters.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kPcm = 1;

}  // namespace

std::optional<WaveFormat> readWave(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return std::nullopt;
    // A RIFF length beyond the bytes is common (streams cut short): the bytes bound it.
    const size_t end = std::min<size_t>(size, 8 + static_cast<size_t>(le32(bytes + 4)));
    WaveFormat format;
    bool haveFormat = false;
    size_t at = 12;
    // A whole chunk header must fit, which also keeps the subtraction for available from wrapping
    // below zero.
    while (at + 8 <= end) {
        const uint8_t* chunk = bytes + at;
        const size_t length = le32(chunk + 4);
        const size_t body = at + 8;
        const size_t available = end - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // At least 16 bytes must be present, as the fields below reach up to the 24th byte of
            // the chunk.
            if (length < 16 || length > available) return std::nullopt;
            const uint16_t tag = le16(chunk + 8);
            format.channels = le16(chunk + 10);
            format.sampleRate = static_cast<int>(le32(chunk + 12));
            format.bitsPerSample = le16(chunk + 22);
            const uint16_t blockAlign = le16(chunk + 20);
            // A rate too large for an int turns negative and fails the lower bound. Block
            // alignment must agree with the rest: 16-bit stereo needs 2 * 16 / 8 = 4.
            if (tag != kPcm || format.channels < 1 || format.channels > 2 || format.sampleRate < 8000 ||
                format.sampleRate > 192000 || (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
                blockAlign != format.channels * format.bitsPerSample / 8)
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The frame size comes from the format, so data ahead of it cannot be measured.
            if (!haveFormat) return std::nullopt;
            const size_t frame = static_cast<size_t>(format.channels) * format.bitsPerSample / 8;
            const size_t data = std::min(length, available);  // a cut data chunk plays what is there
            format.dataOffset = body;
            // Drops a partial last frame: 1003 bytes of 16-bit stereo become 1000.
            format.dataSize = data - data % frame;
            return format;
        }
        // Chunks are padded to an even length.
        if (length > available) return std::nullopt;
        // A 5-byte chunk is followed by one pad byte, so the next starts at body + 6.
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

}  // namespace platform::shell
