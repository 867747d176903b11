// What every fuzz target shares: a private scratch directory for the files
// a parser reads, and the platform set up to keep everything inside it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

namespace fuzz {

// A directory of this process only, created on first use; the platform's
// drives, registry and shell folders live below it.
const std::string& scratchDirectory();

// Writes the bytes to scratchDirectory()/name and returns its host path.
std::string writeScratchFile(const std::string& name, std::string_view bytes);
inline std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    return writeScratchFile(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

// The whole of scratchDirectory()/name; empty when it cannot be read.
std::string readScratchFile(const std::string& name);

// Pumps the calling thread's messages until none is left.
void pumpMessages();

}  // namespace fuzz
