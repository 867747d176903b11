// Reading RIFF wave data: the PCM format and where its samples lie. Waves
// come from skins and users' files, so every length is checked against the
// bytes there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::shell {

struct WaveFormat {
    int channels = 0;        // 1 or 2
    int sampleRate = 0;      // samples a second, 8000 to 192000
    int bitsPerSample = 0;   // 8 (unsigned) or 16 (signed, little-endian)
    size_t dataOffset = 0;   // the samples, within the wave's bytes
    size_t dataSize = 0;     // whole frames only
};

// The format of a PCM wave of 8 or 16 bits, mono or stereo; nullopt for
// anything else or a damaged file.
std::optional<WaveFormat> readWave(const uint8_t* bytes, size_t size);

}  // namespace platform::shell
