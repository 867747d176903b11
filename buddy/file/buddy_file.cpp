// Reading and writing BuddyList.dat.
#include "file/buddy_file.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>

#include "model/entry_text.h"
#include "winbase.h"

namespace buddy {
namespace {

constexpr std::string_view kHeaderWord = "TESSIVAR_BUDDYLIST";
// A line is read into 255 bytes: at most 254 characters with its line end.
constexpr std::size_t kLineCharacters = 254;
// Far beyond any buddy list; more is read as a damaged file's sound part.
constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

// The reads of the file as the stdio patterns of its format make them.
class TextReader {
public:
    explicit TextReader(std::string_view text) : m_text(text) {}

    // "%s": a word after any white space.
    bool word(std::string& out)
    {
        skipSpace();
        const std::size_t start = m_position;
        while (m_position < m_text.size() && !isSpace(m_text[m_position]))
            ++m_position;
        out.assign(m_text.substr(start, m_position - start));
        return m_position > start;
    }

    // "%d" and, after it, the white space a blank or a line end in the
    // pattern matches (any run of it, so the next line's leading blanks and
    // empty lines go too).
    bool number(int32_t& out)
    {
        skipSpace();
        std::size_t at = m_position;
        bool negative = false;
        if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-'))
            negative = m_text[at++] == '-';
        long long value = 0;
        const std::size_t digits = at;
        for (; at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '9'; ++at) {
            if (value <= INT_MAX)
                value = value * 10 + (m_text[at] - '0');
        }
        if (at == digits)
            return false;
        m_position = at;
        value = negative ? -value : value;
        out = static_cast<int32_t>(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
        skipSpace();
        return true;
    }

    // A line of at most 254 characters, its line end removed; a longer line
    // gives its rest to the next read. False at the end of the text.
    bool line(std::string& out)
    {
        if (m_position >= m_text.size())
            return false;
        const std::size_t start = m_position;
        while (m_position < m_text.size() && m_position - start < kLineCharacters) {
            if (m_text[m_position++] == '\n')
                break;
        }
        std::string_view taken = m_text.substr(start, m_position - start);
        if (!taken.empty() && taken.back() == '\n')
            taken.remove_suffix(1);
        out.assign(taken.substr(0, std::min(taken.find('\0'), taken.size())));
        return true;
    }

private:
    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    void skipSpace()
    {
        while (m_position < m_text.size() && isSpace(m_text[m_position]))
            ++m_position;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
};

// Reads count with the reader; false (the reading stops) for none or a negative one.
bool readCount(TextReader& reader, int32_t& count)
{
    return reader.number(count) && count >= 0;
}

bool readEntries(TextReader& reader, int32_t count, std::vector<FileEntry>& entries)
{
    for (int32_t i = 0; i < count; ++i) {
        FileEntry entry;
        if (!reader.number(entry.medium) || !reader.line(entry.key) || !reader.line(entry.displayName))
            return false;
        entries.push_back(std::move(entry));
    }
    return true;
}

bool readBuddies(TextReader& reader, int32_t count, std::vector<FileBuddy>& buddies)
{
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (!reader.line(name))
            return false;
        FileBuddy& buddy = buddies.emplace_back();
        buddy.name = std::move(name);
        int32_t entries = 0;
        if (!readCount(reader, entries) || !readEntries(reader, entries, buddy.entries))
            return false;
    }
    return true;
}

std::unique_ptr<FILE, int (*)(FILE*)> openText(const std::string& path, const char* mode)
{
    return {tvFopen(path.c_str(), mode), &std::fclose};
}

}  // namespace

BuddyListText parseBuddyListText(std::string_view text)
{
    BuddyListText result;
    TextReader reader(text);
    std::string word;
    int32_t major = 0, minor = 0;
    if (!reader.word(word) || word != kHeaderWord || !reader.number(major) || !reader.number(minor))
        return result;
    if (major == 1 && minor == 0) {
        result.state = FileState::Empty;
        return result;
    }
    int32_t groups = 0;
    if (major != 1 || minor != 1 || !readCount(reader, groups))
        return result;
    for (int32_t i = 0; i < groups; ++i) {
        std::string name;
        if (!reader.line(name))
            return result;
        FileGroup& group = result.groups.emplace_back();
        group.name = std::move(name);
        int32_t buddies = 0;
        if (!readCount(reader, buddies) || !readBuddies(reader, buddies, group.buddies))
            return result;
    }
    result.state = FileState::Read;
    return result;
}

std::string formatBuddyListText(const BuddyListView& view)
{
    std::string text = std::string(kHeaderWord) + "\n1 1\n" + std::to_string(view.groups().size()) + "\n";
    for (const auto& group : view.groups()) {
        text += group->name + "\n" + std::to_string(group->buddies.size()) + "\n";
        for (const auto& buddy : group->buddies) {
            text += buddy->name + "\n" + std::to_string(buddy->entries.size()) + "\n";
            for (const auto& entry : buddy->entries)
                text += std::to_string(entry->medium) + "\n" + entry->buddyKey + "\n" + entry->displayName + "\n";
        }
    }
    return text;
}

BuddyListFile::Loaded BuddyListFile::load(BuddyListView& view)
{
    if (GetFileAttributes(m_path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        for (const char* name : {"Friends", "Family", "Work", "Other"})
            view.findOrAddGroup(name, Save::Yes);
        return Loaded::Missing;
    }
    std::string text;
    bool complete = false;
    if (auto file = openText(m_path, "r")) {
        char block[8192];
        while (std::size_t got = std::fread(block, 1, sizeof block, file.get())) {
            text.append(block, std::min(got, kMaxFileBytes - text.size()));
            if (text.size() == kMaxFileBytes)
                break;
        }
        complete = !std::ferror(file.get()) && text.size() < kMaxFileBytes;
    }
    BuddyListText parsed = parseBuddyListText(text);
    for (const FileGroup& fileGroup : parsed.groups) {
        BuddyGroup& group = view.findOrAddGroup(fileGroup.name, Save::No);
        for (const FileBuddy& fileBuddy : fileGroup.buddies) {
            Buddy& buddy = view.findOrAddBuddy(group, fileBuddy.name, Save::No);
            for (const FileEntry& entry : fileBuddy.entries) {
                // A key of nothing but white space could never be read back.
                if (!storedName(entry.key).empty())
                    view.addServerEntry(buddy, entry.medium, entry.key, entry.displayName, Save::No);
            }
        }
    }
    m_damaged = !complete || parsed.state == FileState::Damaged;
    if (m_damaged)
        return Loaded::Damaged;
    return parsed.state == FileState::Empty ? Loaded::Empty : Loaded::Read;
}

bool BuddyListFile::keepDamagedFileAside()
{
    if (GetFileAttributes(m_path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;  // nothing left to keep
    for (int copy = 1; copy < 100; ++copy) {
        const std::string aside = m_path + ".bad" + (copy == 1 ? "" : std::to_string(copy));
        if (GetFileAttributes(aside.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (MoveFile(m_path.c_str(), aside.c_str()) || CopyFile(m_path.c_str(), aside.c_str(), TRUE)) {
            m_keptAside = aside;
            return true;
        }
        return false;
    }
    return false;
}

bool BuddyListFile::save(const BuddyListView& view)
{
    if (m_saveRefused || m_path.empty())
        return false;
    if (m_damaged) {
        if (!keepDamagedFileAside()) {
            m_saveRefused = true;
            return false;
        }
        m_damaged = false;
    }
    // Written as the platform's text streams write: CR LF line ends.
    std::string text;
    for (char c : formatBuddyListText(view)) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    const std::string pending = m_path + ".tmp";
    bool written = false;
    if (auto file = openText(pending, "wb")) {
        written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
        written = std::fflush(file.get()) == 0 && written;
        written = ::fsync(fileno(file.get())) == 0 && written;
        written = std::fclose(file.release()) == 0 && written;
    }
    // Until the replacing move the old file stays whole; the move itself
    // needs no wait for the disk, since either file is a whole list.
    if (written && MoveFileEx(pending.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFile(pending.c_str());
    return false;
}

}  // namespace buddy
