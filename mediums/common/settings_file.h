// A chat medium's settings file: a private-profile ini file read key by key
// and written whole. A save never leaves a half-written file behind: it goes
// to a temporary beside the file first. Files hold scrambled passwords, so
// they are readable by their owner only. Values keep line breaks, surrounding
// blanks and quotes across a save and a load.
#pragma once

#include <stddef.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pref_table.h"
#include "record_lists.h"
#include "saved_accounts.h"

namespace medium {

// What the reads answer for a missing key; a value that is literally this
// text counts as missing too.
inline constexpr const char* kNotFound = "Not found";

// The temporary a save writes before it replaces the file.
std::string pendingSettingsPath(const std::string& path);

class SettingsFileReader {
public:
    // Reads `path`, or the temporary of a save that stopped after the file
    // itself was removed.
    explicit SettingsFileReader(const std::string& path);

    // The value of a key, whatever its length; nothing when missing.
    std::optional<std::string> read(const char* section, const char* key) const;
    // The value, or `fallback` when missing.
    std::string read(const char* section, const char* key, const char* fallback) const;

private:
    using Section = std::map<std::string, std::string>;  // lower-case key to raw value
    const Section& section(const char* name) const;

    std::string m_path;
    // Each section is read from the file once, not once per key.
    mutable std::map<std::string, Section> m_sections;
};

class SettingsFileWriter {
public:
    void section(std::string_view name);
    void write(std::string_view key, std::string_view value);
    void writeInt(std::string_view key, int value);

    // Writes everything to the temporary (owner-only, flushed to disk), then
    // puts it in place of `path`. False when the file could not be written;
    // the old file is then untouched.
    bool commit(const std::string& path) const;

private:
    std::string m_text;
};

// A row of a medium's settings table as its file keeps it.
struct PrefFileKey {
    size_t row;
    const char* key;
    const char* fallback;  // when the file lacks the key
};

// Every key of `keys`, in their order, into its row.
void readPrefKeys(const SettingsFileReader& file, const char* section, std::span<const PrefFileKey> keys,
                  PrefTable& prefs);
// The integers of the rows `numbers` ("%d"), then the texts of the rows
// `texts` (a row without text writes no key), under their keys.
void writePrefKeys(SettingsFileWriter& file, std::span<const PrefFileKey> keys, std::span<const size_t> numbers,
                   std::span<const size_t> texts, const PrefTable& prefs);
// "prefix" followed by the number: the keys of numbered entries.
std::string numberedKey(std::string_view prefix, size_t number);
// The values of the numbered keys "<prefix>0", "<prefix>1"... of a section,
// up to the first missing one.
std::vector<std::string> readNumberedValues(const SettingsFileReader& file, const char* section,
                                            std::string_view prefix);

// The buddy alerts of a section ("r0", "r1"...), each marked saved, in the
// file's order. Only saved alerts are written, numbered without gaps, so
// all of them load again.
void readBuddyAlerts(const SettingsFileReader& file, const char* section, BuddyAlertList& alerts);
void writeBuddyAlerts(SettingsFileWriter& file, const char* section, const BuddyAlertList& alerts);
// The names of the sections "profile 0", "profile 1"... up to the first
// without a "name".
std::vector<std::string> readProfileNames(const SettingsFileReader& file);

// The saved accounts of a section ("n0", "n1"...), each value read into the
// list by the medium's `read`, from the last one on: the list adds at its
// front, so the file's order is kept. Written in the list's order, each as
// the medium's `format` gives it.
using AccountReader = void (*)(std::string_view value, bool withPasswords, SavedAccountList& accounts);
using AccountFormatter = std::string (*)(const SavedAccount& account, bool withPasswords);
void readSavedAccounts(const SettingsFileReader& file, const char* section, bool withPasswords, AccountReader read,
                       SavedAccountList& accounts);
void writeSavedAccounts(SettingsFileWriter& file, const char* section, const SavedAccountList& accounts,
                        bool withPasswords, AccountFormatter format);

// Every "profile N" section from the last one on, each with a profile made
// at the list's front for its name (so the file's order is kept):
// read(profile, section) reads the rest.
template <class Profiles, class Read>
void readProfiles(const SettingsFileReader& file, Profiles& profiles, Read read) {
    std::vector<std::string> names = readProfileNames(file);
    for (size_t n = names.size(); n-- > 0;) read(*profiles.addProfile(names[n]), numberedKey("profile ", n));
}

// A section "profile N" for each profile in the list's order, its "name"
// first; write(profile) writes the rest.
template <class Profiles, class Write>
void writeProfiles(SettingsFileWriter& file, const Profiles& profiles, Write write) {
    size_t n = 0;
    for (const auto& profile : profiles) {
        file.section(numberedKey("profile ", n++));
        file.write("name", profile.name);
        write(profile);
    }
}

}  // namespace medium
