// Playing waves through the desktop's sound server, on a thread of its own
// so that asynchronous plays never wait for the server.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "internal/display.h"
#include "shell/wave.h"

namespace platform::desktop {

class SoundPlayer {
public:
    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // False for a wave the server cannot take, or with no server to play on.
    bool play(std::vector<uint8_t> wave, display::Backend::Play how, bool noStop);
    void stop();

private:
    struct Job {
        std::vector<uint8_t> wave;
        shell::WaveFormat format;
        bool loop = false;
        uint64_t id = 0;
    };
    void run();
    bool playJob(const Job& job);
    bool superseded(uint64_t id);

    std::mutex m_mutex;  // guards what follows; never held while the server is asked anything
    std::condition_variable m_changed;
    std::optional<Job> m_next;
    uint64_t m_lastId = 0;     // the last job given
    uint64_t m_stoppedTo = 0;  // jobs up to this one are to stop
    uint64_t m_playing = 0;    // the job playing now, 0 for none
    uint64_t m_doneTo = 0;     // jobs up to this one have ended
    bool m_lastPlayed = false; // how job m_doneTo ended
    bool m_quit = false;
    std::thread m_thread;
};

}  // namespace platform::desktop
