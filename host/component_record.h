// One component library (ComponentRecord) and the windows it makes for the
// host (ComponentInstance), with one wrapper per export: each looks its
// export up by name at every call and answers the documented default when
// the library lacks it.
#pragma once

#include <optional>
#include <string>

#include "component_exports.h"
#include "host_services.h"
#include "ptr_list.h"

struct ComponentInstance {
    int32_t kind = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    INT_PTR handle = 0;      // what initControl returned for this instance
    bool hostPlaced = true;  // false for tree-list controls made for the buddy list

    void place(int32_t left, int32_t top, int32_t w, int32_t h);
    RECT rect() const { return {x, y, x + width, y + height}; }
};

enum class Pending { No, Yes };

class ComponentRecord {
public:
    ComponentRecord(HostServices& services, std::string path, HWND hostWindow,
                    HINSTANCE hostInstance, Pending pending);
    ~ComponentRecord();
    ComponentRecord(const ComponentRecord&) = delete;
    ComponentRecord& operator=(const ComponentRecord&) = delete;

    const std::string& path() const { return m_path; }
    bool loaded() const { return m_loaded; }
    bool pending() const { return m_pending; }
    HMODULE module() const { return m_module; }
    int32_t number = 0;  // given with setNumber; routes numbered "connect" events

    // Cached answers; without a loaded library the library is loaded for
    // the moment to ask. Null when the library or the export is missing.
    const char* dllType();
    const char* prefName();
    const char* buildTime();
    bool isType(const char* type);  // case-insensitive; a record without a type matches nothing
    // The preferences label, or the path when the component has none.
    std::string label();

    // Loads the library and hands it its directories, then creates and
    // places instance 0. Failures are reported by message box.
    void load(const std::string& settingsDir, const std::string& skinDir,
              const std::string& globalDir);

    ComponentInstance* instance(int index);
    int addInstance(bool hostPlaced);

    template <class Fn>
    Fn exportOf(const char* name) const {
        return reinterpret_cast<Fn>(m_services.findExport(m_module, name));
    }

    // Export wrappers; a missing export is skipped or gives its default.
    int32_t create();
    void setConstraints(int index);
    void initControls();
    INT_PTR initControl(int32_t index, HWND parent);
    int32_t addCompPtr(int32_t event, void* payload);  // -999 when missing
    int32_t getVersion();                              // -1 when missing
    void setNumber(int32_t value);
    void setVariableBool(const char* name, bool value);
    void hideAll();
    void start();
    int32_t getNumPrefEntries();  // 0 when missing
    PrefEntry* getPrefEntries();  // null when missing
    bool showPrefs(bool show, HWND dialog, const char* page);  // false when missing
    void showPrefs2(HWND dialog, const char* entry, int32_t a, int32_t b);
    void prefOk();
    void prefApply();
    void prefCancel();
    std::string mediumName();         // "Unknown Medium" when missing
    std::string mediumDescription();  // "Unknown Description" when missing
    void showConnectionDialog(bool show, HWND dialog);
    std::optional<int32_t> connectResult(bool chosen);  // empty when missing
    int32_t showConnectionWizard(bool show, HWND wizard);  // -1 when missing
    int32_t connectionWizardOk();                          // -1 when missing
    int32_t connectionWizardCancel();                      // -1 when missing

private:
    struct CachedText {
        bool asked = false;
        std::optional<std::string> value;  // nullopt: the library or the export is missing
    };
    const char* cachedText(CachedText& cache, const char* exportName);

    HostServices& m_services;
    std::string m_path;
    HWND m_hostWindow;
    HINSTANCE m_hostInstance;
    bool m_pending;
    bool m_loaded = false;
    HMODULE m_module = nullptr;
    // A missing answer is remembered too, so a missing file is not probed
    // again at every lookup.
    CachedText m_dllType, m_prefName, m_buildTime;
    PtrList m_instances;  // ComponentInstance*, owned
};

// Case-insensitive comparison of type words and paths, bounded by limit.
bool sameWord(const char* a, const char* b, size_t limit = 260);
