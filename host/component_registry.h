// The registry of component libraries: Component.ini, the scan of the
// program directory, type lookups, the buddy list's list factory, and the
// save-then-release at process exit.
#pragma once

#include <memory>
#include <string>

#include "component_record.h"

class ComponentRegistry {
public:
    explicit ComponentRegistry(HostServices& services);
    // Saves Component.ini (unless forbidden or never read), then destroys the
    // records from the last to the first, releasing their libraries.
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    void loadIni(const std::string& path);
    void saveIni(const std::string& path);
    int scanDirectory(const std::string& dir);

    int count() const { return m_records.count; }
    ComponentRecord* record(int index);
    // First non-pending record of that type, or null.
    ComponentRecord* findByType(const char* type);
    int countOfType(const char* type);
    bool containsPath(const std::string& path);
    bool hasRequiredTypes();

    ComponentRecord* append(const std::string& path, Pending pending);
    void setWindow(HWND mainWindow, HINSTANCE instance);
    void forbidSave() { m_noSave = true; }

    // The buddy list's factory of tree-list controls: a new list instance,
    // created and initialised under parent; false without a list component.
    bool makeListForBuddy(HWND parent, INT_PTR out[2]);

private:
    void clear();

    HostServices& m_services;
    PtrList m_records;  // ComponentRecord*, owned, in registry order
    bool m_noSave = false;
    std::string m_iniPath;
    HWND m_hostWindow = nullptr;
    HINSTANCE m_hostInstance = nullptr;
};
