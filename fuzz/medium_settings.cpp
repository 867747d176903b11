// A medium's settings file as it may be found on disk (hand-edited, cut off,
// from another version): read, saved whole and read again. A second save
// must write what the first one did, since every value survives a save and
// a load.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz_support.h"
#include "settings.h"

namespace {

std::string saveAndRead(const oscar::OscarSettings& settings, const std::string& directory) {
    if (!settings.saveSettings(directory)) __builtin_trap();
    return fuzz::readScratchFile("oscarlink.ini");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string directory = fuzz::scratchDirectory() + "/";
    fuzz::writeScratchFile("oscarlink.ini", data, size);

    oscar::OscarSettings first;
    first.setDefaultSettings();
    first.loadSettings(directory);
    first.proxySettings();
    std::string saved = saveAndRead(first, directory);

    oscar::OscarSettings second;
    second.setDefaultSettings();
    second.loadSettings(directory);
    if (saveAndRead(second, directory) != saved) __builtin_trap();  // a value changed across a save and a load
    return 0;
}
