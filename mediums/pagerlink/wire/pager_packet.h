// The pager protocol's packets: the fixed 1128-byte packet the client sends
// ("YPNS2.0" header, 1024-byte text field), and the framing of what the
// server sends: "YHOO" packets with a 104-byte header and a counted body,
// and packets of the newer "YMSG" version, which are framed and skipped.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

namespace yahoo {

inline constexpr size_t kPacketHeaderSize = 104;
inline constexpr size_t kPacketTextSize = 1024;
inline constexpr size_t kSentPacketSize = kPacketHeaderSize + kPacketTextSize;  // 1128
inline constexpr size_t kNameFieldSize = 36;  // login ID and screen name, NUL included
inline constexpr size_t kV2HeaderSize = 20;

// A body is kept up to this many bytes; the rest of a longer one is read
// and dropped, so the stream stays framed.
inline constexpr size_t kBodyLimit = kPacketTextSize - 1;
// A packet that says it is longer than this is not a packet of the protocol.
inline constexpr size_t kPacketLengthLimit = 64 * 1024;

inline constexpr uint32_t kOfflineMessageType = 0x5A55AA56;  // sent to an offline buddy
inline constexpr uint32_t kOfflineBundleType = 5;            // received: stored messages

enum PagerService : uint32_t {
    SERVICE_LOGON = 1,
    SERVICE_LOGOFF = 2,
    SERVICE_AWAY = 3,
    SERVICE_BACK = 4,
    SERVICE_MESSAGE = 6,
    SERVICE_STATUS_OR_MESSAGE = 15,
    SERVICE_KEEP_ALIVE = 18,
};

// One packet to send: 1128 bytes, every field NUL-terminated and zero-filled;
// names longer than 35 characters and texts longer than 1023 are cut.
std::string encodePagerPacket(uint32_t service, std::string_view loginId, std::string_view screenName,
                              std::string_view text, uint32_t messageType);

struct ReceivedPacket {
    bool v2 = false;  // a "YMSG" packet: header and body are for the debug dump only
    uint32_t service = 0;
    uint32_t messageType = 0;
    std::string header;  // 104 bytes, or 20 for v2
    std::string body;    // at most kBodyLimit bytes (v2: the whole body)
    size_t droppedBytes = 0;  // of a longer body
};

enum class FrameResult {
    Packet,     // `packet` holds the next one
    NeedMore,   // the bytes so far end inside a packet
    Malformed,  // see fault(); the stream cannot be framed further
};

// Frames the server's stream, however it arrives in pieces.
class PacketReader {
public:
    void append(std::string_view bytes) { m_buffer.append(bytes); }
    FrameResult next(ReceivedPacket& packet);
    // What was wrong: one of the console lines of a lost connection.
    const std::string& fault() const { return m_fault; }
    void clear();
    size_t buffered() const { return m_buffer.size() - m_start; }

private:
    std::string m_buffer;
    size_t m_start = 0;  // the bytes before it were framed already
    std::string m_fault;
};

}  // namespace yahoo
