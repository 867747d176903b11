// Reading desc.txt.
#include "skin_description.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <windows.h>

#include "model/skin_document.h"

namespace {

// Turns the text of a desc.txt into a name, a description and a list of timed preview frames.
// readSkinDescription loads a limited part of the file and passes it to parseSkinDescription,
// which has boundedLines split it and then picks lines by position: 0 is the name, 1 the
// description, 2 the frame count, and from 3 on come pairs of bitmap and time.
std::vector<std::string> boundedLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // Without a further newline find gives npos, and min turns that into the end of the text.
        // Empty lines are kept, since position gives a line its meaning.
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line.substr(0, kSkinDescriptionLineLimit));
        start = end + 1;
    }
    return lines;
}

// A decimal number at the start of the line, as atoi reads it, kept within
// [low, high].
int boundedNumber(const std::string& line, int low, int high) {
    // strtol gives 0 for a line without digits and saturates on overflow, so the clamp brings both
    // into range.
    long value = std::strtol(line.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, low, high));
}

}  // namespace

SkinDescriptionFile parseSkinDescription(std::string_view text, const std::string& skinDirectory) {
    std::vector<std::string> lines = boundedLines(text);
    // A line beyond the end reads as empty, so a short file yields empty fields instead of an
    // error.
    auto line = [&](size_t index) { return index < lines.size() ? lines[index] : std::string(); };
    SkinDescriptionFile description;
    description.name = line(0);
    description.description = line(1);
    // The count cannot promise more frames than the file holds.
    int pairsPresent = lines.size() > 3 ? static_cast<int>((lines.size() - 3) / 2) : 0;
    // With 8 lines there are (8 - 3) / 2 = 2 pairs, so a stated count of 5 becomes 2.
    int count = std::min(boundedNumber(line(2), 0, kMaxSkinPreviewFrames), pairsPresent);
    for (int i = 0; i < count; ++i) {
        SkinPreviewFrame frame;
        if (skin::SkinText path = skin::joinSkinPath(skinDirectory, line(3 + 2 * i), skin::PathJoin::WithSeparator))
            frame.bitmapPath = *path;
        // A zero or negative time would make the preview timer spin.
        frame.milliseconds = boundedNumber(line(4 + 2 * i), kMinSkinPreviewMilliseconds, 24 * 60 * 60 * 1000);
        description.frames.push_back(std::move(frame));
    }
    return description;
}

std::optional<SkinDescriptionFile> readSkinDescription(const std::string& skinDirectory) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(tvFopen((skinDirectory + "\\desc.txt").c_str(), "r"), &std::fclose);
    if (!file) return std::nullopt;
    std::string text(kMaxSkinDescriptionBytes, '\0');
    // Cuts the buffer down to the bytes actually read, so no padding zeros reach the parser.
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    return parseSkinDescription(text, skinDirectory);
}
