// Reading status entries, live messages and offline bundles.
#include "wire/bodies.h"

#include <string.h>

#include "winbase.h"

namespace yahoo {

namespace {

// Marks the end of two things: the away text inside a status entry and each record of an offline
// bundle.
constexpr char kTextEnd = '\x01';
// The fields after an entry's code are skipped by counting their commas, and their values are not
// kept.
constexpr int kIgnoredFields = 5;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of `text`, bounded; nothing without a digit.
std::optional<int64_t> leadingNumber(std::string_view text) {
    if (text.empty() || !isDigit(text[0])) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (!isDigit(c)) break;
        // Once the value has reached a million million, further digits are passed over without
        // being added. The result stays below ten million million, so a very long run of digits
        // cannot overflow the 64-bit value.
        if (value < 1'000'000'000'000) value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::vector<StatusEntry> parseStatusBody(std::string_view body) {
    std::vector<StatusEntry> entries;
    int count = 1;
    size_t pos = 0;
    // The count is taken only from a single digit directly before a comma. "3,bob(0," gives three
    // entries starting at position 2, while "bob(0," gives one entry starting at 0.
    if (body.size() >= 2 && body[1] == ',' && isDigit(body[0])) {
        count = body[0] - '0';
        pos = 2;
    }
    for (int n = 0; n < count && pos < body.size(); ++n) {
        size_t paren = body.find('(', pos);
        if (paren == std::string_view::npos) break;
        StatusEntry entry;
        entry.id.assign(body.substr(pos, paren - pos));
        std::optional<int64_t> code = leadingNumber(body.substr(paren + 1));
        // A number too large for 32 bits counts as unknown, just as a missing one does, so the
        // cast cannot change the value.
        entry.code = code && *code <= INT32_MAX ? static_cast<int32_t>(*code) : STATUS_UNKNOWN;
        // Without a comma after the code, the position goes to the end of the body. A plain entry
        // is then still kept as a cut one, but a custom one has no text end to find and is left
        // out.
        size_t comma = body.find(',', paren);
        pos = comma == std::string_view::npos ? body.size() : comma + 1;
        if (entry.code == STATUS_CUSTOM) {
            size_t end = body.find(kTextEnd, pos);
            if (end == std::string_view::npos) break;
            // The text is cut at its 0x01 and not at a comma, so an away text may contain commas.
            entry.awayText.assign(body.substr(pos, end - pos));
            // Skips the 0x01 and the one byte after it. When the 0x01 is the last byte, the bound
            // keeps the position within the body for the searches that follow.
            pos = std::min(body.size(), end + 2);
        }
        bool complete = true;
        for (int field = 0; field < kIgnoredFields; ++field) {
            size_t next = body.find(',', pos);
            if (next == std::string_view::npos) {
                complete = false;
                break;
            }
            pos = next + 1;
        }
        entries.push_back(std::move(entry));
        if (!complete) break;
    }
    return entries;
}

std::optional<LiveMessage> parseLiveMessage(std::string_view body) {
    size_t first = body.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    size_t second = body.find(',', first + 1);
    // Only the first two commas separate: "bob,x,hi, all" gives the sender "bob" and the text "hi,
    // all".
    if (second == std::string_view::npos || second + 1 >= body.size()) return std::nullopt;
    return LiveMessage{std::string(body.substr(0, first)), std::string(body.substr(second + 1))};
}

std::vector<OfflineMessage> parseOfflineBundle(std::string_view body) {
    std::vector<OfflineMessage> messages;
    size_t pos = 0;
    for (;;) {
        size_t end = body.find(kTextEnd, pos);
        if (end == std::string_view::npos) break;
        std::string_view record = body.substr(pos, end - pos);
        pos = end + 1;
        // The size is tested first, so that the two index reads stay inside a short record.
        if (record.size() < 3 || record[0] != '6' || record[2] != '6') break;
        // After "6,6," come the recipient, the sender and the time; the text
        // is the rest, commas and all.
        size_t commas[5];
        // For "6,6,me,bob,900,hi, you" the commas are found at 1, 3, 6, 10 and 14. The sender is
        // then the 3 characters from 7, and the text starts at 15 with its own comma intact.
        size_t at = 0;
        bool complete = true;
        for (size_t& comma : commas) {
            comma = record.find(',', at);
            if (comma == std::string_view::npos) {
                complete = false;
                break;
            }
            at = comma + 1;
        }
        if (!complete) break;
        OfflineMessage message;
        message.from.assign(record.substr(commas[2] + 1, commas[3] - commas[2] - 1));
        std::optional<int64_t> sent = leadingNumber(record.substr(commas[3] + 1));
        // A time field that does not start with a digit gives 0 and does not cost the message.
        message.sent = sent ? static_cast<time_t>(*sent) : 0;
        message.text.assign(record.substr(commas[4] + 1));
        messages.push_back(std::move(message));
    }
    return messages;
}

std::string timeText(time_t when) {
    const char* text = tvCtime(&when);
    if (!text) return "an unknown time";
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace yahoo
