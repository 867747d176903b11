// BitBlt of a 640x480 32-bit surface against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gdi_fixture.h"

namespace {

// Two benchmarks copy the same number of bytes per iteration, one with BitBlt between two canvases
// and one with memcpy between two vectors, so their throughput figures can be compared directly.
constexpr int kWidth = 640, kHeight = 480;

void bitBlt640x480(benchmark::State& state) {
    MemoryCanvas source(kWidth, kHeight, RGB(1, 2, 3)), dest(kWidth, kHeight);
    for (auto _ : state) {
        BitBlt(dest.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(dest.bits);
    }
    // 640 * 480 * 4 is 1,228,800 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(bitBlt640x480);

void memcpy640x480(benchmark::State& state) {
    std::vector<uint32_t> source(kWidth * kHeight, 1), dest(kWidth * kHeight);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), source.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(dest.data());
        // Forces the copied memory to count as used, so the compiler cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(memcpy640x480);

}  // namespace
