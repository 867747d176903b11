// Sound playback: the sound is found and checked to be a wave, and the
// call recorded; nothing reaches a sound device.
#include <cstring>
#include <fstream>
#include <mutex>
#include <strings.h>

#include "internal/path.h"
#include "mmsystem.h"
#include "shell/launch.h"
#include "testapi/shell.h"
#include "winuser.h"

namespace {

struct Sounds {
    std::mutex mutex;
    std::vector<testapi::SoundRecord> records;
};

Sounds& sounds() {
    static auto* state = new Sounds;
    return *state;
}

bool isWave(const unsigned char* header, size_t size) {
    return size >= 12 && std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

bool waveFile(const std::string& name) {
    std::ifstream in(platform::path::toHost(name), std::ios::binary);
    unsigned char header[12] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    return in && isWave(header, sizeof header);
}

bool systemSound(const std::string& name) {
    static const char* names[] = {"SystemDefault", "SystemAsterisk", "SystemExclamation", "SystemHand",
                                  "SystemQuestion", "SystemStart",   "SystemExit",        ".Default"};
    for (const char* known : names)
        if (strcasecmp(known, name.c_str()) == 0) return true;
    return false;
}

bool play(LPCSTR sound, HMODULE module, DWORD flags) {
    if (!sound) return true;  // stops what plays
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        HRSRC found = FindResource(module, sound, "WAVE");
        const auto* data = found ? static_cast<const unsigned char*>(LockResource(LoadResource(module, found))) : nullptr;
        return data && isWave(data, SizeofResource(module, found));
    }
    if (flags & SND_MEMORY) return isWave(reinterpret_cast<const unsigned char*>(sound), 12);
    if (IS_INTRESOURCE(sound)) return false;
    const std::string name = sound;
    if ((flags & SND_ALIAS) && !(flags & SND_FILENAME)) return systemSound(name);
    if (!(flags & SND_FILENAME) && systemSound(name)) return true;
    return waveFile(name);
}

}  // namespace

BOOL WINAPI PlaySound(LPCSTR sound, HMODULE module, DWORD flags) {
    const bool played = play(sound, module, flags);
    testapi::SoundRecord record;
    if (sound && !IS_INTRESOURCE(sound) && !(flags & SND_MEMORY)) record.sound = sound;
    record.flags = flags;
    record.played = played;
    Sounds& s = sounds();
    std::lock_guard lock(s.mutex);
    s.records.push_back(record);
    return played ? TRUE : FALSE;
}

BOOL WINAPI sndPlaySound(LPCSTR sound, UINT flags) { return PlaySound(sound, nullptr, flags); }

namespace testapi {

std::vector<SoundRecord> playedSounds() {
    Sounds& s = sounds();
    std::lock_guard lock(s.mutex);
    return s.records;
}

}  // namespace testapi

void platform::shell::resetSounds() {
    Sounds& s = sounds();
    std::lock_guard lock(s.mutex);
    s.records.clear();
}
