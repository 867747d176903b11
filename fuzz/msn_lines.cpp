// The bytes a notification server or a switchboard sends, in arbitrary
// pieces: lines framed with their MSG payloads and dispatched to every
// handler on a signed-on session, with a conversation window and its
// switchboard. What the framing keeps never passes its bounds.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "dispatch.h"
#include "events.h"
#include "fuzz_support.h"

using namespace msn;

namespace {

// Routed events are built and dropped.
class NullSink : public medium::RouteSink {
public:
    LRESULT deliver(RouteHeader&, void*) override { return 7; }  // the window id talk would answer
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    MsnSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::string("9"));
    NullSink sink;
    MsnCore core(settings, &sink, 1);
    {
        MsnCore::Guard guard(core);
        MsnSession* session = core.createSession(guard, "me@example.com", "pw", "Me");
        if (!session) return 0;
        session->state = STATE_CONNECTED;
        core.knownBuddies(guard).add("bob@example.com", "Bob", "1:bob@example.com:Bob");
        core.windows(guard).add("Bob", "bob@example.com", 7, session->cid);
        Switchboard& board = core.addSwitchboard(*session, 7);
        board.windowId = 7;
        board.participants.add("bob@example.com", "Bob");
    }
    LineReader readers[2];
    while (input.remaining_bytes() > 0) {
        bool onBoard = input.ConsumeBool();
        std::string piece = input.ConsumeRandomLengthString(4096);
        MsnCore::Guard guard(core);
        MsnSession* session = core.findSessionById(guard, 0);
        if (!session) break;
        Switchboard* board = onBoard ? core.findSwitchboardByWindow(*session, 7) : nullptr;
        LineReader& reader = readers[board ? 1 : 0];
        reader.append(piece);
        ProtocolLine line;
        LineResult result;
        while ((result = reader.next(line)) == LineResult::Line) {
            if (line.text.size() > LineReader::kLineLimit || line.payload.size() > LineReader::kPayloadLimit)
                __builtin_trap();
            dispatchLine(core, *session, board, line);
        }
        if (result == LineResult::NeedMore && reader.buffered() > LineReader::kLineLimit + LineReader::kPayloadLimit + 2)
            __builtin_trap();
        if (result == LineResult::Malformed) reader.clear();
    }
    return 0;
}
