// A whole sign-on with a 5,000-entry forward list against the fake server,
// and 10,000 MSG lines framed, dispatched and routed on a switchboard.
#include <benchmark/benchmark.h>

#include <string>

#include "core.h"
#include "counting_sink.h"
#include "dispatch.h"
#include "scripted_peer.h"

using namespace msn;

namespace {

void SignOnWithFiveThousandBuddies(benchmark::State& state) {
    constexpr int kBuddies = 5000;
    ScriptedPeer server(FAKE_MSN_SERVER, {"--account", "me@example.com:pw:Me"});
    server.commandAndWait("list-many FL " + std::to_string(kBuddies));
    MsnSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::to_string(server.port("ds")));
    settings.prefs.setPrefInt(AUTO_RECONNECT, 0);
    medium::CountingSink sink("Your display name has been set.");
    MsnCore core(settings, &sink, 1);
    {
        // The buddy list knows them all: nothing is imported or removed.
        MsnCore::Guard guard(core);
        // The list is filled once, before the timed loop, so its cost is not measured.
        for (int n = 1; n <= kBuddies; ++n) {
            std::string login = "user" + std::to_string(n) + "@example.com";
            core.knownBuddies(guard).add(login, "User " + std::to_string(n), "1:" + login + ":User " + std::to_string(n));
        }
    }
    for (auto _ : state) {
        // The sink counts over all rounds, so the end of a sign-on is seen as a change from the
        // count at the start of this round.
        int before = sink.signedOn;
        {
            // The guard covers only the creation of the session. It is released before the cycles
            // that carry out the sign-on.
            MsnCore::Guard guard(core);
            core.createSession(guard, "me@example.com", "pw", "Me");
        }
        while (sink.signedOn == before) core.runCycle(1000);
        // Ending the session is kept out of the measurement, which covers only its creation and
        // sign-on.
        state.PauseTiming();
        {
            MsnCore::Guard guard(core);
            for (auto& session : core.sessions(guard)) {
                session->destroy = 1;
                session->dropNow = 1;
            }
        }
        // The flags are set under the lock, and this cycle runs after its release to act on them
        // before the next round creates its own session.
        core.runCycle(0);
        state.ResumeTiming();
    }
    // One round counts as 5,000 items, so the reported rate is list entries and not sign-ons per
    // second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBuddies);
}
// Wall-clock time is used because waiting for the server's answers takes hardly any CPU time in
// this process.
BENCHMARK(SignOnWithFiveThousandBuddies)->Unit(benchmark::kMillisecond)->UseRealTime();

void TenThousandMessagesFramedAndRouted(benchmark::State& state) {
    constexpr int kMessages = 10000;
    std::string stream;
    for (int i = 0; i < kMessages; ++i) {
        std::string body = "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nmessage number " +
                           std::to_string(i) + " with a http://www.example.com/ address";
        // The length counts the body alone. No line end follows the body, so the next MSG starts
        // right behind it, and one wrong length would put the reader out of step.
        stream += "MSG bob@example.com Bob " + std::to_string(body.size()) + "\r\n" + body;
    }
    MsnSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::string("9"));
    medium::CountingSink sink("Your display name has been set.");
    MsnCore core(settings, &sink, 1);
    MsnSession* session;
    Switchboard* board;
    {
        MsnCore::Guard guard(core);
        session = core.createSession(guard, "me@example.com", "pw", "Me");
        board = &core.addSwitchboard(*session, 40);
        board->windowId = 40;
    }
    // Pieces of this size cut lines and bodies at arbitrary places, so joining them again is part
    // of what is measured.
    constexpr size_t kSegment = 1460;  // what a TCP segment brings at a time
    for (auto _ : state) {
        int before = sink.routed;
        // A new reader in each round starts with no bytes from the one before.
        LineReader reader;
        {
            MsnCore::Guard guard(core);
            for (size_t at = 0; at < stream.size(); at += kSegment) {
                reader.append(std::string_view(stream).substr(at, kSegment));
                // All complete lines are taken out before the next piece is appended.
                ProtocolLine line;
                while (reader.next(line) == LineResult::Line) dispatchLine(core, *session, board, line);
            }
        }  // the routes go out here, once the lock is released
        // Must stand after the guard's block, since the count is not complete while the lock is
        // held.
        if (sink.routed - before != kMessages) state.SkipWithError("not every message was routed");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
}
BENCHMARK(TenThousandMessagesFramedAndRouted)->Unit(benchmark::kMillisecond);

}  // namespace
