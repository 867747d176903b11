// Wave files from skins (buddy sounds) and users: the PCM format read from
// them, whose samples must lie within the bytes, in whole frames.
#include <stddef.h>
#include <stdint.h>

#include "shell/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<platform::shell::WaveFormat> format = platform::shell::readWave(data, size);
    if (!format) return 0;
    const size_t frame = static_cast<size_t>(format->channels) * static_cast<size_t>(format->bitsPerSample / 8);
    if (frame == 0 || format->dataOffset > size || format->dataSize > size - format->dataOffset ||
        format->dataSize % frame != 0)
        __builtin_trap();
    unsigned sum = 0;
    for (size_t i = 0; i < format->dataSize; ++i) sum += data[format->dataOffset + i];
    return static_cast<int>(sum & 0);
}
