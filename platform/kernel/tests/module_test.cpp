// Modules: load, lookup, reference counts, DllMain order, failures, the
// executable's own exports and the WinMain entry.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "internal/module.h"
#include "scratch_dir.h"

namespace {

// Loads two small test libraries, alpha and beta, through the Win32 module calls and checks
// handles, error codes and the order of events. The libraries call back into recordModuleEvent in
// this program, which appends to one shared log. The fixture empties that log before each of its
// tests, so a test can compare the whole log with an exact list. The last two tests run their
// subject in another process and judge it by its stderr or stdout and its exit code.
std::vector<std::string>& moduleLog() {
    static auto* log = new std::vector<std::string>;  // test libraries may log while statics are torn down
    return *log;
}

const std::string alphaPath = std::string(TEST_MODULE_DIR) + "/testmod_alpha.dll";
const std::string betaPath = std::string(TEST_MODULE_DIR) + "/testmod_beta.dll";

using Log = std::vector<std::string>;

// FARPROC to the export's real type, through the one type GCC lets match any.
template <typename Function>
Function exportAs(FARPROC address) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

class Modules : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        // Events of an earlier test would otherwise break the comparisons, which expect the log to
        // hold this test's events and no others.
        moduleLog().clear();
    }
};

}  // namespace

// Has C linkage and stands outside the unnamed namespace so that the loaded libraries can bind to
// it by name. The log serves tests in this process; the stderr copy is what the exit test can
// match from its child process.
extern "C" void recordModuleEvent(const char* event) {
    moduleLog().push_back(event);
    std::fprintf(stderr, "%s\n", event);
}

// Needs external linkage and an unmangled name, because a test looks it up by the plain string
// through the executable's own handle.
extern "C" int kernelTestExport() { return 42; }

