// BuddyList.dat: the tree of groups, buddies and server entries between
// runs, one item a line in depth-first order after the header
// "TESSIVAR_BUDDYLIST" / "1 1". Numbers are read as "%d\n" reads them (the
// line end matches any run of white space); texts are lines of at most 254
// characters.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/buddy_tree.h"

namespace buddy {

struct FileEntry {
    int32_t medium = 0;
    std::string key;
    std::string displayName;
};
struct FileBuddy {
    std::string name;
    std::vector<FileEntry> entries;
};
struct FileGroup {
    std::string name;
    std::vector<FileBuddy> buddies;
};

enum class FileState {
    Read,     // the whole file was sound
    Empty,    // the header's numbers say there is no list (1 0)
    Damaged,  // read as far as it was sound
};

struct BuddyListText {
    FileState state = FileState::Damaged;
    std::vector<FileGroup> groups;
};

// The header word and numbers are checked; a count that cannot be read, a
// negative one, or an end of text before a count is done stops the reading
// with what was read so far.
BuddyListText parseBuddyListText(std::string_view text);
std::string formatBuddyListText(const BuddyListView& view);

// The file of one user directory. Writes go to a temporary that replaces
// the file only once it is complete. A damaged or unreadable file is moved
// aside (BuddyList.dat.bad, .bad2, ...) before the first write replaces it;
// when that fails nothing is written, so the file is never lost.
class BuddyListFile {
public:
    enum class Loaded { Missing, Read, Empty, Damaged };

    void setPath(std::string path) { m_path = std::move(path); }
    const std::string& path() const { return m_path; }

    // Reads the file into the view (rows made, nothing saved).
    Loaded load(BuddyListView& view);
    // False when nothing could be written.
    bool save(const BuddyListView& view);
    // Where a damaged file went, empty when none did.
    const std::string& keptAside() const { return m_keptAside; }

private:
    bool keepDamagedFileAside();

    std::string m_path;
    bool m_damaged = false;
    bool m_saveRefused = false;
    std::string m_keptAside;
};

}  // namespace buddy
