// SMTP server replies in arbitrary pieces: every reply within the line and
// line-count bounds, a broken reply refused for good.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "smtp_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    SmtpReplyReader reader;
    bool failed = false;
    while (input.remaining_bytes() > 0) {
        std::string piece = input.ConsumeRandomLengthString(64);
        if (piece.empty()) piece = input.ConsumeRemainingBytesAsString();
        bool taken = reader.feed(piece);
        if (failed && taken) __builtin_trap();
        failed = failed || !taken;
        while (std::optional<SmtpReply> reply = reader.next()) {
            if (reply->code < 0 || reply->code > 999) __builtin_trap();
            if (reply->text.size() > SmtpReplyReader::kMaxLine * SmtpReplyReader::kMaxLines) __builtin_trap();
            for (char c : reply->text)
                if (c < ' ' || c > '~') __builtin_trap();
        }
    }
    return 0;
}
