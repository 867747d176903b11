// Component.ini, the directory scan and the type lookups of the registry.
#include "component_registry.h"

#include <cstdio>

namespace {

// Matched without regard to case through isType().
const char* const kRequiredTypes[] = {"list", "connect", "talk", "BuddyList",
                                      "peerdeck", "menu", "toolbar"};

// Two digits at least: 3 gives "Component03 Filename", 100 gives "Component100 Filename".
std::string entryKey(int index) {
    char key[32];
    std::snprintf(key, sizeof key, "Component%02d Filename", index);
    return key;
}

}  // namespace

ComponentRegistry::ComponentRegistry(HostServices& services) : m_services(services) {}

ComponentRegistry::~ComponentRegistry() {
    // Must come before clear(), as saveIni() writes the paths of the records still in the list.
    if (!m_noSave && !m_iniPath.empty()) saveIni(m_iniPath);
    clear();
}

void ComponentRegistry::clear() {
    // The chat mediums go first: releasing one stops its network thread,
    // whose last routes and sends are served while it is joined, and they
    // must still find every other component's code and windows loaded.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = m_records.count - 1; i >= 0; --i) {
            ComponentRecord* r = record(i);
            // Asking loaded() first avoids loading a library at shutdown merely to learn its type.
            const bool medium = r->loaded() && r->isType("connect");
            if (pass == 0 && !medium) continue;
            delete r;
            m_records.remove(i);
        }
    }
}

// Drops the present records and remembers the path, which the destructor later saves to. Entries
// that are empty or "-" are skipped, so positions in the registry can differ from the numbers in
// the file.
void ComponentRegistry::loadIni(const std::string& path) {
    clear();
    m_iniPath = path;
    int number = m_services.readProfileInt(path, "Components", "Number", 0);
    for (int i = 0; i < number; ++i) {
        std::string value =
            m_services.readProfileString(path, "Components", entryKey(i).c_str(), "-");
        if (value.size() > MAX_PATH) value.resize(MAX_PATH);
        if (value.empty() || sameWord(value.c_str(), "-")) continue;
        append(value, Pending::No);
    }
}

// Numbers the records afresh from 0. Going from five to three leaves the old keys 03 and 04 in
// place, but Number is then 3 and loadIni() stops before them. Pending records are written too and
// come back as non-pending.
void ComponentRegistry::saveIni(const std::string& path) {
    for (int i = 0; i < m_records.count; ++i)
        m_services.writeProfileString(path, "Components", entryKey(i).c_str(), record(i)->path());
    m_services.writeProfileString(path, "Components", "Number", std::to_string(m_records.count));
}

int ComponentRegistry::scanDirectory(const std::string& dir) {
    int added = 0;
    for (const std::string& name : m_services.listFiles(dir, "*.dll")) {
        // Plain joining, so dir must end with a separator.
        std::string path = dir + name;
        if (containsPath(path) || sameWord(name.c_str(), "connect.dll")) continue;
        HMODULE probe = m_services.loadLibrary(path);
        if (!probe) continue;
        auto getDllType = reinterpret_cast<GetDllTypeFn>(m_services.findExport(probe, "getDllType"));
        const char* type = getDllType ? getDllType() : nullptr;
        if (type) {
            // Chat mediums and miscellaneous components may come in numbers;
            // of every other type the scan registers only the first.
            bool many = sameWord(type, "connect") || sameWord(type, "miscellaneous");
            if (many || countOfType(type) == 0) {
                append(path, Pending::No);
                ++added;
            }
        }
        // The release waits until here because type points into the probed library.
        m_services.releaseLibrary(probe);
    }
    return added;
}

ComponentRecord* ComponentRegistry::record(int index) {
    return static_cast<ComponentRecord*>(m_records.get(index));
}

ComponentRecord* ComponentRegistry::findByType(const char* type) {
    for (int i = 0; i < m_records.count; ++i) {
        ComponentRecord* candidate = record(i);
        // Pending is tested first, so a pending record's library is not probed by this lookup.
        if (!candidate->pending() && candidate->isType(type)) return candidate;
    }
    return nullptr;
}

// Counts pending records too, unlike findByType(), and so do hasRequiredTypes() and the scan,
// which rely on it.
int ComponentRegistry::countOfType(const char* type) {
    int found = 0;
    for (int i = 0; i < m_records.count; ++i)
        if (record(i)->isType(type)) ++found;
    return found;
}

bool ComponentRegistry::containsPath(const std::string& path) {
    for (int i = 0; i < m_records.count; ++i)
        if (sameWord(record(i)->path().c_str(), path.c_str(), MAX_PATH + 1)) return true;
    return false;
}

bool ComponentRegistry::hasRequiredTypes() {
    for (const char* type : kRequiredTypes)
        if (countOfType(type) == 0) return false;
    return true;
}

// Neither loads the library nor looks for duplicates. The record takes the window and instance
// known at this moment.
ComponentRecord* ComponentRegistry::append(const std::string& path, Pending pending) {
    auto* added = new ComponentRecord(m_services, path, m_hostWindow, m_hostInstance, pending);
    m_records.add(added);
    return added;
}

// Reaches only records appended afterwards, so it has to be called before loadIni() or
// scanDirectory() for their records to get the window.
void ComponentRegistry::setWindow(HWND mainWindow, HINSTANCE instance) {
    m_hostWindow = mainWindow;
    m_hostInstance = instance;
}

// The new instance is added, created and initialised in that order, so index names the control
// just made. out[0] receives the initControl answer and out[1] the index; without a list component
// out is left untouched.
bool ComponentRegistry::makeListForBuddy(HWND parent, INT_PTR out[2]) {
    ComponentRecord* list = findByType("list");
    if (!list) return false;
    int index = list->addInstance(false);
    list->create();
    out[1] = index;
    out[0] = list->initControl(index, parent);
    return true;
}
