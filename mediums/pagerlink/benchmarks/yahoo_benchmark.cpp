// A whole log-on with 2,000 buddies in 20 server groups against the fake
// servers (HTTP login, configuration, pager logon), and 10,000 status
// packets framed, parsed and routed.
#include <benchmark/benchmark.h>

#include <string>

#include "core.h"
#include "counting_sink.h"
#include "handlers.h"
#include "scripted_peer.h"

using namespace yahoo;

namespace {

// Times two paths through PagerCore, with a counting sink in place of a host. The first drives
// complete log-ons against a scripted server and ends each one when the sink's sign-on count
// moves. The second needs no server: it builds one byte stream beforehand, then frames it and
// passes each packet to the status handler. Both fill the known-buddy list before creating a
// session, and both keep their bookkeeping out of the timing.
void LogOnWithTwoThousandBuddiesInTwentyGroups(benchmark::State& state) {
    constexpr int kGroups = 20;
    constexpr int kPerGroup = 100;
    ScriptedPeer server(FAKE_YAHOO_SERVER, {"--account", "me:pw"});
    server.commandAndWait("groups " + std::to_string(kGroups) + " " + std::to_string(kPerGroup));
    PagerSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    // The ports are asked of the peer rather than written here, so the settings follow whatever it
    // listens on.
    settings.prefs.setPrefText(PORT, std::to_string(server.port("pager")));
    settings.prefs.setPrefText(WEB_HOST, std::string("127.0.0.1"));
    settings.prefs.setPrefText(WEB_PORT, std::to_string(server.port("http")));
    settings.prefs.setPrefInt(AUTO_RECONNECT, 0);
    medium::CountingSink sink("You have successfully connected to Yahoo! Messenger.");
    PagerCore core(settings, &sink, 1);
    {
        // The buddy list knows them all, as at every log-on but the first.
        PagerCore::Guard guard(core);
        for (int n = 1; n <= kGroups * kPerGroup; ++n) {
            std::string id = "buddy" + std::to_string(n);
            core.knownBuddies(guard).add({id, id, "1:" + id + ":" + id});
        }
    }
    for (auto _ : state) {
        int before = sink.signedOn;
        {
            PagerCore::Guard guard(core);
            core.createSession(guard, "me", "pw");
        }
        while (sink.signedOn == before) core.runCycle(1000);
        // The session is marked for removal and cycled once off the clock, which leaves only the
        // log-on in the measured time.
        state.PauseTiming();
        {
            PagerCore::Guard guard(core);
            for (auto& session : core.sessions(guard)) {
                session->remove = 1;
                session->down = 1;
            }
        }
        core.runCycle(0);
        state.ResumeTiming();
    }
    // Items are buddies, 20 * 100 = 2,000 per log-on, so the rate reads as buddies per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGroups * kPerGroup);
}
BENCHMARK(LogOnWithTwoThousandBuddiesInTwentyGroups)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string yhoo(uint32_t service, const std::string& body) {
    std::string packet(kPacketHeaderSize, '\0');
    packet.replace(0, 4, "YHOO");
    // The length counts the header too. Both numbers are laid down low byte first: service 3 gives
    // 03 00 00 00 at offset 12.
    uint32_t length = static_cast<uint32_t>(kPacketHeaderSize + body.size());
    for (int i = 0; i < 4; ++i) {
        packet[8 + i] = static_cast<char>(length >> (8 * i));
        packet[12 + i] = static_cast<char>(service >> (8 * i));
    }
    return packet + body;
}

void TenThousandStatusPacketsParsedAndRouted(benchmark::State& state) {
    constexpr int kPackets = 10000;
    constexpr int kBuddies = 2000;
    std::string stream;
    for (int i = 0; i < kPackets; ++i) {
        // Packet 0 names buddy1, packet 1999 buddy2000 and packet 2000 buddy1 again, so each buddy
        // turns up five times in the stream.
        std::string id = "buddy" + std::to_string(i % kBuddies + 1);
        // Away with a text, then back: two changes routed per packet.
        stream += yhoo(3, "2," + id + "(99),out for lunch\x01,0,0,0,0,0," + id + "(0),0,0,0,0,0,");
    }
    PagerSettings settings;
    medium::CountingSink sink("You have successfully connected to Yahoo! Messenger.");
    PagerCore core(settings, &sink, 1);
    PagerSession* session = nullptr;
    {
        PagerCore::Guard guard(core);
        for (int n = 1; n <= kBuddies; ++n) {
            std::string id = "buddy" + std::to_string(n);
            core.knownBuddies(guard).add({id, id, "1:" + id + ":" + id});
        }
        session = core.createSession(guard, "me", "pw");
        for (SessionBuddy& buddy : session->buddies) buddy.online = 1;
    }
    for (auto _ : state) {
        int before = sink.routed;
        // A fresh reader for each iteration, as the same stream is framed again from its first
        // byte.
        PacketReader reader;
        reader.append(stream);
        ReceivedPacket packet;
        {
            PagerCore::Guard guard(core);  // the routes go out as it ends
            while (reader.next(packet) == FrameResult::Packet) handleStatusPacket(core, *session, packet);
        }
        state.PauseTiming();
        // Assigned, not added, so the reported counter is that of the last iteration.
        state.counters["routed"] = sink.routed - before;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPackets);
}
BENCHMARK(TenThousandStatusPacketsParsedAndRouted)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

