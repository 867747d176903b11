// Instant messages: a round trip through an answering buddy of the fake
// server on loopback (goal: median at most 1 ms), and 10,000 incoming
// messages decoded and routed to the conversation component (goal: at most
// 1 s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "connect_events.h"
#include "conversations.h"
#include "core.h"
#include "dispatch.h"
#include "fake_server.h"
#include "network_thread.h"
#include "route_talk.h"
#include "wire/flap.h"

using namespace oscar;

namespace {

// Counts the messages routed to the conversation component and the sign-on
// line, and lets a waiter sleep until the count moves.
class MessageSink : public medium::RouteSink {
public:
    // Routes can arrive on the network thread while the benchmark thread waits, so the counters
    // change only under the mutex.
    LRESULT deliver(RouteHeader& header, void* record) override {
        std::string target = header.target;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (target == "talk" && header.event == TALK_INCOMING_MESSAGE) ++m_messages;
        // The record is cast only after target and event have shown that it is a text line.
        if (target == "talk" && header.event == TALK_TEXT_LINE &&
            std::string(static_cast<TextLineRecord*>(record)->text).find("successfully connected") != std::string::npos)
            m_signedOn = true;
        // Answers the request to open a conversation with 77, the number the typed message below
        // also carries. Neither counter has changed, so no waiter needs waking.
        if (target == "talk" && header.event == TALK_OPEN_CONVERSATION) return 77;
        m_changed.notify_all();
        return 0;
    }
    // The count is the total since the sink was made, not the number of new messages. False means
    // the limit passed first.
    bool waitForMessages(long count, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_messages >= count; });
    }
    bool waitForSignOn() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_signedOn; });
    }
    long messages() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Only grows, which lets a caller note a total and wait for the next one.
    long m_messages = 0;
    bool m_signedOn = false;
};

void ImRoundTripThroughAnAnsweringBuddy(benchmark::State& state) {
    testing::FakeOscarServer server({"--account", "me:secret"});
    server.configure("answering pal");
    OscarSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::to_string(server.authPort()));
    settings.prefs.setPrefInt(IDLE_TIME, 15);
    MessageSink sink;
    OscarCore core(settings, &sink);
    // Declared after the sink and the core, so it is destroyed before them.
    NetworkThread thread(core);
    thread.start();
    // The temporary guard ends with this statement, so the lock is not held while waiting for the
    // sign-on.
    Session* session = core.createSession(OscarCore::Guard(core), "me", "secret", "Tessivar User");
    if (!session || !sink.waitForSignOn()) {
        state.SkipWithError("no sign-on");
        return;
    }
    {
        // Scoped so that the lock is released before the timed loop starts.
        OscarCore::Guard guard(core);
        ensureConversation(core, *session, "pal", "pal");
    }
    MessageRecord typed{session->cid, "pal", "ping, are you there?", MEDIUM_AIM, nullptr, 77, 0};
    std::vector<double> microseconds;
    for (auto _ : state) {
        // Read before sending: an answer that came before a later reading would already be in the
        // total, and the wait would run to its limit.
        long before = sink.messages();
        auto start = std::chrono::steady_clock::now();
        onTypedMessage(core, typed);
        if (!sink.waitForMessages(before + 1, std::chrono::seconds(5))) {
            state.SkipWithError("no answer");
            break;
        }
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The benchmark is registered with UseManualTime, so this value in seconds is the one
        // reported.
        state.SetIterationTime(elapsed.count());
        microseconds.push_back(elapsed.count() * 1e6);
    }
    // A first round without an answer leaves no samples, and the indexing below needs at least
    // one.
    if (microseconds.empty()) return;
    std::sort(microseconds.begin(), microseconds.end());
    // With all 2,000 samples sorted, the median is index 1000 and the 90th percentile index 1800.
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.counters["p90_us"] = microseconds[microseconds.size() * 9 / 10];
}
BENCHMARK(ImRoundTripThroughAnAnsweringBuddy)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// 10,000 messages from 100 senders as the BOS connection receives them.
std::string messageStream(size_t count) {
    std::string stream;
    for (size_t i = 0; i < count; ++i) {
        std::string text = "message number " + std::to_string(i) + " with a link to http://example.com/" +
                           std::to_string(i % 7) + " and <b>some</b> markup";
        ByteWriter fragments;
        // The explicit length is needed because the third byte is NUL; a plain literal would end
        // after two bytes.
        fragments.putBytes(std::string("\x05\x01\x00\x04\x01\x01\x01\x02\x01\x01", 10));
        // The length covers the four zero bytes as well as the text: message 0 has 75 bytes of
        // text, so 79 is written.
        fragments.putU16(static_cast<uint16_t>(text.size() + 4)).putU32(0).putBytes(text);
        ByteWriter payload;
        payload.putSnacHeader(4, 7, 0, 0).putBytes(std::string(8, '\x42')).putU16(1);
        // The 1 before the last value is the number of TLVs in the sender's block, so it must
        // change if another is added there.
        payload.putShortText("sender" + std::to_string(i % 100)).putU16(0).putU16(1).putTlvU16(1, 0x10);
        payload.putTlv(2, fragments.bytes());
        std::string frame;
        // The index serves as the sequence number; it fits 16 bits up to 65,535, well above the
        // 10,000 used here.
        encodeFlap(FLAP_SNAC, static_cast<uint16_t>(i), payload.bytes(), frame);
        stream += frame;
    }
    return stream;
}

void TenThousandIncomingMessagesRouted(benchmark::State& state) {
    // Built once, outside the timing, since each iteration feeds in the same bytes.
    const std::string stream = messageStream(10000);
    OscarSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, "1");
    for (auto _ : state) {
        state.PauseTiming();
        // A new sink and core per iteration start the count at zero, which the comparison with
        // 10,000 relies on.
        MessageSink sink;
        OscarCore core(settings, &sink);
        Session* session = core.createSession(OscarCore::Guard(core), "me", "secret", "Tessivar User");
        Connection* bos;
        {
            OscarCore::Guard guard(core);
            bos = &core.newConnection(*session, KIND_BOS);
            // Set by hand, since no network thread runs here to sign the session on.
            bos->ready = 1;
        }
        state.ResumeTiming();
        {
            OscarCore::Guard guard(core);
            // The whole stream goes straight into the receive buffer, so the time covers decoding
            // and routing but no socket reads.
            bos->received.append(stream.data(), stream.size());
            processFrames(core, *session, *bos);
        }  // the routes go out here, without the lock
        // Must stay after the block above: before the guard is gone the routes have not reached
        // the sink.
        if (sink.messages() != 10000) state.SkipWithError("messages lost");
    }
    // Lets the library report messages per second as well as the time per batch.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 10000));
}
BENCHMARK(TenThousandIncomingMessagesRouted)->Unit(benchmark::kMillisecond);

}  // namespace
