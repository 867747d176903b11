// Costs of ini lookups and writes (each call reads the whole file) and of
// path mapping with the letter-case fallback.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A settings file like a chat medium's: sections of keys, as many as asked.
std::string makeIni(int sections, int keysPerSection) {
    // The path is fixed, so each call overwrites the file of the benchmark before it.
    const std::string directory = (std::filesystem::temp_directory_path() / "tessivar-ini-bench").string();
    std::filesystem::create_directories(directory);
    const std::string file = directory + "/bench.ini";
    std::ofstream out(file, std::ios::binary);
    for (int s = 0; s < sections; ++s) {
        out << "[Section" << s << "]\r\n";
        for (int k = 0; k < keysPerSection; ++k) out << "Key" << k << "=value " << k << "\r\n";
    }
    return file;
}

void lookupInFileOf(benchmark::State& state) {
    const std::string file = makeIni(static_cast<int>(state.range(0)), 20);
    // Asks for the last key of the last section, so the match lies at the very end of the file:
    // with 50 sections that is section49 and KEY19. Both names differ in letter case from the
    // file's.
    const std::string lastSection = "section" + std::to_string(state.range(0) - 1);
    char buffer[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            GetPrivateProfileString(lastSection.c_str(), "KEY19", "", buffer, sizeof buffer, file.c_str()));
    }
    state.SetLabel(std::to_string(state.range(0) * 20) + " keys");
}
BENCHMARK(lookupInFileOf)->Arg(1)->Arg(10)->Arg(50);

void writeKeyInFileOf(benchmark::State& state) {
    const std::string file = makeIni(static_cast<int>(state.range(0)), 20);
    int counter = 0;
    for (auto _ : state) {
        // A new value each round keeps a write from ever matching what the file already holds.
        const std::string value = std::to_string(++counter);
        benchmark::DoNotOptimize(WritePrivateProfileString("Section0", "Key5", value.c_str(), file.c_str()));
    }
    state.SetLabel(std::to_string(state.range(0) * 20) + " keys");
}
BENCHMARK(writeKeyInFileOf)->Arg(1)->Arg(10);

void mapPathWithCaseFallback(benchmark::State& state) {
    const std::string file = makeIni(1, 1);
    // Only the last part differs in case from bench.ini on disk, so on a case-sensitive file
    // system the exact name misses and the fallback has to find it.
    std::string shown = std::filesystem::path(file).parent_path().string() + "/BENCH.INI";
    for (char& c : shown)
        if (c == '/') c = '\\';
    for (auto _ : state) benchmark::DoNotOptimize(GetFileAttributes(shown.c_str()));
}
BENCHMARK(mapPathWithCaseFallback);

}  // namespace
