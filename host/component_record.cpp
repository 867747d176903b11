// Export wrappers of one component library and its loading sequence.
#include "component_record.h"

#include <strings.h>

#include <cstdio>

// Only stores the numbers; the library learns of them at the next setConstraints.
void ComponentInstance::place(int32_t left, int32_t top, int32_t w, int32_t h) {
    x = left;
    y = top;
    width = w;
    height = h;
}

// getDllType, getPrefName and getBuildTime share one shape.
using TextExportFn = const char* (*)(void);

// Null on either side is no match, even null against null. Strings that agree in their first limit
// characters count as equal, whatever follows.
bool sameWord(const char* a, const char* b, size_t limit) {
    return a && b && strncasecmp(a, b, limit) == 0;
}

ComponentRecord::ComponentRecord(HostServices& services, std::string path, HWND hostWindow,
                                 HINSTANCE hostInstance, Pending pending)
    : m_services(services),
      m_path(std::move(path)),
      m_hostWindow(hostWindow),
      m_hostInstance(hostInstance),
      m_pending(pending == Pending::Yes) {}

ComponentRecord::~ComponentRecord() {
    // Goes from the last to the first, so a removal cannot shift an instance that is still to be
    // deleted.
    for (int i = m_instances.count - 1; i >= 0; --i) {
        delete static_cast<ComponentInstance*>(m_instances.get(i));
        m_instances.remove(i);
    }
    // Tests m_module and not m_loaded: a library that load() refused for lacking getDllType is
    // still mapped and is released here.
    if (m_module) m_services.releaseLibrary(m_module);
}

// The answer is copied into the cache and the returned pointer points into that copy. load()
// replaces the m_dllType cache, so a pointer from dllType() must not be kept across it.
const char* ComponentRecord::cachedText(CachedText& cache, const char* exportName) {
    if (m_loaded) {
        // A loaded library answers directly; the first answer is kept.
        if (!cache.value) {
            if (auto fn = exportOf<TextExportFn>(exportName)) {
                const char* text = fn();
                if (text) cache.value = text;
            }
        }
        // A loaded library that gave no text is asked again at the next call, because this branch
        // tests value and not asked.
        cache.asked = true;
        return cache.value ? cache.value->c_str() : nullptr;
    }
    // Without a loaded library there is one probe only; a failure stands as the answer unless the
    // library is loaded later.
    if (!cache.asked) {
        cache.asked = true;
        if (HMODULE probe = m_services.loadLibrary(m_path)) {
            auto fn = reinterpret_cast<TextExportFn>(m_services.findExport(probe, exportName));
            const char* text = fn ? fn() : nullptr;
            // Must be copied before the release below, since the text belongs to the library and
            // may vanish with it.
            if (text) cache.value = text;
            m_services.releaseLibrary(probe);
        }
    }
    return cache.value ? cache.value->c_str() : nullptr;
}

const char* ComponentRecord::dllType() { return cachedText(m_dllType, "getDllType"); }
const char* ComponentRecord::prefName() { return cachedText(m_prefName, "getPrefName"); }
const char* ComponentRecord::buildTime() { return cachedText(m_buildTime, "getBuildTime"); }

// May load the library for a moment if its type has not been asked for yet.
bool ComponentRecord::isType(const char* type) { return sameWord(dllType(), type); }

std::string ComponentRecord::label() {
    const char* name = prefName();
    return name ? name : m_path;
}

// Does nothing once a library is mapped, even one that was refused as not valid. The three
// directories are handed over before the first create(), so the library knows them when it makes
// its windows.
void ComponentRecord::load(const std::string& settingsDir, const std::string& skinDir,
                           const std::string& globalDir) {
    if (m_path.empty() || m_module) return;
    m_module = m_services.loadLibrary(m_path);
    if (!m_module) {
        char text[400];
        // A long path is cut to fit the buffer, and the text still ends in a null.
        std::snprintf(text, sizeof text, "Could not locate %s or you may be low on memory.",
                      m_path.c_str());
        m_services.messageBox(nullptr, text, text, HostServices::BoxButtons::Ok);
        return;
    }
    m_loaded = true;
    auto getDllType = exportOf<GetDllTypeFn>("getDllType");
    if (!getDllType) {
        m_services.messageBox(nullptr, "not a valid component for tessivar", "Error",
                              HostServices::BoxButtons::Ok);
        m_loaded = false;  // the library stays mapped until the record goes
        // Records the type as asked for and missing, so isType() matches nothing and no new probe
        // is made for it.
        m_dllType = CachedText{true, std::nullopt};
        return;
    }
    const char* type = getDllType();
    // Replaces whatever an earlier probe cached with the answer of the library now in use.
    m_dllType = CachedText{true, type ? std::optional<std::string>(type) : std::nullopt};
    if (auto fn = exportOf<SetConfigFn>("setConfig")) fn(settingsDir.c_str());
    if (auto fn = exportOf<SetSkinFn>("setSkin")) fn(skinDir.c_str());
    if (auto fn = exportOf<SetGlobalFn>("setGlobal")) fn(globalDir.c_str());
    // Instances added before loading are kept and created in the loop below; only an empty record
    // gets its instance 0 here.
    if (m_instances.count == 0) addInstance(true);
    for (int i = 0; i < m_instances.count; ++i) {
        // create() carries no index while setConstraints() does, so there is one create() for each
        // instance, in list order, to keep the library's numbering in step with m_instances.
        create();
        setConstraints(i);
    }
}

