// Private-profile ini files with Win32 semantics.
//
// A file is read whole on every call and kept as its lines, so a write
// changes only the lines it must and keeps comments, blank lines and lines it
// cannot parse. Lines that are not "[section]" or "key=value" (no '=', an
// empty key, an unclosed '[', lines before the first section) and ';'
// comments are skipped on reading.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/last_error.h"
#include "internal/path.h"
#include "winbase.h"

namespace error = platform::error;
using platform::path::equalNoCase;

namespace {

std::mutex& profileMutex() {
    static std::mutex* m = new std::mutex;  // never destroyed: threads may outlive static destruction
    return *m;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

struct Entry {
    std::string key;
    std::string value;
    size_t line;
};

struct Section {
    std::string name;
    size_t headerLine;
    size_t endLine;  // one past the section's last line
    std::vector<Entry> entries;
};

struct IniFile {
    std::vector<std::string> lines;
    std::vector<Section> sections;

    void parse() {
        sections.clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string_view line = trim(lines[i]);
            if (line.empty() || line.front() == ';') continue;
            if (line.front() == '[') {
                const size_t close = line.find(']');
                if (close == std::string_view::npos) continue;
                if (!sections.empty()) sections.back().endLine = i;
                sections.push_back({std::string(trim(line.substr(1, close - 1))), i, lines.size(), {}});
                continue;
            }
            const size_t equals = line.find('=');
            if (sections.empty() || equals == std::string_view::npos) continue;
            const std::string_view key = trim(line.substr(0, equals));
            if (key.empty()) continue;
            sections.back().entries.push_back({std::string(key), std::string(trim(line.substr(equals + 1))), i});
        }
    }

    const Section* findSection(std::string_view name) const {
        for (const Section& section : sections)
            if (equalNoCase(section.name, name)) return &section;
        return nullptr;
    }
};

enum class ReadResult { Read, Missing, Unreadable };

ReadResult readIni(const std::string& hostPath, IniFile& ini) {
    FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    std::string content;
    char chunk[8192];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) return ReadResult::Unreadable;
    size_t start = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 mark from an editor
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ini.lines.push_back(std::move(line));
        start = end + 1;
    }
    ini.parse();
    return ReadResult::Read;
}

// Writes a temporary file beside the target and renames it over the target,
// so readers see the old file or the new one, never half of one.
bool writeIni(const std::string& hostPath, const IniFile& ini) {
    static std::atomic<unsigned> serial{0};
    const std::string temporary =
        hostPath + ".~" + std::to_string(::getpid()) + "." + std::to_string(serial.fetch_add(1)) + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return error::fail(false);
    bool ok = true;
    for (const std::string& line : ini.lines) {
        ok = ok && std::fwrite(line.data(), 1, line.size(), file) == line.size();
        ok = ok && std::fwrite("\r\n", 1, 2, file) == 2;
    }
    // No fsync: the rename already keeps a crashed writer from leaving half a
    // file, and a sync per key would make saving a settings file take seconds.
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), hostPath.c_str()) == 0) return true;
    const int failure = errno;
    std::remove(temporary.c_str());
    error::set(error::fromErrno(failure));
    return false;
}

std::string_view stripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

