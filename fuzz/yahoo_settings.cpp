// pagerlink.ini as it may be found on disk: read, saved whole and read
// again; a second save must write what the first one did.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz_support.h"
#include "settings.h"

namespace {

std::string saveAndRead(const yahoo::PagerSettings& settings, const std::string& directory) {
    if (!settings.saveSettings(directory)) __builtin_trap();
    return fuzz::readScratchFile("pagerlink.ini");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string directory = fuzz::scratchDirectory() + "/";
    fuzz::writeScratchFile("pagerlink.ini", data, size);

    yahoo::PagerSettings first;
    first.loadSettings(directory);
    std::string saved = saveAndRead(first, directory);

    yahoo::PagerSettings second;
    second.loadSettings(directory);
    if (saveAndRead(second, directory) != saved) __builtin_trap();  // a value changed across a save and a load
    return 0;
}
