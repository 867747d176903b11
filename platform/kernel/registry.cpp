// The file-backed registry store.
//
// File format, one item a line: "K <key path>" starts a key, "V <type>
// <name in hex> <data in hex>" gives one of its values. Paths use '\'.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "internal/handle_table.h"
#include "winreg.h"

namespace {

// Only A to Z change, so the result doesn't depend on the locale and bytes above 0x7F pass through
// unaltered. Both maps in Key are indexed by this form, so every lookup and insertion must pass
// names through it.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// The map index is the lower-case name, while the name field holds the spelling to report and
// save. "Software" is thus filed under "software" but still enumerated as "Software".
struct Key {
    std::string name;
    std::map<std::string, Key> subkeys;  // by lower-case name
    std::map<std::string, Value> values;
};

// Empty parts are dropped, so "\A\\B/" gives {"A", "B"} and an empty path gives no parts, which
// the callers take as the key itself. Since both slashes separate, no stored key name can contain
// one, and saveKey can join names with '\' unambiguously.
std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// Hex keeps spaces and line breaks in names or data from disturbing the line format. Empty input
// becomes "-" because the loader reads fields split by blanks and an empty field would vanish.
std::string toHex(const void* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const BYTE b = static_cast<const BYTE*>(bytes)[i];
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out.empty() ? "-" : out;
}

// Digits are taken in pairs, so the lone "-" written for empty input yields no bytes. std::stoi
// throws on a pair that doesn't start with a hex digit, and load() catches that.
std::vector<BYTE> fromHex(const std::string& text) {
    std::vector<BYTE> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(static_cast<BYTE>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// One predefined root, read from its file and saved whole after a change.
struct Hive {
    std::string file;
    Key root;

    // Rebuilds the tree under root. A file that can't be opened gives no lines and so leaves the
    // root empty, which is how a store starts out.
    void load() {
        std::ifstream in(file);
        std::string line;
        // V lines belong to the key named last. Until the first K line that is the root itself,
        // whose values are saved without a K line.
        Key* current = &root;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string kind;
            fields >> kind;
            try {
                if (kind == "K") {
                    std::string path;
                    // The rest of the line is taken whole, because key names may contain spaces.
                    std::getline(fields >> std::ws, path);
                    // Missing parents are created on the way, so a K line doesn't depend on its
                    // parent having been read before.
                    current = &create(splitPath(path), nullptr);
                } else if (kind == "V") {
                    Value value;
                    std::string name, data;
                    fields >> value.type >> name >> data;
                    const std::vector<BYTE> nameBytes = fromHex(name);
                    value.name.assign(nameBytes.begin(), nameBytes.end());
                    value.data = fromHex(data);
                    current->values[lower(value.name)] = std::move(value);
                }
            } catch (const std::exception&) {
                // A damaged line is skipped; the rest of the store still loads.
            }
        }
    }

    // Writes a key's own values directly after its K line and before any subkey, since load()
    // attaches each V line to the latest K. A key without values still gets its K line and so
    // survives a reload.
    void saveKey(std::ostream& out, const Key& key, const std::string& path) const {
        if (!path.empty()) out << "K " << path << "\n";
        for (const auto& [id, value] : key.values)
            out << "V " << value.type << " " << toHex(value.name.data(), value.name.size()) << " "
                << toHex(value.data.data(), value.data.size()) << "\n";
        for (const auto& [id, sub] : key.subkeys) saveKey(out, sub, path.empty() ? sub.name : path + "\\" + sub.name);
    }

    // The tree goes to a temporary file that then replaces the real one by rename, so a reader
    // finds either the old store or the new one, not half of one. Returns false if writing or
    // renaming fails.
    bool save() const {
        std::error_code ignored;
        // The error is dropped here because a missing directory makes the open below fail, and
        // that is reported.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
        // The process id keeps two processes from writing to the same temporary file. Within one
        // process the store mutex does that.
        const std::string temporary = file + ".~" + std::to_string(::getpid()) + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            saveKey(out, root, "");
            // Buffered data must reach the file before the check, or a write error such as a full
            // disk would show up only in the destructor, after the test.
            out.flush();
            if (!out) return false;
        }
        return std::rename(temporary.c_str(), file.c_str()) == 0;
    }

    Key* find(const std::vector<std::string>& path) { return findUnder(root, path); }

    // Walks down one part at a time and returns null at the first one missing. An empty path
    // returns the starting key. The pointer leads into the hive's own maps, so it must not outlive
    // the hive.
    static Key* findUnder(Key& from, const std::vector<std::string>& path) {
        Key* key = &from;
        for (const std::string& part : path) {
            const auto it = key->subkeys.find(lower(part));
            if (it == key->subkeys.end()) return nullptr;
            key = &it->second;
        }
        return key;
    }

    Key& create(const std::vector<std::string>& path, bool* created) { return createUnder(root, path, created); }

    // Like findUnder, but adds what is missing. created becomes true if at least one part was new:
    // with "A" present, "A\B" sets it and "A" alone doesn't.
    static Key& createUnder(Key& from, const std::vector<std::string>& path, bool* created) {
        Key* key = &from;
        if (created) *created = false;
        for (const std::string& part : path) {
            // try_emplace leaves an existing key alone, so the spelling from its first creation
            // stays even when a later caller writes the name in another case.
            auto [it, added] = key->subkeys.try_emplace(lower(part));
            if (added) {
                it->second.name = part;
                if (created) *created = true;
            }
            key = &it->second;
        }
        return *key;
    }
};

// Every call reads the root's file and writes it back after a change, so
// the store on disk is always the truth (also for another process).
std::mutex& storeMutex() {
    static std::mutex* m = new std::mutex;  // never destroyed: threads may outlive static destruction
    return *m;
}

// An empty variable counts as unset, for both the override and HOME. With HOME=/home/u the result
// is /home/u/.tessivar/registry.
std::string registryDirectory() {
    if (const char* directory = std::getenv("TESSIVAR_REGISTRY_DIR"); directory && *directory) return directory;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.tessivar/registry";
}

// An open key: the root's file and the path under it.
struct OpenKey : platform::handles::KernelObject {
    std::string file;
    std::vector<std::string> path;
};

const char* rootFileName(HKEY key) {
    switch (reinterpret_cast<ULONG_PTR>(key)) {
    case 0x80000000: return "classes_root.reg";
    case 0x80000001: return "current_user.reg";
    case 0x80000002: return "local_machine.reg";
    case 0x80000003: return "users.reg";
    default: return nullptr;
    }
}

// Fills where from either kind of handle: a predefined root gives its file and an empty path, any
// other must be found in the handle table. Returns false if neither applies.
bool resolve(HKEY key, OpenKey& where) {
    if (const char* rootFile = rootFileName(key)) {
        where.file = registryDirectory() + "/" + rootFile;
        where.path.clear();
        return true;
    }
    const auto open = platform::handles::findAs<OpenKey>(reinterpret_cast<HANDLE>(key));
    if (!open) return false;
    where = *open;
    return true;
}

Hive loadHive(const std::string& file) {
    Hive hive;
    hive.file = file;
    hive.load();
    return hive;
}

// Works on a copy, so the parent's handle keeps its own path. A parent at {"Software"} with
// subPath {"App", "Main"} gives {"Software", "App", "Main"}.
HKEY openHandle(const OpenKey& where, const std::vector<std::string>& subPath) {
    auto open = std::make_shared<OpenKey>(where);
    open->path.insert(open->path.end(), subPath.begin(), subPath.end());
    return reinterpret_cast<HKEY>(platform::handles::add(open));
}

const char* nameOrDefault(LPCSTR name) { return name ? name : ""; }

// Runs action(where, hive, key) on the key behind handle, with the store
// locked and the key's root loaded; the action saves the hive if it changes it.
template <typename Action>
LONG onKey(HKEY handle, Action action) {
    OpenKey where;
    if (!resolve(handle, where)) return ERROR_INVALID_HANDLE;
    std::lock_guard lock(storeMutex());
    Hive hive = loadHive(where.file);
    Key* key = hive.find(where.path);
    // The handle may be good while its key has since been deleted, here or by another process,
    // which only the fresh load can tell.
    if (!key) return ERROR_KEY_DELETED;
    return action(where, hive, *key);
}

LONG saved(const Hive& hive) { return hive.save() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED; }

}  // namespace

