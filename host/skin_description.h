// A skin's desc.txt: the name the skin chooser lists, its description and
// the preview frames with their display times. The file comes with the
// skin, so every count, time and file name in it is bounded here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SkinPreviewFrame {
    std::string bitmapPath;  // full path; empty when the name leads out of the skin directory
    int milliseconds = 0;
};

struct SkinDescriptionFile {
    std::string name;
    std::string description;
    std::vector<SkinPreviewFrame> frames;
};

// Each line keeps at most this many characters; the rest of a longer line is dropped.
inline constexpr std::size_t kSkinDescriptionLineLimit = 254;
// A preview shows at most this many frames, each for at least this long.
inline constexpr int kMaxSkinPreviewFrames = 64;
inline constexpr int kMinSkinPreviewMilliseconds = 20;
// More than this is not read from a desc.txt.
inline constexpr std::size_t kMaxSkinDescriptionBytes = 64 * 1024;

// Parses the text of a desc.txt found in skinDirectory (no trailing backslash).
SkinDescriptionFile parseSkinDescription(std::string_view text, const std::string& skinDirectory);
// Reads skinDirectory\desc.txt; nothing when it cannot be opened.
std::optional<SkinDescriptionFile> readSkinDescription(const std::string& skinDirectory);
