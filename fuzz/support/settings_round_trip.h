// A chat medium's settings file as it may be found on disk (hand-edited, cut
// off, from another version): read, saved whole and read again. A second
// save must write what the first one did, since every value survives a save
// and a load.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz_support.h"

namespace fuzz {

// The input as the file `fileName` of the scratch directory, read twice by
// `read(settings, directory)` into fresh `Settings` (which save themselves
// with saveSettings(directory)); traps when a save fails or the saves differ.
template <class Settings, class Read>
void checkSettingsRoundTrip(const char* fileName, const uint8_t* data, size_t size, Read read) {
    const std::string directory = scratchDirectory() + "/";
    writeScratchFile(fileName, data, size);
    auto saveAndRead = [&](const Settings& settings) {
        if (!settings.saveSettings(directory)) __builtin_trap();
        return readScratchFile(fileName);
    };

    Settings first;
    read(first, directory);
    std::string saved = saveAndRead(first);

    Settings second;
    read(second, directory);
    if (saveAndRead(second) != saved) __builtin_trap();  // a value changed across a save and a load
}

}  // namespace fuzz