// The access mask is ignored. A null or empty subKey opens the same key again under a new handle.
LONG WINAPI RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    const std::vector<std::string> subPath = splitPath(nameOrDefault(subKey));
    return onKey(key, [&](const OpenKey& where, Hive&, Key& from) -> LONG {
        if (!Hive::findUnder(from, subPath)) return ERROR_FILE_NOT_FOUND;
        *result = openHandle(where, subPath);
        return ERROR_SUCCESS;
    });
}

LONG WINAPI RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                           LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    const std::vector<std::string> subPath = splitPath(nameOrDefault(subKey));
    return onKey(key, [&](const OpenKey& where, Hive& hive, Key& from) -> LONG {
        bool created;
        Hive::createUnder(from, subPath, &created);
        // Saving comes before the handle is made, so a failed save gives the caller neither a
        // handle nor a disposition. Nothing is written when the key already existed.
        if (created && !hive.save()) return ERROR_ACCESS_DENIED;
        if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = openHandle(where, subPath);
        return ERROR_SUCCESS;
    });
}

LONG WINAPI RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size > 0) return ERROR_INVALID_PARAMETER;
    return onKey(key, [&](const OpenKey&, Hive& hive, Key& target) -> LONG {
        // Creates the value or overwrites the one whose name differs only in case. A null name
        // means the value with the empty name, the key's default value.
        Value& value = target.values[lower(nameOrDefault(name))];
        value.name = nameOrDefault(name);
        value.type = type;
        value.data.assign(data, data + size);
        return saved(hive);
    });
}