DWORD copyString(std::string_view text, LPSTR buffer, DWORD size) {
    const size_t count = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

// A double-NUL list; one that does not fit is cut, ends in two NULs and
// returns size-2, as Win32 does.
DWORD copyList(const std::vector<std::string_view>& items, LPSTR buffer, DWORD size) {
    if (size < 2) {
        if (size == 1) buffer[0] = '\0';
        return 0;
    }
    size_t position = 0;
    for (std::string_view item : items) {
        if (position + item.size() + 2 > size) {
            // The cut item keeps what fits before the two closing NULs; the
            // previous item may already have filled all but one byte.
            if (position < size - 2) std::memcpy(buffer + position, item.data(), size - 2 - position);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + position, item.data(), item.size());
        position += item.size();
        buffer[position++] = '\0';
    }
    buffer[position] = '\0';
    if (position == 0) buffer[1] = '\0';
    return static_cast<DWORD>(position);
}

// Section names, keys and values stay on one line, so a value cannot add lines.
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

bool setValue(IniFile& ini, std::string_view sectionName, std::string_view key, std::string_view value) {
    const Section* section = ini.findSection(sectionName);
    if (!section) {
        if (!ini.lines.empty() && !trim(ini.lines.back()).empty()) ini.lines.emplace_back();
        ini.lines.push_back("[" + oneLine(sectionName) + "]");
        ini.lines.push_back(oneLine(key) + "=" + oneLine(value));
        return true;
    }
    for (const Entry& entry : section->entries) {
        if (!equalNoCase(entry.key, key)) continue;
        if (entry.value == value) return false;
        ini.lines[entry.line] = entry.key + "=" + oneLine(value);
        return true;
    }
    size_t insertAt = section->endLine;  // after the section's last non-blank line
    while (insertAt > section->headerLine + 1 && trim(ini.lines[insertAt - 1]).empty()) --insertAt;
    ini.lines.insert(ini.lines.begin() + static_cast<ptrdiff_t>(insertAt), oneLine(key) + "=" + oneLine(value));
    return true;
}

bool deleteKey(IniFile& ini, std::string_view sectionName, std::string_view key) {
    const Section* section = ini.findSection(sectionName);
    if (!section) return false;
    for (const Entry& entry : section->entries) {
        if (!equalNoCase(entry.key, key)) continue;
        ini.lines.erase(ini.lines.begin() + static_cast<ptrdiff_t>(entry.line));
        return true;
    }
    return false;
}

bool deleteSection(IniFile& ini, std::string_view sectionName) {
    bool changed = false;
    for (size_t i = ini.sections.size(); i-- > 0;) {  // from the end, so earlier line numbers hold
        const Section& section = ini.sections[i];
        if (!equalNoCase(section.name, sectionName)) continue;
        ini.lines.erase(ini.lines.begin() + static_cast<ptrdiff_t>(section.headerLine),
                        ini.lines.begin() + static_cast<ptrdiff_t>(section.endLine));
        changed = true;
    }
    return changed;
}

}  // namespace

DWORD WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                     LPCSTR file) {
    if (!buffer || size == 0) return 0;
    IniFile ini;
    {
        std::lock_guard lock(profileMutex());
        if (file) readIni(platform::path::toHost(file), ini);
    }
    if (!section) {
        std::vector<std::string_view> names;
        for (const Section& s : ini.sections) {
            bool seen = false;
            for (std::string_view name : names) seen = seen || equalNoCase(name, s.name);
            if (!seen) names.push_back(s.name);
        }
        return copyList(names, buffer, size);
    }
    const Section* found = ini.findSection(trim(section));
    if (!key) {
        std::vector<std::string_view> keys;
        if (found)
            for (const Entry& entry : found->entries) keys.push_back(entry.key);
        return copyList(keys, buffer, size);
    }
    if (found)
        for (const Entry& entry : found->entries)
            if (equalNoCase(entry.key, trim(key))) return copyString(stripQuotes(entry.value), buffer, size);
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
    return copyString(fallback, buffer, size);
}

UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
    char text[64];
    if (!section || !key || GetPrivateProfileString(section, key, "", text, sizeof text, file) == 0)
        return static_cast<UINT>(defaultValue);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<uint64_t>(*p - '0');
    return static_cast<UINT>(negative ? 0 - value : value);
}

DWORD WINAPI GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file) {
    if (!buffer || size == 0) return 0;
    IniFile ini;
    {
        std::lock_guard lock(profileMutex());
        if (file) readIni(platform::path::toHost(file), ini);
    }
    std::vector<std::string> lines;
    if (const Section* found = section ? ini.findSection(trim(section)) : nullptr)
        for (const Entry& entry : found->entries) lines.push_back(entry.key + "=" + entry.value);
    return copyList(std::vector<std::string_view>(lines.begin(), lines.end()), buffer, size);
}

DWORD WINAPI GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR file) {
    return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, file);
}

BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section || !file) {
        if (!section && !key && !value) return TRUE;  // Win32's "flush the cache": nothing is cached here
        return error::set(ERROR_INVALID_PARAMETER), FALSE;
    }
    std::lock_guard lock(profileMutex());
    const std::string host = platform::path::toHost(file);
    IniFile ini;
    if (readIni(host, ini) == ReadResult::Unreadable) return error::fail(FALSE);
    const std::string_view sectionName = trim(section);
    bool changed;
    if (!key) {
        changed = deleteSection(ini, sectionName);
    } else if (!value) {
        changed = deleteKey(ini, sectionName, trim(key));
    } else {
        changed = setValue(ini, sectionName, trim(key), value);
    }
    if (!changed) return TRUE;
    return writeIni(host, ini) ? TRUE : FALSE;
}
