// The texts inside received packets: status entries (buddies signing on,
// going away, idle or coming back), live messages and bundles of offline
// messages. Every reader stays inside the body it is given.
#pragma once

#include <stdint.h>
#include <time.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yahoo {

enum StatusCode : int32_t {
    STATUS_AVAILABLE = 0,  // or signed off, in a logoff packet
    STATUS_CUSTOM = 99,    // away with a text
    STATUS_IDLE = 999,
    STATUS_UNKNOWN = -1,   // no number after the '('
};

struct StatusEntry {
    std::string id;
    int32_t code = STATUS_UNKNOWN;
    std::string awayText;  // code 99 only
};

// "[N,]ID(CODE,[TEXT\x01?]F1,F2,F3,F4,F5," repeated N times (N a single
// digit; without it one entry). An entry whose '(' or away-text end is
// missing ends the list; one cut inside its five fields still counts.
std::vector<StatusEntry> parseStatusBody(std::string_view body);

struct LiveMessage {
    std::string from;
    std::string text;
};

// "FROM,FIELD,TEXT": nothing without the second ',' or with an empty text.
std::optional<LiveMessage> parseLiveMessage(std::string_view body);

struct OfflineMessage {
    std::string from;
    time_t sent = 0;
    std::string text;
};

// Records "6,6,TO,FROM,TIME,TEXT" each ended by 0x01; the first record that
// does not match ends the bundle, and a last part without 0x01 is ignored.
std::vector<OfflineMessage> parseOfflineBundle(std::string_view body);

// ctime's text without its line end; a fixed text where the time has none.
std::string timeText(time_t when);

}  // namespace yahoo