// With size but no data this is a size query and succeeds. With a buffer too small, nothing is
// copied and size still receives the need: 6 bytes stored and *size 4 gives ERROR_MORE_DATA with
// *size 6.
LONG WINAPI RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    return onKey(key, [&](const OpenKey&, Hive&, Key& target) -> LONG {
        const auto it = target.values.find(lower(nameOrDefault(name)));
        if (it == target.values.end()) return ERROR_FILE_NOT_FOUND;
        const Value& value = it->second;
        if (type) *type = value.type;
        const DWORD needed = static_cast<DWORD>(value.data.size());
        if (!size) return ERROR_SUCCESS;
        const bool fits = !data || *size >= needed;
        if (data && fits && needed > 0) std::memcpy(data, value.data.data(), needed);
        *size = needed;
        return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
    });
}

LONG WINAPI RegDeleteKey(HKEY key, LPCSTR subKey) {
    const std::vector<std::string> subPath = splitPath(nameOrDefault(subKey));
    if (subPath.empty()) return ERROR_INVALID_PARAMETER;
    return onKey(key, [&](const OpenKey&, Hive& hive, Key& from) -> LONG {
        // Splits off the last part, so "A\B\C" looks up {"A", "B"} and removes "C" there. The
        // check for an empty path above is what makes end() - 1 valid.
        Key* parent = Hive::findUnder(from, std::vector<std::string>(subPath.begin(), subPath.end() - 1));
        if (!parent) return ERROR_FILE_NOT_FOUND;
        const auto it = parent->subkeys.find(lower(subPath.back()));
        if (it == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
        // Only a key without subkeys may go; its values are deleted along with it.
        if (!it->second.subkeys.empty()) return ERROR_ACCESS_DENIED;
        parent->subkeys.erase(it);
        return saved(hive);
    });
}

LONG WINAPI RegDeleteValue(HKEY key, LPCSTR name) {
    return onKey(key, [&](const OpenKey&, Hive& hive, Key& target) -> LONG {
        if (target.values.erase(lower(nameOrDefault(name))) == 0) return ERROR_FILE_NOT_FOUND;
        return saved(hive);
    });
}

// The index follows the order of the lower-case names in the current store, so deleting a subkey
// shifts the later ones down. A caller that deletes while enumerating should keep asking for index
// 0.
LONG WINAPI RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR, LPDWORD, PFILETIME) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    return onKey(key, [&](const OpenKey&, Hive&, Key& target) -> LONG {
        if (index >= target.subkeys.size()) return ERROR_NO_MORE_ITEMS;
        const std::string& found = std::next(target.subkeys.begin(), index)->second.name;
        // On entry the size counts the terminator, on return it doesn't: "abc" needs 4 and reports
        // 3. A short buffer leaves both name and size untouched.
        if (found.size() + 1 > *nameSize) return ERROR_MORE_DATA;
        std::memcpy(name, found.c_str(), found.size() + 1);
        *nameSize = static_cast<DWORD>(found.size());
        return ERROR_SUCCESS;
    });
}

LONG WINAPI RegCloseKey(HKEY key) {
    // Predefined roots have no entry in the handle table, so closing one succeeds without doing
    // anything.
    if (rootFileName(key)) return ERROR_SUCCESS;
    if (!platform::handles::findAs<OpenKey>(reinterpret_cast<HANDLE>(key))) return ERROR_INVALID_HANDLE;
    platform::handles::remove(reinterpret_cast<HANDLE>(key));
    return ERROR_SUCCESS;
}
