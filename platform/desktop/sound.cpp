// Sounds through the desktop's sound server with libpulse: it speaks to
// PulseAudio and to PipeWire's PulseAudio service alike, the sound servers
// of Linux desktops, and mixes with every other program's sound, where a
// sound device opened directly (ALSA) may be held by the server. The
// simple API suffices, as the player runs on a thread of its own. The
// library, with the codecs and the bus it brings in, is loaded with the
// first sound played, not by every program that may never play one.
#include "desktop/sound.h"

#include <dlfcn.h>
#include <pulse/simple.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace platform::desktop {
namespace {

constexpr size_t kChunkMs = 20;   // how long a stop or a new sound may wait
constexpr uint64_t kBufferMs = 100;

// Whether a sound server listens, judged without asking it: a configured
// server address, or the per-user socket. Never starts a server.
bool serverReachable() {
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info{};
    return stat((std::string(runtime) + "/pulse/native").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The simple API, loaded once and kept; null members when it cannot load.
struct SimpleApi {
    decltype(&pa_simple_new) open = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_flush) flush = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_free) close = nullptr;

    bool loaded() const { return open && write && flush && drain && close; }
};

const SimpleApi& simpleApi() {
    static const SimpleApi api = [] {
        SimpleApi loaded;
        void* library = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return loaded;
        loaded.open = reinterpret_cast<decltype(&pa_simple_new)>(dlsym(library, "pa_simple_new"));
        loaded.write = reinterpret_cast<decltype(&pa_simple_write)>(dlsym(library, "pa_simple_write"));
        loaded.flush = reinterpret_cast<decltype(&pa_simple_flush)>(dlsym(library, "pa_simple_flush"));
        loaded.drain = reinterpret_cast<decltype(&pa_simple_drain)>(dlsym(library, "pa_simple_drain"));
        loaded.close = reinterpret_cast<decltype(&pa_simple_free)>(dlsym(library, "pa_simple_free"));
        return loaded;
    }();
    return api;
}

}  // namespace

SoundPlayer::~SoundPlayer() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_stoppedTo = m_lastId;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool SoundPlayer::play(std::vector<uint8_t> wave, display::Backend::Play how, bool noStop) {
    const std::optional<shell::WaveFormat> format = shell::readWave(wave.data(), wave.size());
    if (!format || !serverReachable()) return false;
    std::unique_lock lock(m_mutex);
    if (noStop && (m_playing || m_next)) return false;
    const uint64_t id = ++m_lastId;
    m_stoppedTo = id - 1;  // a new sound ends the one playing
    m_next = Job{std::move(wave), *format, how == display::Backend::Play::Loop, id};
    if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    m_changed.notify_all();
    if (how != display::Backend::Play::Wait) return true;
    m_changed.wait(lock, [&] { return m_doneTo >= id; });
    return m_doneTo == id && m_lastPlayed;
}

void SoundPlayer::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stoppedTo = m_lastId;
        m_next.reset();
    }
    m_changed.notify_all();
}

bool SoundPlayer::superseded(uint64_t id) {
    std::lock_guard lock(m_mutex);
    return m_stoppedTo >= id || m_quit;
}

void SoundPlayer::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_next || m_quit; });
        if (m_quit) return;
        Job job = std::move(*m_next);
        m_next.reset();
        m_playing = job.id;
        lock.unlock();
        const bool played = playJob(job);
        lock.lock();
        m_playing = 0;
        m_doneTo = job.id;
        m_lastPlayed = played;
        m_changed.notify_all();
    }
}

bool SoundPlayer::playJob(const Job& job) {
    const SimpleApi& pulse = simpleApi();
    if (!pulse.loaded()) return false;
    pa_sample_spec streamFormat{};
    streamFormat.format = job.format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    streamFormat.channels = static_cast<uint8_t>(job.format.channels);
    streamFormat.rate = static_cast<uint32_t>(job.format.sampleRate);
    // A short buffer: a stop or the next sound is heard within it, and a wait ends soon after the sound.
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<uint32_t>(-1);
    const size_t frame = static_cast<size_t>(job.format.channels) * job.format.bitsPerSample / 8;
    buffer.tlength = static_cast<uint32_t>(job.format.sampleRate * kBufferMs / 1000 * frame);
    buffer.prebuf = static_cast<uint32_t>(-1);
    buffer.minreq = static_cast<uint32_t>(-1);
    buffer.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    pa_simple* stream =
        pulse.open(nullptr, "Tessivar", PA_STREAM_PLAYBACK, nullptr, "sound", &streamFormat, nullptr, &buffer, &error);
    if (!stream) return false;
    const uint8_t* samples = job.wave.data() + job.format.dataOffset;
    const size_t chunk = std::max<size_t>(frame, job.format.sampleRate * kChunkMs / 1000 * frame);
    bool ok = job.format.dataSize > 0;
    bool stopped = false;
    do {
        for (size_t at = 0; ok && at < job.format.dataSize; at += chunk) {
            if (superseded(job.id)) {
                stopped = true;
                break;
            }
            ok = pulse.write(stream, samples + at, std::min(chunk, job.format.dataSize - at), &error) == 0;
        }
    } while (ok && !stopped && job.loop);
    if (stopped)
        pulse.flush(stream, &error);
    else if (ok)
        ok = pulse.drain(stream, &error) == 0;
    pulse.close(stream);
    return ok;
}

}  // namespace platform::desktop
