// Reading and writing a chat medium's settings file.
#include "settings_file.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "text_routines.h"
#include "winbase.h"

namespace medium {

namespace {

// Any failure to get the attributes counts as absence.
bool exists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Line breaks become "\r" and "\n", so a value stays on its line; a
// backslash is doubled so that those two read back unambiguously.
std::string escapeValue(std::string_view value) {
    std::string out;
    // Escaping goes character by character, so a backslash added for one character is never
    // escaped again: a backslash followed by a line feed comes out as three backslashes and an n.
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    // The reader trims blanks and one pair of quotes: a pair of our own keeps
    // both.
    auto isEdge = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    // One blank or quote at either end is enough to wrap the whole value. The reader takes off
    // just the outer pair, so a value that already had quotes of its own gets them back. An empty
    // value is written bare.
    if (!out.empty() && (isEdge(out.front()) || isEdge(out.back()))) out = '"' + out + '"';
    return out;
}

// The reverse; any other backslash stays as written, as files from before
// line breaks were kept hold it.
std::string unescapeValue(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash in last place sees '\0' here, so it is kept as written.
        char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (value[i] == '\\' && (next == '\\' || next == 'r' || next == 'n')) {
            out += next == '\\' ? '\\' : next == 'r' ? '\r' : '\n';
            // Skipping the second character of a pair keeps it from starting another: two
            // backslashes and an n give a backslash and an n, not a line feed.
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

std::string pendingSettingsPath(const std::string& path) { return path + ".new"; }

SettingsFileReader::SettingsFileReader(const std::string& path) : m_path(path) {
    std::string pending = pendingSettingsPath(path);
    // When both files exist the temporary may be incomplete, so the file itself wins.
    if (!exists(path) && exists(pending)) m_path = pending;
}

const SettingsFileReader::Section& SettingsFileReader::section(const char* name) const {
    // The cache goes by lower-case name, so "Main" and "main" share one entry. This const method
    // fills it without a lock: threads sharing a reader need their own.
    std::string sectionKey = lowerCase(name);
    auto cached = m_sections.find(sectionKey);
    if (cached != m_sections.end()) return cached->second;

    std::vector<char> buffer(4096);
    DWORD length;
    // A section that does not fit is cut and reported as the buffer size less 2. With 4096 bytes
    // an answer of 4094 therefore doubles the buffer and reads again, until some room is left
    // over.
    while ((length = GetPrivateProfileSection(name, buffer.data(), static_cast<DWORD>(buffer.size()),
                                              m_path.c_str())) +
               2 >= buffer.size())
        buffer.resize(buffer.size() * 2);
    // The entry is made even when nothing was read, so a missing section is not looked up again.
    // References to it stay valid as further sections are added to the map.
    Section& entries = m_sections[sectionKey];
    // The buffer holds one null-terminated line after another; the extra 1 steps over each
    // terminator.
    for (size_t at = 0; at < length;) {
        std::string_view line(buffer.data() + at);
        at += line.size() + 1;
        // Only the first '=' splits, so "a=b=c" is key "a" with value "b=c". Lines without one are
        // skipped, and of keys that differ only in case emplace keeps the first.
        size_t equals = line.find('=');
        if (equals != std::string_view::npos) entries.emplace(lowerCase(line.substr(0, equals)), line.substr(equals + 1));
    }
    return entries;
}

std::optional<std::string> SettingsFileReader::read(const char* sectionName, const char* key) const {
    const Section& entries = section(sectionName);
    auto found = entries.find(lowerCase(key));
    if (found == entries.end()) return std::nullopt;
    std::string_view value = found->second;
    // One pair of matching quotes goes, as every private-profile read does.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // This looks at the value after its quotes are gone but before unescaping, the reverse of the
    // order in which escapeValue builds it.
    if (value == kNotFound) return std::nullopt;
    return unescapeValue(value);
}

std::string SettingsFileReader::read(const char* section, const char* key, const char* fallback) const {
    // A key that is present but empty gives an empty string, not the fallback.
    return read(section, key).value_or(fallback);
}

void SettingsFileWriter::section(std::string_view name) {
    if (!m_text.empty()) m_text += "\r\n";
    m_text += '[';
    m_text += name;
    m_text += "]\r\n";
}

// Only the value is escaped. The key goes out as given, so it must hold no '=' or line break, and
// the line belongs to the last section started.
void SettingsFileWriter::write(std::string_view key, std::string_view value) {
    m_text += key;
    m_text += '=';
    m_text += escapeValue(value);
    m_text += "\r\n";
}

void SettingsFileWriter::writeInt(std::string_view key, int value) { write(key, std::to_string(value)); }

bool SettingsFileWriter::commit(const std::string& path) const {
    // A leftover from an earlier save goes first, so this one starts with a new file.
    std::string pending = pendingSettingsPath(path);
    DeleteFile(pending.c_str());
    FILE* file = tvFopen(pending.c_str(), "wb");
    if (!file) return false;
    // Owner-only before a byte of it is written.
    bool written = fchmod(fileno(file), S_IRUSR | S_IWUSR) == 0;
    // If the permissions could not be set, nothing is written.
    written = written && fwrite(m_text.data(), 1, m_text.size(), file) == m_text.size();
    // From here each call stands before the &&, so it runs even after a failure and the file is
    // closed in every case. The flush has to come before fsync, which sees only what has left the
    // stdio buffer.
    written = fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = fclose(file) == 0 && written;
    if (!written) {
        DeleteFile(pending.c_str());
        return false;
    }
    // Until the rename, either the old file or the complete temporary exists,
    // and the reader takes the temporary when the file is gone.
    DeleteFile(path.c_str());
    // MoveFile does not replace an existing file, hence the delete before it. If the move fails
    // the complete temporary stays behind.
    return MoveFile(pending.c_str(), path.c_str()) != FALSE;
}

namespace {

// A row that is not in the table gives an empty key, so the rows handed to writePrefKeys must all
// be listed in `keys`.
const char* keyOf(std::span<const PrefFileKey> keys, size_t row) {
    for (const PrefFileKey& entry : keys)
        if (entry.row == row) return entry.key;
    return "";
}

}  // namespace

void readPrefKeys(const SettingsFileReader& file, const char* section, std::span<const PrefFileKey> keys,
                  PrefTable& prefs) {
    // A row whose key is missing is set too, from its fallback text.
    for (const PrefFileKey& entry : keys)
        prefs.setPrefFromText(entry.row, file.read(section, entry.key, entry.fallback).c_str());
}

void writePrefKeys(SettingsFileWriter& file, std::span<const PrefFileKey> keys, std::span<const size_t> numbers,
                   std::span<const size_t> texts, const PrefTable& prefs) {
    // No section is started here: the caller does that first.
    for (size_t row : numbers) file.writeInt(keyOf(keys, row), prefs.getPrefInt(row));
    for (size_t row : texts)
        if (std::optional<std::string> text = prefs.getPrefText(row)) file.write(keyOf(keys, row), *text);
}

std::string numberedKey(std::string_view prefix, size_t number) { return std::string(prefix) + std::to_string(number); }

std::vector<std::string> readNumberedValues(const SettingsFileReader& file, const char* section,
                                            std::string_view prefix) {
    // The count of values so far is also the next number to look for. With n0, n1 and n3 in the
    // file the result has two values.
    std::vector<std::string> values;
    while (std::optional<std::string> value = file.read(section, numberedKey(prefix, values.size()).c_str()))
        values.push_back(*value);
    return values;
}

void readBuddyAlerts(const SettingsFileReader& file, const char* section, BuddyAlertList& alerts) {
    // The list adds at its front: reading from the last value keeps the order.
    std::vector<std::string> values = readNumberedValues(file, section, "r");
    for (auto it = values.rbegin(); it != values.rend(); ++it) readAlertValue(*it, alerts);
}

void writeBuddyAlerts(SettingsFileWriter& file, const char* section, const BuddyAlertList& alerts) {
    file.section(section);
    // The number moves on only for alerts that are written. Numbering by list position would leave
    // a gap at an unsaved alert, and the reader would stop there.
    size_t n = 0;
    for (const BuddyAlert& alert : alerts)
        if (alert.saved == 1) file.write(numberedKey("r", n++), formatAlertValue(alert));
}

std::vector<std::string> readProfileNames(const SettingsFileReader& file) {
    std::vector<std::string> names;
    while (std::optional<std::string> name = file.read(numberedKey("profile ", names.size()).c_str(), "name"))
        names.push_back(*name);
    return names;
}

void readSavedAccounts(const SettingsFileReader& file, const char* section, bool withPasswords, AccountReader read,
                       SavedAccountList& accounts) {
    std::vector<std::string> values = readNumberedValues(file, section, "n");
    for (auto it = values.rbegin(); it != values.rend(); ++it) read(*it, withPasswords, accounts);
}

void writeSavedAccounts(SettingsFileWriter& file, const char* section, const SavedAccountList& accounts,
                        bool withPasswords, AccountFormatter format) {
    // The section line is written even for an empty list.
    file.section(section);
    size_t n = 0;
    for (const SavedAccount& account : accounts) file.write(numberedKey("n", n++), format(account, withPasswords));
}

}  // namespace medium
