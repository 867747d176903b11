// The real program from its start until an AIM account with a large
// server-side list has signed on by itself and the buddy list shows every
// buddy, against the fake server; and the process's resident memory then.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "buddy_program.h"
#include "fake_server.h"
#include "list_test_hooks.h"
#include "route_talk.h"
#include "settings.h"
#include "talk_view.h"
// X last: its macros would clash with other names.
#include "desktop_program.h"

namespace {

using oscar::testing::FakeOscarServer;
namespace fs = std::filesystem;

// The resident set of a process (this one by default, where the program
// runs), in megabytes.
double residentMegabytes(const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// oscarlink.ini in the settings folder (Win32 form): the account "me" signs
// on by itself at start against the fake server.
void saveAutoSignOn(const FakeOscarServer& server, const std::string& configDirectory) {
    oscar::OscarSettings settings;
    settings.setDefaultSettings();
    settings.prefs.setPrefText(oscar::SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(oscar::PORT, std::to_string(server.authPort()));
    settings.prefs.setPrefInt(oscar::AUTO_CONNECT_AIM, 1);
    settings.prefs.setPrefText(oscar::AUTO_CONNECT_AIM_SN, std::string("me"));
    settings.accounts.addSavedAccount("me", "secret", "me");
    settings.saveSettings(configDirectory);
}

// The account "me" with that many server-side buddies; false, with the
// benchmark skipped, when the fake server did not start.
bool serveRoster(FakeOscarServer& server, int buddies, benchmark::State& state) {
    if (server.ready() && server.configure("roster-many me Buddies " + std::to_string(buddies))) return true;
    state.SkipWithError("the fake server did not start");
    return false;
}

// The rows that are the roster's buddies (buddy1, buddy2, ... under their
// group and buddy rows).
int buddyRows(const std::vector<std::string>& rows) {
    int found = 0;
    for (const std::string& row : rows) {
        const size_t text = row.find_first_not_of(' ');
        if (text != std::string::npos && row.compare(text, 5, "buddy") == 0) ++found;
    }
    return found;
}

// Goal at 5,000: 0.3 s and 32 MB. resident_MB is the whole process's;
// program_MB leaves out what the harness held before the program started
// (the benchmark and test libraries, and every shared library already
// mapped, the program's own included).
void StartToSignedOnWithListShown(benchmark::State& state) {
    const int buddies = static_cast<int>(state.range(0));
    FakeOscarServer server({"--account", "me:secret"});
    if (!serveRoster(server, buddies, state)) return;
    const double harness = residentMegabytes();
    double resident = 0;
    bool shown = true;
    size_t runs = 0;
    for (auto _ : state) {
        buddy_test::BuddyProgram program{{"oscarlink.dll"}};
        saveAutoSignOn(server, program.userDir());

        // The program serves its own messages meanwhile, as it does for a
        // user, while the clock moves on for its timers.
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double> elapsed{};
        program.program.run("", [&](HWND main) {
            const buddy_test::Session session(main, program.program.dir);
            const oscar::testing::TalkView talk(program.program.dir);
            const auto rowCount = reinterpret_cast<ListTestRowCountFn>(reinterpret_cast<void*>(
                GetProcAddress(GetModuleHandle((program.program.dir + "list.dll").c_str()), "listTestRowCount")));
            const auto deadline = start + std::chrono::seconds(30);
            // The medium tells the server its buddies once it has read the
            // roster; from then on the list's row count (read on its thread
            // each millisecond, and cheap) says when every buddy may be in.
            // The rows themselves, whose reading is not free, are read then.
            const std::string told = "BUDDYLIST me total=" + std::to_string(buddies);
            for (int step = 0;; ++step) {
                if (std::chrono::steady_clock::now() > deadline) {
                    shown = false;
                    return;
                }
                testapi::advanceClock(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (step % 5 != 0 || server.count(told) < runs + 1) continue;
                int32_t rows = 0;
                testapi::runOnWindowThread(main, [&] { rows = rowCount(session.listWindow()); });
                if (rows < buddies) continue;
                const auto filled = std::chrono::steady_clock::now();
                bool listed = false;
                testapi::runOnWindowThread(main, [&] { listed = buddyRows(session.rows()) == buddies; });
                if (listed && talk.consoleSays(MEDIUM_AIM, 0, "successfully connected")) {
                    elapsed = filled - start;
                    break;
                }
            }
            if (resident == 0) resident = residentMegabytes();  // the first run's: later ones add libraries
        });
        state.SetIterationTime(elapsed.count());
        ++runs;
    }
    if (!shown) state.SkipWithError("the list did not show every buddy");
    state.counters["resident_MB"] = resident;
    state.counters["program_MB"] = resident - harness;
}
BENCHMARK(StartToSignedOnWithListShown)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same sign-on in the program's own process, as a user starts it
// (headless, every component of the program directory), which holds no
// benchmark or test code: its resident memory once the buddy list has saved
// every buddy, which it does after adding their rows. The highest of the
// readings over the next half second counts, so a paint that follows is in.
// Its time runs until the file holds every buddy, which the buddy list
// writes at most twice a second: not the sign-on's figure.
void ProgramProcessResidentWithListShown(benchmark::State& state) {
    const int buddies = static_cast<int>(state.range(0));
    FakeOscarServer server({"--account", "me:secret"});
    if (!serveRoster(server, buddies, state)) return;
    const fs::path root = desktop_program::installProgram("oscar_resident");
    std::string dir = root.string();
    std::replace(dir.begin(), dir.end(), '/', '\\');
    std::ofstream(root / "users" / "global" / "Component.ini")
        << "[Components]\r\nNumber=2\r\nComponent00 Filename=" << dir << "\\connect.dll\r\nComponent01 Filename="
        << dir << "\\oscarlink.dll\r\n";
    saveAutoSignOn(server, dir + "\\users\\default\\");

    const std::string lastBuddy = "buddy" + std::to_string(buddies) + "\r\n";
    auto listSaved = [&] {
        std::ifstream in(root / "users" / "default" / "BuddyList.dat", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return text.find(lastBuddy) != std::string::npos;
    };
    double resident = 0;
    bool shown = false;
    for (auto _ : state) {
        const pid_t program = desktop_program::startProgram(root, "");
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::seconds(30);
        while (!(shown = listSaved()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (int reading = 0; shown && reading < 10; ++reading) {
            resident = std::max(resident, residentMegabytes(std::to_string(program)));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(program, SIGTERM);  // ends it as a session end does, saving its settings
        waitpid(program, nullptr, 0);
        fs::remove(root / "users" / "default" / "BuddyList.dat");
        if (!shown) break;
    }
    fs::remove_all(root);
    if (!shown) state.SkipWithError("the program did not save every buddy");
    state.counters["resident_MB"] = resident;
}
BENCHMARK(ProgramProcessResidentWithListShown)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
