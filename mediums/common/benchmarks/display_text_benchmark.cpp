// Cost of the display conversion every incoming and echoed message goes
// through, for a chat-sized line and for the longest message a peer sends.
#include <benchmark/benchmark.h>

#include <string>

#include "display_text.h"

namespace {

std::string sampleMessage(size_t size) {
    const std::string piece = "<FONT COLOR=\"#000000\">see http://example.com/page and <B>www.example.org</B> now</FONT> ";
    std::string text;
    while (text.size() < size) text += piece;
    text.resize(size);
    return text;
}

void convertForDisplay(benchmark::State& state) {
    std::string text = sampleMessage(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(medium::convertForDisplay(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(convertForDisplay)->Arg(80)->Arg(8000);

}  // namespace
