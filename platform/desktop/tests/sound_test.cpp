// Sounds through a sound server: a private one (PulseAudio with a null
// sink) where it can start, else the tests say why and are skipped.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "desktop_fixture.h"
#include "wave_files.h"

// Plays generated wave files with PlaySound against a PulseAudio server started afresh for each
// test. SetUp points the environment at a directory named after the process id, spawns the server
// there and waits for its socket, so a test body runs only once clients can connect. The tests
// then look at PlaySound's result for synchronous, asynchronous and refused sounds. TearDown stops
// the server before its directory is removed.
extern char** environ;

namespace desktop_test {
namespace {

namespace fs = std::filesystem;

class Sound : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        m_dir = fs::temp_directory_path() / ("tessivar_sound_" + std::to_string(getpid()));
        fs::create_directories(m_dir / "runtime");
        setenv("XDG_RUNTIME_DIR", (m_dir / "runtime").c_str(), 1);
        setenv("HOME", m_dir.c_str(), 1);
        // A set PULSE_SERVER would take precedence over the socket in the runtime directory and
        // lead to another server.
        unsetenv("PULSE_SERVER");
        std::vector<std::string> args = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                         "--use-pid-file=no", "-L", "module-null-sink",
                                         "-L", "module-native-protocol-unix auth-anonymous=1", "--log-target=stderr"};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which must therefore stay unchanged until
        // the spawn; the list has to end with a null pointer.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&m_server, "pulseaudio", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) GTEST_SKIP() << "No sound server for the sound tests: pulseaudio cannot start";
        const fs::path socket = m_dir / "runtime" / "pulse" / "native";
        // Spawning returns before the server listens, so its socket is awaited for up to 500 times
        // 10 ms, about five seconds.
        for (int i = 0; i < 500 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!fs::exists(socket)) GTEST_SKIP() << "No sound server for the sound tests: pulseaudio did not listen";
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, and kill with the initial -1 would signal
        // every process the user may signal.
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            // Waits for the exit, so the server no longer uses the directory when it is removed.
            waitpid(m_server, nullptr, 0);
        }
        fs::remove_all(m_dir);
        DesktopTest::TearDown();
    }
    std::string file(const std::string& name, const std::vector<uint8_t>& wave) {
        return writeWave((m_dir / name).string(), wave);
    }

    fs::path m_dir;
    pid_t m_server = -1;
};

TEST_F(Sound, PcmWavesPlayThroughTheServer) {
    struct Case {
        int channels, rate, bits;
    };
    for (const Case& c : {Case{1, 8000, 8}, Case{2, 22050, 8}, Case{1, 11025, 16}, Case{2, 44100, 16}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.rate) + " Hz, " +
                     std::to_string(c.bits) + " bits");
        const std::string path = file("tone.wav", toneWave(c.channels, c.rate, c.bits, 0.05));
        EXPECT_TRUE(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    }
    // What the server cannot take is refused: 24 bits, a compressed format.
    EXPECT_FALSE(PlaySound(file("deep.wav", toneWave(1, 8000, 24, 0.05)).c_str(), nullptr, SND_FILENAME | SND_SYNC));
    // Format tag 2 changes the header alone; the samples are still plain 16-bit ones.
    EXPECT_FALSE(PlaySound(file("adpcm.wav", toneWave(1, 8000, 16, 0.05, 2)).c_str(), nullptr, SND_FILENAME));
}

TEST_F(Sound, AsynchronousPlayReturnsWhileTheSoundStillPlays) {
    // Three seconds leave time for the second call to come while the first sound is playing.
    const std::string longTone = file("long.wav", toneWave(1, 8000, 16, 3.0));
    ASSERT_TRUE(PlaySound(longTone.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // Still playing: a sound that must not interrupt it is refused.
    EXPECT_FALSE(PlaySound(longTone.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    // A null sound name stops what is playing.
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    // Stopped, the next one plays at once and to its end.
    EXPECT_TRUE(PlaySound(file("short.wav", toneWave(1, 8000, 16, 0.05)).c_str(), nullptr, SND_FILENAME | SND_SYNC));
}

TEST_F(Sound, WithoutAServerPlayingFailsQuietly) {
    const std::string path = file("tone.wav", toneWave(1, 8000, 16, 0.05));
    // The server still runs, but its socket lies under runtime, one level below the directory
    // clients now search.
    setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);  // no server's socket there
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    // The capture works on the file descriptor, so output from the client library would count too.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace desktop_test
