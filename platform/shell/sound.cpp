// Sound playback: the sound is found and checked to be a wave, and the
// call recorded; with the desktop it plays through the sound server.
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>
#include <strings.h>

#include "internal/call_log.h"
#include "internal/display.h"
#include "internal/path.h"
#include "mmsystem.h"
#include "shell/launch.h"
#include "testapi/shell.h"
#include "winuser.h"

namespace {

// PlaySound takes its sound from a resource, memory, a system name or a file, and accepts data
// only if it begins with a wave header. With a desktop the bytes go to the display backend;
// without one, finding a valid sound already counts as playing it. Each call is logged with its
// outcome, failures too. The order of the checks matters, because the flags decide whether the
// sound pointer is text, data or a resource id.
platform::CallLog<testapi::SoundRecord>& sounds() {
    static auto* log = new platform::CallLog<testapi::SoundRecord>;
    return *log;
}

bool isWave(const unsigned char* header, size_t size) {
    // Bytes 4 to 7 hold the length and are not compared. The size test comes first, so shorter
    // data is never read.
    return size >= 12 && std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

// 64 << 20 is 67,108,864 bytes. Longer waves are cut to this size, not refused.
constexpr std::streamsize kLongestWave = 64 << 20;

// The file's bytes when it is a wave (all of them for the desktop to play, else the header).
std::optional<std::vector<uint8_t>> waveFile(const std::string& name, bool whole) {
    std::ifstream in(platform::path::toHost(name), std::ios::binary);
    std::vector<uint8_t> bytes(12);
    // A file under 12 bytes puts the stream in a failed state and is refused below.
    in.read(reinterpret_cast<char*>(bytes.data()), 12);
    if (!in || !isWave(bytes.data(), bytes.size())) return std::nullopt;
    if (whole) {
        in.seekg(0, std::ios::end);
        const std::streamsize size = std::min<std::streamsize>(in.tellg(), kLongestWave);
        bytes.resize(static_cast<size_t>(size));
        // Back to the start, since the header is part of what gets played.
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        if (!in) return std::nullopt;
    }
    return bytes;
}

bool systemSound(const std::string& name) {
    static const char* names[] = {"SystemDefault", "SystemAsterisk", "SystemExclamation", "SystemHand",
                                  "SystemQuestion", "SystemStart",   "SystemExit",        ".Default"};
    // Case doesn't matter: "systemhand" matches "SystemHand".
    for (const char* known : names)
        if (strcasecmp(known, name.c_str()) == 0) return true;
    return false;
}

// Plays on the desktop what was found; headless, finding it is playing it.
bool output(std::vector<uint8_t> wave, DWORD flags) {
    namespace display = platform::display;
    if (!display::isDesktop()) return true;
    // Looping needs both flags; SND_LOOP without SND_ASYNC plays once and waits.
    const auto how = (flags & SND_LOOP) && (flags & SND_ASYNC) ? display::Backend::Play::Loop
                     : (flags & SND_ASYNC)                      ? display::Backend::Play::Async
                                                                : display::Backend::Play::Wait;
    return display::backend().playWave(std::move(wave), how, (flags & SND_NOSTOP) != 0);
}

bool play(LPCSTR sound, HMODULE module, DWORD flags) {
    platform::display::backend();
    const bool desktop = platform::display::isDesktop();
    if (!sound) {
        if (desktop) platform::display::backend().stopSound();
        return true;  // stops what plays
    }
    // SND_RESOURCE is made of several bits, one of which is SND_MEMORY. The whole mask is
    // therefore compared, and before the memory case, which would otherwise take resource calls.
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        HRSRC found = FindResource(module, sound, "WAVE");
        const auto* data = found ? static_cast<const unsigned char*>(LockResource(LoadResource(module, found))) : nullptr;
        const DWORD size = found ? SizeofResource(module, found) : 0;
        if (!data || !isWave(data, size)) return false;
        return output(std::vector<uint8_t>(data, data + size), flags);
    }
    if (flags & SND_MEMORY) {
        const auto* data = reinterpret_cast<const unsigned char*>(sound);
        if (!isWave(data, 12)) return false;
        // As Win32 does, the wave's own RIFF length tells how much memory it holds.
        const size_t size = 8 + (data[4] | data[5] << 8 | data[6] << 16 | static_cast<size_t>(data[7]) << 24);
        return !desktop || output(std::vector<uint8_t>(data, data + std::min<size_t>(size, kLongestWave)), flags);
    }
    // A small integer in place of a pointer can't be read as text, so it must be turned away
    // before the string is built.
    if (IS_INTRESOURCE(sound)) return false;
    const std::string name = sound;
    if ((flags & SND_ALIAS) && !(flags & SND_FILENAME)) return systemSound(name);
    // With neither flag given, a system name wins over a file of the same name.
    if (!(flags & SND_FILENAME) && systemSound(name)) return true;
    // Without a desktop only the 12 header bytes are read, enough to tell whether the file is a
    // wave.
    std::optional<std::vector<uint8_t>> wave = waveFile(name, desktop);
    return wave && output(std::move(*wave), flags);
}

}  // namespace

BOOL WINAPI PlaySound(LPCSTR sound, HMODULE module, DWORD flags) {
    const bool played = play(sound, module, flags);
    testapi::SoundRecord record;
    // Copied only when the pointer is really text; for memory sounds and integer ids the name
    // stays empty.
    if (sound && !IS_INTRESOURCE(sound) && !(flags & SND_MEMORY)) record.sound = sound;
    record.flags = flags;
    record.played = played;
    sounds().add(record);
    return played ? TRUE : FALSE;
}

BOOL WINAPI sndPlaySound(LPCSTR sound, UINT flags) { return PlaySound(sound, nullptr, flags); }

namespace testapi {

std::vector<SoundRecord> playedSounds() { return sounds().records(); }

}  // namespace testapi

void platform::shell::resetSounds() { sounds().clear(); }
