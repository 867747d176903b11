// Throughput of frame and SNAC decoding, and a whole sign-on with a
// 5,000-buddy server-side list against the fake server.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core.h"
#include "fake_server.h"
#include "network_thread.h"
#include "route_buddy.h"
#include "winbase.h"
#include "wire/flap.h"
#include "wire/user_info.h"

using namespace oscar;

namespace {

std::string arrivalStream(size_t frames) {
    std::string stream;
    for (size_t i = 0; i < frames; ++i) {
        ByteWriter payload;
        payload.putSnacHeader(3, 0x0B, 0, 0).putShortText("buddy" + std::to_string(i)).putU16(0).putU16(4);
        payload.putTlvU16(1, 0x10).putTlvU32(3, 1000000000).putTlvU16(4, 0).putTlvU32(6, 1);
        std::string frame;
        encodeFlap(2, static_cast<uint16_t>(i), payload.bytes(), frame);
        stream += frame;
    }
    return stream;
}

void FlapSnacDecoding(benchmark::State& state) {
    std::string stream = arrivalStream(1000);
    size_t chunk = 1460;  // what a TCP segment brings at a time
    for (auto _ : state) {
        ReceiveBuffer buffer;
        FlapFrame frame;
        uint8_t bad = 0;
        size_t blocks = 0;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            buffer.append(stream.data() + at, std::min(chunk, stream.size() - at));
            while (buffer.take(frame, bad) == FrameCut::Frame) {
                SnacHeader header;
                readSnacHeader(frame.payload, header);
                ByteReader reader(frame.payload, kSnacHeaderSize);
                UserInfoBlock block;
                blocks += parseUserInfo(reader, block);
            }
        }
        benchmark::DoNotOptimize(blocks);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1000));
}
BENCHMARK(FlapSnacDecoding);

// Counts what arrives; records nothing else.
class CountingSink : public medium::RouteSink {
public:
    LRESULT deliver(RouteHeader& header, void* record) override {
        if (std::string(header.target) == "buddy" && header.event == BUDDY_NEW_ENTRY) ++newEntries;
        if (std::string(header.target) == "talk" && header.event == TALK_TEXT_LINE) {
            auto* line = static_cast<TextLineRecord*>(record);
            if (std::string(line->text).find("successfully connected") != std::string::npos) ++signedOn;
        }
        return 0;
    }
    std::atomic<int> newEntries{0};
    std::atomic<int> signedOn{0};
};

void useFakeServer(OscarSettings& settings, testing::FakeOscarServer& server) {
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::to_string(server.authPort()));
    settings.prefs.setPrefInt(IDLE_TIME, 15);
}

// Sign-on of one account whose server-side list holds range(0) buddies, in
// replies of at most 8 KB, until every buddy reached the buddy list and the
// account is online. Goal at 10,000: 0.4 s, twice the 5,000 figure or less.
void SignOnWithServerSideList(benchmark::State& state) {
    int buddies = static_cast<int>(state.range(0));
    testing::FakeOscarServer server({"--account", "me:secret"});
    if (!server.ready() || !server.configure("roster-many me Buddies " + std::to_string(buddies))) {
        state.SkipWithError("the fake server did not start");
        return;
    }
    for (auto _ : state) {
        OscarSettings settings;
        useFakeServer(settings, server);
        CountingSink sink;
        OscarCore core(settings, &sink);
        NetworkThread thread(core);
        thread.start();
        core.createSession(OscarCore::Guard(core), "me", "secret", "Tessivar User");
        while (sink.newEntries < buddies || sink.signedOn < 1) Sleep(1);
    }
}
BENCHMARK(SignOnWithServerSideList)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One account signing on while range(0) others stay connected on the same
// network thread. Goal: each connected account adds at most 1 ms to the
// sign-on (compare the figure at 20 with the one at 0).
void SignOnBesideConnectedAccounts(benchmark::State& state) {
    int others = static_cast<int>(state.range(0));
    std::vector<std::string> arguments;
    for (int i = 0; i <= others; ++i) {
        arguments.push_back("--account");
        arguments.push_back("user" + std::to_string(i) + ":secret");
    }
    testing::FakeOscarServer server(arguments);
    if (!server.ready()) {
        state.SkipWithError("the fake server did not start");
        return;
    }
    OscarSettings settings;
    useFakeServer(settings, server);
    CountingSink sink;
    OscarCore core(settings, &sink);
    NetworkThread thread(core);
    thread.start();
    for (int i = 1; i <= others; ++i)
        core.createSession(OscarCore::Guard(core), ("user" + std::to_string(i)).c_str(), "secret", "Tessivar User");
    while (sink.signedOn < others) Sleep(1);
    int signedOn = others;
    for (auto _ : state) {
        core.createSession(OscarCore::Guard(core), "user0", "secret", "Tessivar User");
        while (sink.signedOn <= signedOn) std::this_thread::yield();
        signedOn = sink.signedOn;
        state.PauseTiming();
        {
            OscarCore::Guard guard(core);
            core.findSessionByName(guard, "user0")->destroy = 1;  // closed, as the console's close does
            core.findSessionByName(guard, "user0")->dropNow = 1;
        }
        core.wakeLoop();
        for (;;) {
            {
                OscarCore::Guard guard(core);
                if (!core.findSessionByName(guard, "user0")) break;
            }
            Sleep(1);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(SignOnBesideConnectedAccounts)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// A call from the GUI thread into the medium (the lock and a lookup, as every
// export does) while a BOS peer has stopped reading and the socket is full.
// Goal: within 50 ms.
void GuiCallWhileAPeerStopsReading(benchmark::State& state) {
    testing::FakeOscarServer server({"--account", "me:secret"});
    if (!server.ready() || !server.configure("stall me")) {
        state.SkipWithError("the fake server did not start");
        return;
    }
    OscarSettings settings;
    useFakeServer(settings, server);
    CountingSink sink;
    OscarCore core(settings, &sink);
    {
        OscarCore::Guard guard(core);
        for (int i = 0; i < 20000; ++i) {
            std::string name = "waitingbuddy" + std::to_string(i);
            core.addKnownBuddy(guard, name, name, "1:" + name + ":" + name, MEDIUM_AIM);
        }
    }
    NetworkThread thread(core);
    thread.start();
    core.createSession(OscarCore::Guard(core), "me", "secret", "Tessivar User");
    if (!server.waitForLine("STALLED bos me", 20)) {
        state.SkipWithError("the peer did not stall");
        return;
    }
    for (auto _ : state) {
        OscarCore::Guard guard(core);
        benchmark::DoNotOptimize(core.findSessionByName(guard, "me"));
    }
}
BENCHMARK(GuiCallWhileAPeerStopsReading)->Unit(benchmark::kMicrosecond);
