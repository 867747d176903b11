// What a proxy answers, in whatever pieces the network delivers it: the
// SOCKS4, SOCKS5 and HTTP CONNECT handshakes read it step by step.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "proxy_handshake.h"

namespace {

// A non-blocking socket whose peer sends the input's pieces, one per read
// wait; every request is taken whole.
class ScriptedChannel : public medium::ByteChannel {
public:
    explicit ScriptedChannel(FuzzedDataProvider& input) : m_input(input) {}

    long send(const void*, size_t size) override { return static_cast<long>(size); }
    long receive(void* buffer, size_t size) override {
        if (m_piece.empty()) {
            m_wouldBlock = true;
            return -1;
        }
        size_t count = m_piece.size() < size ? m_piece.size() : size;
        memcpy(buffer, m_piece.data(), count);
        m_piece.erase(0, count);
        return static_cast<long>(count);
    }
    int lastError() const override { return m_wouldBlock ? 10035 : 10054; }
    bool wouldBlock() const override { return m_wouldBlock; }
    std::string lastErrorText() const override { return "connection reset"; }

    // The next piece arrives; false when the peer has nothing more to say.
    bool nextPiece() {
        if (m_input.remaining_bytes() == 0) return false;
        m_piece = m_input.ConsumeRandomLengthString(600);
        m_wouldBlock = false;
        return true;
    }

private:
    FuzzedDataProvider& m_input;
    std::string m_piece;
    bool m_wouldBlock = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using medium::ProxyKind;
    FuzzedDataProvider input(data, size);
    static const ProxyKind kinds[] = {ProxyKind::Http, ProxyKind::Socks4, ProxyKind::Socks5};
    medium::ProxyHandshake handshake(input.PickValueInArray(kinds), input.ConsumeIntegral<uint32_t>(),
                                     input.ConsumeIntegral<uint16_t>());
    size_t printed = 0;
    medium::ProxyPrinter print = [&](const std::string& line) { printed += line.size(); };
    ScriptedChannel channel(input);
    if (!handshake.onConnected(channel, print)) return 0;
    while (channel.nextPiece()) {
        medium::ProxyProgress progress = handshake.onReadable(channel, print);
        if (progress == medium::ProxyProgress::Failed) return 0;
        if (progress == medium::ProxyProgress::Done) {
            handshake.takeSurplus();
            if (handshake.step() != medium::PROXY_STEP_DONE) __builtin_trap();
            return 0;
        }
    }
    return 0;
}