namespace {

TEST_F(Modules, LoadAttachesOnceAndLastReleaseDetachesBeforeUnmapping) {
    HMODULE first = LoadLibrary(alphaPath.c_str());
    ASSERT_NE(first, nullptr);
    HMODULE second = LoadLibrary(alphaPath.c_str());
    // The second load only adds a reference: same handle, and no second attach in the log.
    EXPECT_EQ(second, first);
    EXPECT_EQ(moduleLog(), Log{"alpha attach"});

    using InstanceFunction = HINSTANCE (*)();
    auto alphaInstance = exportAs<InstanceFunction>(GetProcAddress(first, "alphaInstance"));
    ASSERT_NE(alphaInstance, nullptr);
    EXPECT_EQ(alphaInstance(), first);  // DllMain got the same handle LoadLibrary returned
    // Maps a code address back to the module it lies in.
    EXPECT_EQ(platform::module::containing(reinterpret_cast<const void*>(alphaInstance)), first);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(moduleLog(), Log{"alpha attach"});
    EXPECT_TRUE(FreeLibrary(second));
    // The last event comes from the destructor of a static object inside alpha, so its place after
    // the detach shows that DllMain ran while the library was still whole.
    EXPECT_EQ(moduleLog(), (Log{"alpha attach", "alpha detach", "alpha unmapped"}));
    // The handle is stale from here on; a lookup and a further release must both be refused.
    EXPECT_EQ(GetProcAddress(first, "alphaInstance"), nullptr);
    EXPECT_FALSE(FreeLibrary(first));
}

TEST_F(Modules, AReleasedLibrarysWindowClassesGoWithItsCode) {
    HMODULE alpha = LoadLibrary(alphaPath.c_str());
    ASSERT_NE(alpha, nullptr);
    auto registerAlphaClass = exportAs<ATOM (*)()>(GetProcAddress(alpha, "registerAlphaClass"));
    ASSERT_NE(registerAlphaClass, nullptr);
    ASSERT_NE(registerAlphaClass(), 0);
    WNDCLASS found{};
    // The class was registered under the instance handle that alpha's DllMain stored, which is the
    // handle LoadLibrary returned.
    EXPECT_TRUE(GetClassInfo(alpha, "AlphaWindow", &found));
    ASSERT_TRUE(FreeLibrary(alpha));

    // Neither its name nor a window of it may reach the unmapped procedure,
    // and a later load registers it anew.
    EXPECT_FALSE(GetClassInfo(alpha, "AlphaWindow", &found));
    EXPECT_FALSE(GetClassInfo(nullptr, "AlphaWindow", &found));
    EXPECT_EQ(CreateWindowEx(0, "AlphaWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, alpha, nullptr), nullptr);
    HMODULE again = LoadLibrary(alphaPath.c_str());
    ASSERT_NE(again, nullptr);
    // The old function pointer died with the unmapping, and the library may now sit at another
    // address, so the export has to be looked up again.
    registerAlphaClass = exportAs<ATOM (*)()>(GetProcAddress(again, "registerAlphaClass"));
    EXPECT_NE(registerAlphaClass(), 0);
    HWND window = CreateWindowEx(0, "AlphaWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, again, nullptr);
    EXPECT_NE(window, nullptr);
    // Goes before the release, since the window's procedure lives in alpha's code.
    DestroyWindow(window);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(Modules, ProbeLoadAndReleaseOfTwoLibrariesKeepsTheirOrder) {
    HMODULE alpha = LoadLibrary(alphaPath.c_str());
    HMODULE beta = LoadLibrary(betaPath.c_str());
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    EXPECT_NE(alpha, beta);
    EXPECT_TRUE(FreeLibrary(beta));
    EXPECT_TRUE(FreeLibrary(alpha));
    // Beta has no static object that reports its unmapping, so its part of the log ends with the
    // detach.
    EXPECT_EQ(moduleLog(), (Log{"alpha attach", "beta attach", "beta detach", "alpha detach", "alpha unmapped"}));
}

TEST_F(Modules, LookupsAnswerMissingForAbsentExportsAndModules) {
    HMODULE beta = LoadLibrary(betaPath.c_str());
    ASSERT_NE(beta, nullptr);
    auto betaValue = exportAs<int (*)()>(GetProcAddress(beta, "betaValue"));
    ASSERT_NE(betaValue, nullptr);
    EXPECT_EQ(betaValue(), 7);
    EXPECT_EQ(GetProcAddress(beta, "create"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(beta, "LoadLibrary"), nullptr);  // the platform's export, not beta's
    // Asked again, the module's remembered answers are the same.
    SetLastError(0);
    // The last error was set to 0 just before, so the code checked next must come from this call
    // and cannot be left over from the first.
    EXPECT_EQ(GetProcAddress(beta, "create"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(exportAs<int (*)()>(GetProcAddress(beta, "betaValue")), betaValue);
    EXPECT_EQ(GetProcAddress(nullptr, "betaValue"), nullptr);
    // An invented handle has to be recognised as unknown and answered with null.
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x1234), "betaValue"), nullptr);

    // A bare name matches in any letter case and without its .dll ending.
    EXPECT_EQ(GetModuleHandle("TESTMOD_BETA"), beta);
    // A name with a directory must match as a path: this one ends in beta's file name but points
    // into the scratch directory.
    EXPECT_EQ(GetModuleHandle(win("x\\testmod_beta.dll").c_str()), nullptr);
    char name[MAX_PATH];
    const DWORD length = GetModuleFileName(beta, name, sizeof name);
    ASSERT_GT(length, 0u);
    const std::string shown(name, length);
    EXPECT_EQ(shown.substr(shown.rfind('\\')), "\\testmod_beta.dll");
    // This load also takes a second reference, which is why beta is released twice below.
    EXPECT_EQ(LoadLibrary(shown.c_str()), beta);  // the shown form maps back
    EXPECT_TRUE(FreeLibrary(beta));
    // Four bytes hold three characters and the NUL; the return is the buffer size, 4, and not the
    // 3 characters copied.
    EXPECT_EQ(GetModuleFileName(beta, name, 4), 4u);  // still loaded once: truncated to size-1
    EXPECT_EQ(std::string(name), shown.substr(0, 3));
    EXPECT_TRUE(FreeLibrary(beta));
    EXPECT_EQ(GetModuleHandle("testmod_beta.dll"), nullptr);
}

// A lookup by name walks what the dynamic linker has mapped; a library
// loaded and released on another thread meanwhile must not stall either.
TEST_F(Modules, LookupsByNameGoOnWhileAnotherThreadLoadsAndReleases) {
    HMODULE beta = LoadLibrary(betaPath.c_str());
    ASSERT_NE(beta, nullptr);
    std::atomic<bool> done{false};
    std::thread loads([&] {
        // Alpha's count goes from 0 to 1 and back in each round, so every round really maps and
        // unmaps it.
        for (int i = 0; i < 300; ++i) {
            HMODULE alpha = LoadLibrary(alphaPath.c_str());
            FreeLibrary(alpha);
        }
        done = true;
    });
    int found = 0;
    while (!done) found += GetModuleHandle("testmod_beta.dll") == beta;
    // The event log has no lock. Beta attaches before the thread starts and is released after this
    // join, so alpha's events are the only ones logged in between.
    loads.join();
    EXPECT_GT(found, 0);
    EXPECT_TRUE(FreeLibrary(beta));
}

TEST_F(Modules, LoadFailuresSayWhy) {
    EXPECT_EQ(LoadLibrary(win("absent.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    writeRaw("fake.dll", "this is not a library\n");
    // The file exists, and is found despite the other letter case, so the failure must name its
    // format and not a missing module.
    EXPECT_EQ(LoadLibrary(win("FAKE.DLL").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));

    ::setenv("TESTMOD_BETA_REFUSE", "1", 1);
    // Beta reads the variable in its attach call and returns FALSE.
    EXPECT_EQ(LoadLibrary(betaPath.c_str()), nullptr);
    ::unsetenv("TESTMOD_BETA_REFUSE");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    // A refused attach is still followed by a detach call, and the library does not stay loaded.
    EXPECT_EQ(moduleLog(), (Log{"beta attach", "beta detach"}));
    EXPECT_EQ(GetModuleHandle("testmod_beta.dll"), nullptr);
}

TEST_F(Modules, TheExecutableAnswersForItsOwnExportsOnly) {
    HMODULE self = GetModuleHandle(nullptr);
    ASSERT_NE(self, nullptr);
    auto exported = exportAs<int (*)()>(GetProcAddress(self, "kernelTestExport"));
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported(), 42);
    // printf is reachable in this process but belongs to the C library, so the executable's handle
    // must not answer for it.
    EXPECT_EQ(GetProcAddress(self, "printf"), nullptr);
    EXPECT_EQ(platform::module::containing(reinterpret_cast<const void*>(&kernelTestExport)), self);
    char name[MAX_PATH];
    ASSERT_GT(GetModuleFileName(nullptr, name, sizeof name), 0u);
    EXPECT_EQ(std::string(name).substr(std::string(name).rfind('\\')), "\\platform_kernel_tests");
}

TEST(ModulesDeathTest, ExitWithALibraryStillLoadedRunsNoDetach) {
    // The pattern is anchored at both ends, so a detach line on stderr would fail the test. The
    // unmapped line is optional because it comes from a static destructor, which may or may not
    // run at exit.
    EXPECT_EXIT(
        {
            LoadLibrary(alphaPath.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^alpha attach\n(alpha unmapped\n)?$");
}

TEST(WinMainEntry, GetsTheCommandLineWithoutTheProgramName) {
    const std::string program = std::string(TEST_MODULE_DIR) + "/winmain_echo";
    // The shell strips the single quotes, so the program receives two arguments: uninstall, and
    // one holding a blank.
    FILE* run = ::popen(("'" + program + "' uninstall 'two words'").c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string output;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, run)) output += chunk;
    const int status = ::pclose(run);
    EXPECT_TRUE(WIFEXITED(status));
    // 3 is what the program's WinMain returns.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    // The argument with a blank comes back in double quotes; the program's path appears only in
    // the full command line.
    EXPECT_EQ(output, "self=1 previous=0\ncmd=[uninstall \"two words\"]\nfull=[" + program +
                          " uninstall \"two words\"]\n");
}

}  // namespace
