// A pager connection's bytes in arbitrary pieces: YHOO and YMSG packets
// framed, and every body through the status, message and offline-bundle
// handlers of a session with buddies, alerts and an away profile.
#include <fuzzer/FuzzedDataProvider.h>
#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "core.h"
#include "handlers.h"
#include "wire/bodies.h"

using namespace yahoo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    PagerSettings settings;
    settings.alerts.newBuddyAlert("alice")->flags = 2 | 4 | 8;
    PagerCore core(settings, nullptr, 1);
    {
        PagerCore::Guard guard(core);
        auto owned = std::make_unique<PagerSession>();
        // The reference is taken before the pointer is moved into the core's list; moving a
        // unique_ptr leaves the object where it is, so the reference stays valid.
        PagerSession& session = *owned;
        session.screenName = "me";
        session.away = input.ConsumeBool();
        session.idle = input.ConsumeBool();
        session.profile = core.profileOf(guard, "me");
        // The last field joins the parts with colons, giving "1:alice:alice" for the first buddy.
        for (const char* id : {"alice", "bob", "Carol"}) session.buddies.add({id, id, "Friends", std::string("1:") + id + ":" + id});
        core.sessions(guard).push_front(std::move(owned));

        PacketReader reader;
        while (input.remaining_bytes() > 0) {
            reader.append(input.ConsumeRandomLengthString(2048));
            ReceivedPacket packet;
            FrameResult result;
            // One piece may complete several packets or none; the reader keeps an unfinished one
            // until later pieces are appended.
            while ((result = reader.next(packet)) == FrameResult::Packet) {
                if (packet.body.size() > kBodyLimit && !packet.v2) __builtin_trap();
                if (packet.v2) continue;
                for (const StatusEntry& entry : parseStatusBody(packet.body))
                    if (entry.id.size() > packet.body.size()) __builtin_trap();
                // Both handlers get every packet that is not v2, whatever its type, so each also
                // meets bodies meant for the other.
                handleStatusOrMessagePacket(core, session, packet);
                handleMessagePacket(core, session, packet);
            }
            // Malformed framing ends the input; any other result goes back for the next piece.
            if (result == FrameResult::Malformed) break;
        }
    }
    return 0;
}
