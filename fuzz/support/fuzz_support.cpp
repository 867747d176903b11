// Scratch files and the platform's environment for the fuzz targets.
#include "fuzz_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include <windows.h>

namespace fuzz {

const std::string& scratchDirectory() {
    // The initializer of a function-local static runs once, on the first call, so the directory
    // and the variables below stay the same for the whole process. The process id keeps parallel
    // runs apart.
    static const std::string directory = [] {
        const char* base = getenv("TMPDIR");
        std::string path = std::string(base && *base ? base : "/tmp") + "/tessivar-fuzz-" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        // Nothing a parser is fed may reach the user's own files.
        setenv("TESSIVAR_DRIVE_ROOT", (path + "/drives").c_str(), 1);
        // The final 1 overwrites a value inherited from the caller's environment, which would
        // otherwise win and lead outside the scratch directory.
        setenv("TESSIVAR_REGISTRY_DIR", (path + "/registry").c_str(), 1);
        setenv("TESSIVAR_SHELL_ROOT", (path + "/shell").c_str(), 1);
        return path;
    }();
    return directory;
}

// Replaces what the previous input left under that name. A name with a subdirectory needs that
// directory to exist already, as fopen() does not create it and a failed open aborts.
std::string writeScratchFile(const std::string& name, std::string_view bytes) {
    std::string path = scratchDirectory() + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) abort();
    // An empty view may hold a null pointer, so fwrite() is skipped and the file is left with no
    // bytes.
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) abort();
    fclose(file);
    return path;
}

void useDefaultSkinBitmaps() {
    static const bool copied = [] {
        std::error_code ignored;
        // If the directory cannot be opened, the error code makes this an empty range and no
        // bitmaps are copied.
        for (const auto& entry : std::filesystem::directory_iterator(DEFAULT_SKIN_DIR, ignored))
            if (entry.path().extension() == ".bmp")
                std::filesystem::copy_file(entry.path(), scratchDirectory() + "/" + entry.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing, ignored);
        return true;
    }();
    (void)copied;
}

std::string readScratchFile(const std::string& name) {
    std::string text;
    if (FILE* file = fopen((scratchDirectory() + "/" + name).c_str(), "rb")) {
        char chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
        fclose(file);
    }
    return text;
}

void pumpMessages() {
    MSG message;
    // PM_REMOVE takes each message off the queue, and PeekMessage() returns at once when none is
    // left, where GetMessage() would wait.
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

HWND hostWindow() {
    // The static also keeps the class from being registered twice, which would fail.
    static HWND host = [] {
        WNDCLASS hostClass{};
        hostClass.lpfnWndProc = DefWindowProc;
        hostClass.lpszClassName = "fuzz host window";
        RegisterClass(&hostClass);
        return CreateWindowEx(0, "fuzz host window", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                              nullptr, nullptr);
    }();
    return host;
}

}  // namespace fuzz
