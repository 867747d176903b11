// One parsed skin file and the lookups every skinned window makes in it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/skin_model.h"
#include "reader/skin_revision.h"

namespace skin {

// Paths hold at most this many characters (a 260-character buffer with its
// terminator); longer ones are refused, never cut.
inline constexpr std::size_t kMaxSkinPath = MAX_PATH - 1;

class SkinDocument {
public:
    explicit SkinDocument(const SkinRevision& revision = hostRevision());
    SkinDocument(const SkinDocument&) = delete;
    SkinDocument& operator=(const SkinDocument&) = delete;

    // Returns the path's length + 1. A path over kMaxSkinPath makes loadSkin fail.
    std::size_t setPath(std::string_view path);
    // The directory (ending in a backslash) that file attributes are relative to.
    void setSkinDirectory(std::string_view directory);
    void storeSkinDir(std::string_view directory) { setSkinDirectory(directory); }  // the buddy list's name
    // 0 on success, 1 when the file could not be parsed at all.
    int loadSkin();

    const std::string& path() const { return m_path; }
    const std::string& skinDirectory() const { return m_skinDirectory; }
    const SkinRevision& revision() const { return m_revision; }
    bool parsed() const { return m_parsed; }

    ComponentSkin* findComponent(std::string_view name) const;
    SkinControl* findControl(std::string_view name) const;
    SkinBitmap* findBitmap(std::string_view name) const;

    SkinDescription description;
    std::vector<std::unique_ptr<SkinBitmap>> bitmaps;
    std::vector<std::unique_ptr<ComponentSkin>> components;
    std::vector<std::unique_ptr<SkinControl>> controls;

private:
    const SkinRevision& m_revision;
    std::string m_path;
    std::string m_skinDirectory;
    bool m_parsed = false;
};

// Joins a skin directory and a file attribute the way the revision says;
// null when the result would not fit in a skin path or the name leads out of
// the skin directory (rooted, with a drive, or through "..").
SkinText joinSkinPath(std::string_view directory, std::string_view file, PathJoin join);

// Reads a whole skin file (a Win32 path); false when it cannot be opened or
// is larger than any skin has reason to be.
inline constexpr std::size_t kMaxSkinFileBytes = 16 * 1024 * 1024;
bool readSkinFile(const std::string& path, std::string& text);

}  // namespace skin
