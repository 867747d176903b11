// In-process HostServices for the host core's tests.
#include "fake_services.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "recording_exports.h"

namespace {

// Serves scripted modules, ini values, file lists and message boxes from memory to code written
// against HostServices. addModule comes first: it gives the module a slot and copies its name,
// type and version to g_slots, where the static functions of Slot<N> read them, as these take no
// argument to tell modules apart. A handle is the slot plus one, so slot 0 is not null; findExport
// and releaseLibrary map it back through served() and act only while a load is outstanding. Slots
// are process-wide and restart with each FakeServices, so two live instances would overwrite each
// other's.
constexpr int kSlots = 16;

struct SlotConfig {
    std::string name;
    std::string type;
    int version = -1;
};
std::array<SlotConfig, kSlots> g_slots;
int g_nextSlot = 0;

template <int N>
struct Slot {
    static const char* name() { return g_slots[N].name.c_str(); }
    static const char* type() { return g_slots[N].type.c_str(); }
    static int version() { return g_slots[N].version; }
    static int ordinal() { return N; }
};

template <int... N>
std::array<std::map<std::string, void*>, kSlots> buildTables(std::integer_sequence<int, N...>) {
    return {recording::exportTable<Slot<N>>()...};
}

const std::map<std::string, void*>& tableOf(int slot) {
    // Built once, at first use, for all 16 slots; the tables outlive each FakeServices. addModule
    // keeps slot within 0 to 15.
    static const auto tables = buildTables(std::make_integer_sequence<int, kSlots>());
    return tables[slot];
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

FakeServices::FakeServices() { g_nextSlot = 0; }
FakeServices::~FakeServices() = default;

void FakeServices::addModule(const std::string& path, FakeModule module) {
    if (g_nextSlot >= kSlots) throw std::runtime_error("too many fake modules");
    int slot = g_nextSlot++;
    // Copied before the std::move below empties the strings.
    g_slots[slot] = {module.name, module.type, module.version};
    // Adding a path again replaces its module and takes a fresh slot, so handles to the old one no
    // longer resolve.
    m_modules.insert_or_assign(path, Served{std::move(module), slot});
}

HMODULE FakeServices::moduleOf(const std::string& path) {
    auto found = m_modules.find(path);
    return found == m_modules.end() ? nullptr : reinterpret_cast<HMODULE>(static_cast<intptr_t>(found->second.slot + 1));
}

FakeServices::Served* FakeServices::served(HMODULE module) {
    for (auto& [path, entry] : m_modules)
        if (reinterpret_cast<HMODULE>(static_cast<intptr_t>(entry.slot + 1)) == module) return &entry;
    return nullptr;
}

HMODULE FakeServices::loadLibrary(const std::string& path) {
    auto found = m_modules.find(path);
    if (found == m_modules.end()) return nullptr;
    ++found->second.references;
    recorderLog((found->second.module.name + ".load").c_str());
    return moduleOf(path);
}

void* FakeServices::findExport(HMODULE module, const char* name) {
    Served* entry = served(module);
    if (!entry || entry->references == 0) return nullptr;
    const FakeModule& fake = entry->module;
    std::string export_ = name;
    if (export_ == "getDllType" && fake.type.empty()) return nullptr;
    // Absence is decided before replacement: a replaced export listed in missing, or left out of a
    // non-empty only, still yields null. getDllType is exempt from only and depends on type
    // instead.
    if (fake.missing.count(export_)) return nullptr;
    if (!fake.only.empty() && !fake.only.count(export_) && export_ != "getDllType") return nullptr;
    if (auto own = fake.replaced.find(export_); own != fake.replaced.end()) return own->second;
    const auto& table = tableOf(entry->slot);
    auto found = table.find(export_);
    return found == table.end() ? nullptr : found->second;
}

void FakeServices::releaseLibrary(HMODULE module) {
    Served* entry = served(module);
    if (!entry || entry->references == 0) return;
    --entry->references;
    recorderLog((entry->module.name + ".release").c_str());
}

std::string FakeServices::readProfileString(const std::string& file, const char* section,
                                            const char* key, const char* fallback) {
    auto& values = m_ini[file];
    // Section and key ignore case, but values put in through ini() must already use the lower-case
    // "section/key". A stored empty string is returned as it is.
    auto found = values.find(lower(std::string(section) + "/" + key));
    return found == values.end() ? fallback : found->second;
}

int FakeServices::readProfileInt(const std::string& file, const char* section, const char* key,
                                 int fallback) {
    std::string value = readProfileString(file, section, key, "");
    if (value.empty()) return fallback;
    try {
        // Leading digits suffice: "12abc" gives 12. Text without a number, or one too large for
        // int, gives 0 and not the fallback.
        return std::stoi(value);
    } catch (const std::exception&) {
        return 0;
    }
}

void FakeServices::writeProfileString(const std::string& file, const char* section,
                                      const char* key, const std::string& value) {
    m_ini[file][lower(std::string(section) + "/" + key)] = value;
}

std::vector<std::string> FakeServices::listFiles(const std::string& dir, const char*) {
    return m_files[dir];
}

bool FakeServices::messageBox(HWND, const std::string& text, const std::string& caption,
                              BoxButtons buttons) {
    boxes.push_back(caption + "|" + text);
    // A box with only Ok returns false whatever answerYes says.
    return buttons != BoxButtons::Ok && answerYes;
}