ComponentInstance* ComponentRecord::instance(int index) {
    return static_cast<ComponentInstance*>(m_instances.get(index));
}

// Only extends the host's list and returns the new position; a caller that adds to a loaded
// library must follow with create().
int ComponentRecord::addInstance(bool hostPlaced) {
    auto* instance = new ComponentInstance;
    instance->hostPlaced = hostPlaced;
    return m_instances.add(instance);
}

int32_t ComponentRecord::create() {
    auto fn = exportOf<CreateFn>("create");
    return fn ? fn(m_hostWindow, m_hostInstance) : 0;
}

void ComponentRecord::setConstraints(int index) {
    ComponentInstance* placed = instance(index);
    auto fn = exportOf<SetConstraintsFn>("setConstraints");
    if (!placed || !fn) return;
    // The library gets edges, not sizes: x 10, y 20, width 100 and height 50 become {10, 20, 110,
    // 70}. The rectangle is a local, valid only during the call.
    RECT rect = placed->rect();
    fn(index, &rect);
}

// Puts the instances under the host window and keeps each answer in handle, 0 when the export is
// missing.
void ComponentRecord::initControls() {
    for (int i = 0; i < m_instances.count; ++i) instance(i)->handle = initControl(i, m_hostWindow);
}

INT_PTR ComponentRecord::initControl(int32_t index, HWND parent) {
    auto fn = exportOf<InitControlFn>("initControl");
    return fn ? fn(index, parent) : 0;
}

int32_t ComponentRecord::addCompPtr(int32_t event, void* payload) {
    auto fn = exportOf<AddCompPtrFn>("addCompPtr");
    return fn ? fn(event, payload) : -999;
}

int32_t ComponentRecord::getVersion() {
    auto fn = exportOf<GetVersionFn>("getVersion");
    return fn ? fn() : -1;
}

// number is kept on the host's side even when the library lacks the export.
void ComponentRecord::setNumber(int32_t value) {
    number = value;
    if (auto fn = exportOf<SetNumberFn>("setNumber")) fn(value);
}

void ComponentRecord::setVariableBool(const char* name, bool value) {
    if (auto fn = exportOf<SetVariableBoolFn>("setVariableBool")) fn(name, value ? 1 : 0);
}

void ComponentRecord::hideAll() {
    if (auto fn = exportOf<HideAllFn>("hideAll")) fn();
}

void ComponentRecord::start() {
    if (auto fn = exportOf<StartFn>("start")) fn();
}

int32_t ComponentRecord::getNumPrefEntries() {
    auto fn = exportOf<GetNumPrefEntriesFn>("getNumPrefEntries");
    return fn ? fn() : 0;
}

PrefEntry* ComponentRecord::getPrefEntries() {
    auto fn = exportOf<GetPrefEntriesFn>("getPrefEntries");
    return fn ? fn() : nullptr;
}

// The result says only whether the export exists, not what the library did with the page.
bool ComponentRecord::showPrefs(bool show, HWND dialog, const char* page) {
    auto fn = exportOf<ShowPrefsFn>("showPrefs");
    if (!fn) return false;
    fn(show ? 1 : 0, dialog, page);
    return true;
}

void ComponentRecord::showPrefs2(HWND dialog, const char* entry, int32_t a, int32_t b) {
    if (auto fn = exportOf<ShowPrefs2Fn>("showPrefs2")) fn(dialog, entry, a, b);
}

void ComponentRecord::prefOk() {
    if (auto fn = exportOf<PrefOkFn>("prefOk")) fn();
}

void ComponentRecord::prefApply() {
    if (auto fn = exportOf<PrefApplyFn>("prefApply")) fn();
}

void ComponentRecord::prefCancel() {
    if (auto fn = exportOf<PrefCancelFn>("prefCancel")) fn();
}

// A null answer gets the same fallback as a missing export. The text is returned as a copy, so
// callers hold no library memory.
std::string ComponentRecord::mediumName() {
    auto fn = exportOf<GetMediumNameFn>("getMediumName");
    const char* text = fn ? fn() : nullptr;
    return text ? text : "Unknown Medium";
}

std::string ComponentRecord::mediumDescription() {
    auto fn = exportOf<GetMediumDescriptionFn>("getMediumDescription");
    const char* text = fn ? fn() : nullptr;
    return text ? text : "Unknown Description";
}

void ComponentRecord::showConnectionDialog(bool show, HWND dialog) {
    if (auto fn = exportOf<ShowConnectionDialogFn>("showConnectionDialog")) fn(show ? 1 : 0, dialog);
}

// An empty result keeps a missing export apart from every number the library may answer, 0
// included.
std::optional<int32_t> ComponentRecord::connectResult(bool chosen) {
    auto fn = exportOf<ConnectResultFn>("connectResult");
    if (!fn) return std::nullopt;
    return fn(chosen ? 1 : 0);
}

int32_t ComponentRecord::showConnectionWizard(bool show, HWND wizard) {
    auto fn = exportOf<ShowConnectionWizardFn>("showConnectionWizard");
    return fn ? fn(show ? 1 : 0, wizard) : -1;
}

int32_t ComponentRecord::connectionWizardOk() {
    auto fn = exportOf<ConnectionWizardOkFn>("connectionWizardOk");
    return fn ? fn() : -1;
}

int32_t ComponentRecord::connectionWizardCancel() {
    auto fn = exportOf<ConnectionWizardCancelFn>("connectionWizardCancel");
    return fn ? fn() : -1;
}
