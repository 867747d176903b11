// Cost of reading and writing oscarlink.ini for a user with many accounts,
// each with a full profile and privacy lists.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "settings.h"

namespace {

// mkdtemp replaces the X characters in place, so the pattern has to be a writable array and not a
// string literal. Both benchmarks cut the added last character off again before remove_all.
std::string makeConfigDirectory() {
    char pattern[] = "/tmp/oscarlink-bench-XXXXXX";
    return std::string(mkdtemp(pattern)) + "\\";
}

// The load grows with the account count, except for the name history, which gets 19 entries
// whether there is 1 account or 20.
void fill(oscar::OscarSettings& settings, int accounts) {
    for (int i = 0; i < accounts; ++i) {
        std::string name = "account " + std::to_string(i);
        settings.accounts.addSavedAccount(name, "password16chars!", name.c_str());
        oscar::AccountProfile* profile = settings.profiles.addProfile(name);
        profile->nickName = profile->firstName = profile->lastName = profile->email = name;
        profile->about = "A few words\r\nabout " + name;
        for (int j = 0; j < 10; ++j) profile->allowList.addStringItem("friend" + std::to_string(j));
        settings.alerts.newBuddyAlert("buddy" + std::to_string(i))->saved = 1;
    }
    for (int i = 0; i < 19; ++i) settings.nameHistory.addStringItem("asked" + std::to_string(i));
}

void saveSettings(benchmark::State& state) {
    std::string directory = makeConfigDirectory();
    oscar::OscarSettings settings;
    fill(settings, static_cast<int>(state.range(0)));
    // Filling happens before the loop, so only the save is timed. DoNotOptimize keeps the result
    // in use.
    for (auto _ : state) benchmark::DoNotOptimize(settings.saveSettings(directory));
    std::filesystem::remove_all(directory.substr(0, directory.size() - 1));
}
BENCHMARK(saveSettings)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

void loadSettings(benchmark::State& state) {
    std::string directory = makeConfigDirectory();
    {
        // This scope destroys the settings used for writing before the timed loop starts.
        oscar::OscarSettings settings;
        fill(settings, static_cast<int>(state.range(0)));
        settings.saveSettings(directory);
    }
    for (auto _ : state) {
        // A fresh object per iteration keeps entries from one load out of the next. Its
        // construction and destruction are therefore part of the measured time.
        oscar::OscarSettings settings;
        settings.loadSettings(directory);
        benchmark::DoNotOptimize(settings.profiles.size());
    }
    std::filesystem::remove_all(directory.substr(0, directory.size() - 1));
}
BENCHMARK(loadSettings)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
