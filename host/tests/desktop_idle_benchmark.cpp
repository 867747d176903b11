// The CPU the real program uses over 10 s while it sits idle on a desktop
// (a private X server): its message loop must sleep, not poll.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop_program.h"
#include "testapi/private_display.h"

namespace {

using Clock = std::chrono::steady_clock;

// User and system time of a process so far, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
}

void idleHostCpuOver10s(benchmark::State& state) {
    testapi::PrivateDisplay display;
    if (!display.start()) {
        state.SkipWithError(display.failure().c_str());
        return;
    }
    Display* x = XOpenDisplay(display.name().c_str());
    const auto root = desktop_program::installProgram("idle_benchmark");
    const pid_t pid = desktop_program::startProgram(root, display.name());
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!desktop_program::mainWindow(x, pid) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up settles
    double cpuMs = 0;
    for (auto _ : state) {
        const long before = cpuTicks(pid);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        cpuMs = static_cast<double>(cpuTicks(pid) - before) * 1000.0 / sysconf(_SC_CLK_TCK);
    }
    state.counters["cpu_ms"] = cpuMs;
    state.counters["cpu_percent"] = cpuMs / 100.0;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(x);
    std::filesystem::remove_all(root);
}
BENCHMARK(idleHostCpuOver10s)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace


