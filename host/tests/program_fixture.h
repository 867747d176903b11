// A program directory in a temporary folder for running the host program
// end to end: the recording libraries copied in, the test skin, the ini
// files, and a run that closes the main window once it is up.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include "host_program.h"
#include "recorder.h"
#include "route.h"
#include "testapi/clock.h"
#include "testapi/gdi.h"
#include "testapi/shell.h"
#include "testapi/user.h"
#include "win32_services.h"

namespace program_fixture {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

inline std::string windowsPath(const fs::path& native) {
    std::string path = native.string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

struct ProgramDir {
    fs::path root;
    std::string dir;  // Win32 form with its trailing backslash
    Win32Services services;

    explicit ProgramDir(const Lines& components) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("tessivar_host_" + std::to_string(::getpid()) + "_" + (test ? test->name() : "benchmark"));
        fs::remove_all(root);
        fs::create_directories(root / "skins" / "Default");
        fs::copy_file(fs::path(TESSIVAR_SOURCE_DIR_FIXTURES) / "skins" / "Default" / "tessivar.xml",
                      root / "skins" / "Default" / "tessivar.xml");
        for (const std::string& file : components)
            fs::copy_file(fs::path(RECORDING_DIR) / file, root / file);
        dir = windowsPath(root) + "\\";
        testapi::resetUser();
        testapi::resetShell();
        testapi::setWindowScope((root / "announce").string());
        testapi::useVirtualClock();
        recorderClear();
        recorderClearAnswers();
        createGuiCallWindow();
    }
    ~ProgramDir() {
        testapi::useRealClock();
        testapi::resetUser();
        fs::remove_all(root);
    }

    // The components as the build makes them (list.dll, menu.dll, ...),
    // copied in from the build's program directory.
    void addBuiltComponents(const Lines& files) {
        for (const std::string& file : files)
            fs::copy_file(builtProgramDir() / file, root / file, fs::copy_options::overwrite_existing);
    }
    // The default skin as the build draws it, in place of the test skin.
    void useDefaultSkin() {
        fs::copy(builtProgramDir() / "skins" / "default", root / "skins" / "Default",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    static fs::path builtProgramDir() {
        const char* dir = std::getenv("TESSIVAR_PROGRAM_DIR");
        return dir ? fs::path(dir) : fs::path(".");
    }

    // Copies a skin directory of the test fixtures into skins\.
    void addFixtureSkin(const std::string& name) {
        fs::copy(fs::path(TESSIVAR_SOURCE_DIR_FIXTURES) / "skins" / name, root / "skins" / name,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // Runs fn on the thread that runs the program (the test's own), as the
    // program's windows expect of whoever drives them; from the thread that
    // run() calls whenRunning on, say.
    void onGui(const std::function<void()>& fn) {
        SendMessage(m_guiCall, WM_APP, 0, reinterpret_cast<LPARAM>(&fn));
    }

    // While held, run() leaves the virtual clock to the test, which moves it
    // itself (from inside a dialog it answers, say).
    std::unique_lock<std::mutex> holdClock() { return std::unique_lock<std::mutex>(m_clock); }

    std::string componentIni() const { return dir + "users\\global\\Component.ini"; }
    std::string tessivarIni() const { return dir + "users\\default\\tessivar.ini"; }
    void listEngine() {
        fs::create_directories(root / "users" / "global");
        WritePrivateProfileString("Components", "Number", "1", componentIni().c_str());
        WritePrivateProfileString("Components", "Component00 Filename", (dir + "connect.dll").c_str(),
                                  componentIni().c_str());
    }
    void chooseSkin() {
        fs::create_directories(root / "users" / "default");
        WritePrivateProfileString("General", "skin", (dir + "skins\\Default\\").c_str(), tessivarIni().c_str());
        WritePrivateProfileString("General", "First Time", "yes", tessivarIni().c_str());
        WritePrivateProfileString("Connection", "ShowOnStartup", "no", tessivarIni().c_str());
    }
    std::string read(const std::string& file, const char* section, const char* key) {
        char value[512];
        GetPrivateProfileString(section, key, "<none>", value, sizeof value, file.c_str());
        return value;
    }

    // Runs the program; once its main window exists and has started, close
    // is called on another thread (it posts to the window).
    int run(const std::string& commandLine, std::function<void(HWND)> whenRunning = nullptr) {
        std::atomic<bool> done{false};
        std::thread watcher([&] {
            while (!done) {
                HWND main = FindWindow("tessivar", "Tessivar");
                if (main && IsWindowVisible(main)) {
                    if (whenRunning) whenRunning(main);
                    PostMessage(main, WM_CLOSE, 0, 0);
                    return;
                }
                // The splash's and the main window's timers run on the virtual clock.
                {
                    std::lock_guard<std::mutex> clock(m_clock);
                    testapi::advanceClock(50);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        HostStart start;
        start.instance = GetModuleHandle(nullptr);
        start.commandLine = commandLine;
        start.programDir = dir;
        int code = runTessivar(start, services);
        done = true;
        watcher.join();
        return code;
    }

private:
    static LRESULT CALLBACK guiCallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_APP) return DefWindowProc(window, message, wParam, lParam);
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    }
    void createGuiCallWindow() {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &guiCallProc;
        windowClass.lpszClassName = "Program Fixture Call";
        RegisterClass(&windowClass);
        m_guiCall = CreateWindowEx(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr);
    }

    HWND m_guiCall = nullptr;  // a hidden window of the test's thread, which runs the program
    std::mutex m_clock;  // held by the watcher while it moves the clock, or by a test that moves it
};

// The recording stand-ins for the components the main window does not hold,
// and the built components it does.
inline const Lines kRecordingCore = {"connect.dll", "oscar.dll", "talk.dll", "buddy.dll", "peerdeck.dll"};
inline const Lines kWindowComponents = {"list.dll", "menu.dll", "toolbar.dll", "logo.dll", "favorites.dll"};

inline const Lines kStandard = {"connect.dll", "list.dll", "oscar.dll", "talk.dll", "buddy.dll", "peerdeck.dll",
                         "menu.dll", "toolbar.dll", "msn.dll", "logo.dll", "favorites.dll"};

// Saves the screen as snapshots/NAME.png under the test's working directory.
inline void saveScreenSnapshot(const std::string& name) {
    testapi::pumpMessages();  // what is due to be painted is painted
    fs::create_directories("snapshots");
    EXPECT_TRUE(testapi::saveScreenPng("snapshots/" + name + ".png")) << name;
}

inline LRESULT route(HWND window, const char* target, int32_t event, int32_t number, intptr_t payload = 0) {
    RouteHeader header = makeRouteHeader(target, event, number);
    return SendMessage(window, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header), payload);
}

}  // namespace program_fixture
