// A skin's desc.txt, read from a file as the skin chooser reads it: the
// lines within their limit, the frames within their count and times, and
// every frame file inside the skin's directory.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>

#include <windows.h>

#include "fuzz_support.h"
#include "skin_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string skin = [] {
        std::string host = fuzz::scratchDirectory() + "/skin";
        CreateDirectory(host.c_str(), nullptr);
        return host;
    }();
    fuzz::writeScratchFile("skin/desc.txt", data, size);
    std::optional<SkinDescriptionFile> read = readSkinDescription(skin);
    if (!read) __builtin_trap();
    if (read->name.size() > kSkinDescriptionLineLimit || read->description.size() > kSkinDescriptionLineLimit)
        __builtin_trap();
    if (read->frames.size() > static_cast<size_t>(kMaxSkinPreviewFrames)) __builtin_trap();
    for (const SkinPreviewFrame& frame : read->frames) {
        if (frame.milliseconds < kMinSkinPreviewMilliseconds) __builtin_trap();
        if (frame.bitmapPath.empty()) continue;
        if (frame.bitmapPath.compare(0, skin.size() + 1, skin + "\\") != 0) __builtin_trap();
        // No step up, drive or root within the name the skin gave.
        std::string name = frame.bitmapPath.substr(skin.size() + 1);
        if (name.find(':') != std::string::npos || (!name.empty() && (name[0] == '\\' || name[0] == '/')))
            __builtin_trap();
        for (size_t start = 0; start <= name.size();) {
            size_t end = std::min(name.find_first_of("\\/", start), name.size());
            if (name.compare(start, end - start, "..") == 0) __builtin_trap();
            start = end + 1;
        }
    }
    return 0;
}
