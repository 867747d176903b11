// Helpers for skin tests: skin files written to a scratch directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/skin_document.h"
#include "windows.h"

namespace skin::test {

// The default skin as the build lays it out, ending in a separator.
inline std::string defaultSkinDirectory()
{
    const char* program = std::getenv("TESSIVAR_PROGRAM_DIR");
    return std::string(program ? program : ".") + "/skins/default/";
}

inline std::filesystem::path scratchDirectory()
{
    static const std::filesystem::path directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "skin_tests_XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return directory;
}

inline std::string writeScratchFile(const std::string& name, const std::string& content)
{
    const std::filesystem::path path = scratchDirectory() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

// A document of the given revision loaded from XML text; the load result in 'result'.
inline std::unique_ptr<SkinDocument> loadSkinText(const std::string& xml,
                                                  const SkinRevision& revision = hostRevision(),
                                                  const std::string& skinDirectory = "C:\\skins\\blue\\",
                                                  int* result = nullptr)
{
    static int counter = 0;
    auto document = std::make_unique<SkinDocument>(revision);
    document->setSkinDirectory(skinDirectory);
    document->setPath(writeScratchFile("skin" + std::to_string(++counter) + ".xml", xml));
    const int loaded = document->loadSkin();
    if (result)
        *result = loaded;
    return document;
}

// A 32-bit drawing surface of its own, to paint into and read back.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    Canvas(int width, int height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

}  // namespace skin::test
