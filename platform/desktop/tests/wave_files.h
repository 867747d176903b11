// Small wave files written by the tests: a tone of a given format, and
// damaged variants of it.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace desktop_test {

// Builds wave files in memory byte by byte and writes them to disk. toneWave makes the samples
// first, because the header holds their size, and then puts the 44-byte header before them;
// writeWave stores the bytes and hands back the path for direct use in a call. Numbers are split
// by shifts into little-endian bytes, whatever the host's byte order.
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A 440 Hz tone; formatTag 1 is PCM.
inline std::vector<uint8_t> toneWave(int channels, int rate, int bits, double seconds, uint16_t formatTag = 1) {
    std::vector<uint8_t> samples;
    const int frames = static_cast<int>(rate * seconds);
    for (int i = 0; i < frames; ++i) {
        const double v = std::sin(2 * 3.14159265358979 * 440 * i / rate) * 0.5;
        for (int c = 0; c < channels; ++c) {
            // 8-bit samples are unsigned with silence at 128: v stays within 0.5 either way, so
            // the bytes run from 64 to 191. 16-bit samples are signed.
            if (bits == 8) samples.push_back(static_cast<uint8_t>(128 + v * 127));
            else put16(samples, static_cast<uint16_t>(static_cast<int16_t>(v * 32767)));
        }
    }
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F'};
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
    // chunk's head, then the samples.
    put32(wave, static_cast<uint32_t>(36 + samples.size()));
    for (char c : std::string("WAVEfmt ")) wave.push_back(static_cast<uint8_t>(c));
    put32(wave, 16);
    put16(wave, formatTag);
    put16(wave, static_cast<uint16_t>(channels));
    put32(wave, static_cast<uint32_t>(rate));
    put32(wave, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(wave, static_cast<uint16_t>(channels * bits / 8));
    put16(wave, static_cast<uint16_t>(bits));
    for (char c : std::string("data")) wave.push_back(static_cast<uint8_t>(c));
    put32(wave, static_cast<uint32_t>(samples.size()));
    wave.insert(wave.end(), samples.begin(), samples.end());
    return wave;
}

inline std::string writeWave(const std::string& path, const std::vector<uint8_t>& wave) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()),
                                                 static_cast<std::streamsize>(wave.size()));
    return path;
}

}  // namespace desktop_test
