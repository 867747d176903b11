// HostServices served in-process: recording modules by path, ini files in
// memory, scripted message boxes. Module loads and releases are logged in
// the recorder as "name.load" and "name.release".
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host_services.h"

struct FakeModule {
    FakeModule(std::string moduleName, std::string moduleType, int moduleVersion = -1,
               std::set<std::string> missingExports = {}, std::set<std::string> onlyExports = {})
        : name(std::move(moduleName)),
          type(std::move(moduleType)),
          version(moduleVersion),
          missing(std::move(missingExports)),
          only(std::move(onlyExports)) {}

    std::string name;             // prefix of its log lines and its preferences label
    std::string type;             // getDllType; empty: the module lacks getDllType
    int version = -1;             // getVersion
    std::set<std::string> missing;  // exports it does not bear
    std::set<std::string> only;     // when non-empty: the only exports it bears
    std::map<std::string, void*> replaced;  // exports served by the test's own functions
};

class FakeServices : public HostServices {
public:
    FakeServices();
    ~FakeServices() override;

    // Serves module at path; a path never added cannot be loaded.
    void addModule(const std::string& path, FakeModule module);
    void addFile(const std::string& dir, const std::string& name) { m_files[dir].push_back(name); }
    // Serves the module's export by the test's own function instead.
    void replaceExport(const std::string& path, const std::string& name, void* function) {
        m_modules.at(path).module.replaced[name] = function;
    }

    std::map<std::string, std::string>& ini(const std::string& file) { return m_ini[file]; }
    std::vector<std::string> boxes;  // "caption|text" of every message box
    bool answerYes = true;
    HMODULE moduleOf(const std::string& path);

    HMODULE loadLibrary(const std::string& path) override;
    void* findExport(HMODULE module, const char* name) override;
    void releaseLibrary(HMODULE module) override;
    std::string readProfileString(const std::string& file, const char* section, const char* key,
                                  const char* fallback) override;
    int readProfileInt(const std::string& file, const char* section, const char* key,
                       int fallback) override;
    void writeProfileString(const std::string& file, const char* section, const char* key,
                            const std::string& value) override;
    std::vector<std::string> listFiles(const std::string& dir, const char* pattern) override;
    bool messageBox(HWND owner, const std::string& text, const std::string& caption,
                    BoxButtons buttons) override;

private:
    struct Served {
        FakeModule module;
        int slot;
        int references = 0;
    };
    Served* served(HMODULE module);

    std::map<std::string, Served> m_modules;
    std::map<std::string, std::vector<std::string>> m_files;
    std::map<std::string, std::map<std::string, std::string>> m_ini;  // "section/key" lower case
};
