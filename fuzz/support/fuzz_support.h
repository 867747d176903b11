// What every fuzz target shares: a private scratch directory for the files
// a parser reads, and the platform set up to keep everything inside it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

namespace fuzz {

// A directory of this process only, created on first use; the platform's
// drives, registry and shell folders live below it.
const std::string& scratchDirectory();

// Writes the bytes to scratchDirectory()/name and returns its host path.
std::string writeScratchFile(const std::string& name, std::string_view bytes);
inline std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    return writeScratchFile(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

// Copies the default skin's bitmaps into scratchDirectory(), so a fuzzed
// skin file that names them draws real pieces (once per process).
void useDefaultSkinBitmaps();

// The whole of scratchDirectory()/name; empty when it cannot be read.
std::string readScratchFile(const std::string& name);

// Pumps the calling thread's messages until none is left.
void pumpMessages();

// A shown 640 x 480 top-level window that child windows under test can
// have as their parent, made on first use.
HWND hostWindow();

// One step of input the target turns into a message: its kind picked from
// 'kind', at the point (x, y) as a message's coordinates carry it.
struct InputStep {
    uint8_t kind;
    uint16_t x, y;
};
inline std::vector<InputStep> consumeSteps(FuzzedDataProvider& input, int most) {
    std::vector<InputStep> steps;
    for (int i = 0, n = input.ConsumeIntegralInRange<int>(0, most); i < n; ++i)
        steps.push_back({input.ConsumeIntegral<uint8_t>(), input.ConsumeIntegral<uint16_t>(),
                         input.ConsumeIntegral<uint16_t>()});
    return steps;
}

}  // namespace fuzz
