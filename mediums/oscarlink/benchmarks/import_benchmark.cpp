// Importing buddy list files of 5,000 buddies from disk: an AIM text file in
// 50 groups (a tenth of the buddies with alert blocks) and an ICQ database
// of 5,000 contacts, each into a fresh medium with an AIM and an ICQ account
// that have not signed on yet. Each buddy becomes known, joins its
// sessions' lists and is routed to the buddy list with its row menu.
// Goal: at most 100 ms each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "buddy_import.h"
#include "core.h"
#include "icq_database_builder.h"

using namespace oscar;

namespace {

namespace fs = std::filesystem;

constexpr int kBuddies = 5000;

class EntryCounter : public medium::RouteSink {
public:
    LRESULT deliver(RouteHeader& header, void*) override {
        if (std::string(header.target) == "buddy" && header.event == BUDDY_NEW_ENTRY) ++entries;
        return 0;
    }
    int entries = 0;
};

// The files, written once and removed at exit.
struct Files {
    fs::path directory;
    ~Files() { fs::remove_all(directory); }
};

fs::path fileDirectory() {
    static const Files files{[] {
        fs::path made = fs::temp_directory_path() / ("oscar_import_benchmark_" + std::to_string(getpid()));
        fs::create_directories(made);
        std::ofstream blt(made / "buddies.blt", std::ios::binary);
        blt << "Config {\r\n version 1\r\n}\r\nBuddy {\r\n list {\r\n";
        for (int group = 0; group < 50; ++group) {
            blt << "  \"Group " << group << "\" {\r\n";
            for (int i = 0; i < kBuddies / 50; ++i) {
                int number = group * (kBuddies / 50) + i;
                if (number % 10 == 0)
                    blt << "   buddy" << number << " {\r\n    Alert {\r\n     when_online\r\n     when_away\r\n"
                        << "    }\r\n   }\r\n";
                else
                    blt << "   buddy" << number << "\r\n";
            }
            blt << "  }\r\n";
        }
        blt << " }\r\n}\r\n";
        testing::IcqDatabaseBuilder icq;
        for (int i = 0; i < kBuddies; ++i) icq.contact(100000 + i, i % 3 ? "Nick " + std::to_string(i) : "");
        icq.write(made.string(), "contacts");
        return made;
    }()};
    return files.directory;
}

void import(benchmark::State& state, const char* file) {
    const std::string path = (fileDirectory() / file).string();
    for (auto _ : state) {
        state.PauseTiming();
        OscarSettings settings;
        EntryCounter sink;
        auto core = std::make_unique<OscarCore>(settings, &sink);
        {
            OscarCore::Guard guard(*core);
            core->createSession(guard, "me", "secret", "Tessivar User");
            core->createSession(guard, "1000", "secret", "Tessivar User");
        }
        state.ResumeTiming();
        ImportResult result = importBuddyList(*core, path, std::nullopt, true);
        state.PauseTiming();
        if (result != IMPORT_DONE || sink.entries != kBuddies) state.SkipWithError("the import fell short");
        core.reset();
        state.ResumeTiming();
    }
}

void ImportAimBuddyList(benchmark::State& state) { import(state, "buddies.blt"); }
BENCHMARK(ImportAimBuddyList)->Unit(benchmark::kMillisecond)->Iterations(10);

void ImportIcqDatabase(benchmark::State& state) { import(state, "contacts.idx"); }
BENCHMARK(ImportIcqDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
