// LoadLibrary and friends over dlopen, with DllMain attach and detach.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal/last_error.h"
#include "internal/module.h"
#include "internal/module_release.h"
#include "internal/path.h"
#include "winbase.h"

namespace error = platform::error;

namespace {

struct LoadedModule {
    void* library;
    int references;
    DLLMAIN entry;
    uint64_t generation;  // tells this load from a later one at the same address
    // GetProcAddress's answers (null for a name the module lacks): the host
    // looks an export up on every routed event, and checking that a symbol
    // is the module's own walks the dynamic linker's tables.
    std::unordered_map<std::string, void*> symbols;
};

struct Loader {
    std::recursive_mutex loading;  // one LoadLibrary/FreeLibrary at a time; DllMain may load more
    std::mutex table;              // guards modules and nextGeneration; short lookups, never held across DllMain
    std::map<uintptr_t, LoadedModule> modules;
    uint64_t nextGeneration = 0;
};

Loader& loader() {
    static Loader* l = new Loader;  // never destroyed: threads may outlive static destruction
    return *l;
}

uintptr_t baseOfLibrary(void* library) {
    link_map* map = nullptr;
    Dl_info info;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(map->l_ld, &info)) return 0;
    return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

struct MappedObject {
    uintptr_t base = 0;
    std::string name;  // empty for the executable
    bool found = false;
};

// The mapped object whose load address is base, found among everything the
// process has mapped (also libraries it was linked with). The load address
// is where the first loaded segment's page starts, as dladdr reports it;
// it is worked out here, as the dynamic linker must not be asked anything
// from within its list walk: that would wait on a lock a library being
// loaded or released on another thread holds, while it waits for the walk.
MappedObject findMapped(uintptr_t base) {
    MappedObject wanted;
    wanted.base = base;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* object = static_cast<MappedObject*>(data);
            static const uintptr_t pageMask = ~(static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) - 1);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
                if (info->dlpi_addr + (info->dlpi_phdr[i].p_vaddr & pageMask) == object->base) {
                    object->name = info->dlpi_name ? info->dlpi_name : "";
                    object->found = true;
                    return 1;
                }
                break;
            }
            return 0;
        },
        &wanted);
    return wanted;
}

void* executableLibrary() {
    static void* self = dlopen(nullptr, RTLD_NOW);
    return self;
}

uintptr_t executableBase() {
    static const uintptr_t base = baseOfLibrary(executableLibrary());
    return base;
}

// A dlopen handle for any mapped module, without changing what is loaded.
void* libraryOf(HMODULE module) {
    const auto base = reinterpret_cast<uintptr_t>(module);
    if (base == 0) return nullptr;
    {
        Loader& l = loader();
        std::lock_guard lock(l.table);
        if (const auto it = l.modules.find(base); it != l.modules.end()) return it->second.library;
    }
    if (base == executableBase()) return executableLibrary();
    const MappedObject object = findMapped(base);
    if (!object.found || object.name.empty()) return nullptr;
    void* library = dlopen(object.name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);  // still mapped: only the lookup handle was wanted
    return library;
}

// A symbol the module itself defines, not one of its dependencies'.
void* ownSymbol(void* library, uintptr_t base, const char* name) {
    void* symbol = dlsym(library, name);
    Dl_info info;
    if (!symbol || !dladdr(symbol, &info) || reinterpret_cast<uintptr_t>(info.dli_fbase) != base) return nullptr;
    return symbol;
}

std::string executableDirectory() {
    std::error_code failure;
    return std::filesystem::read_symlink("/proc/self/exe", failure).parent_path().string();
}

bool isFile(const std::string& hostPath) {
    std::error_code failure;
    return std::filesystem::is_regular_file(hostPath, failure);
}

// The host file a LoadLibrary name stands for, or empty.
std::string locateLibrary(std::string name) {
    const size_t lastSeparator = name.find_last_of("\\/:");
    const std::string base = lastSeparator == std::string::npos ? name : name.substr(lastSeparator + 1);
    if (base.find('.') == std::string::npos) name += ".dll";
    std::string found;
    if (lastSeparator != std::string::npos) {
        found = platform::path::toHost(name);
    } else {
        for (const std::string& directory : {executableDirectory(), std::string(".")}) {
            found = platform::path::toHost(platform::path::toWin32(directory) + "\\" + name);
            if (isFile(found)) break;
        }
    }
    if (!isFile(found)) return {};
    std::error_code failure;
    return std::filesystem::canonical(found, failure).string();
}

}  // namespace

HMODULE platform::module::containing(const void* address) {
    Dl_info info;
    if (!address || !dladdr(address, &info)) return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE WINAPI LoadLibrary(LPCSTR fileName) {
    if (!fileName || !*fileName) return error::set(ERROR_INVALID_PARAMETER), nullptr;
    const std::string hostPath = locateLibrary(fileName);
    if (hostPath.empty()) return error::set(ERROR_MOD_NOT_FOUND), nullptr;

    Loader& l = loader();
    std::lock_guard loading(l.loading);
    void* library = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return error::set(ERROR_BAD_EXE_FORMAT), nullptr;
    const uintptr_t base = baseOfLibrary(library);
    DLLMAIN entry;
    {
        std::lock_guard table(l.table);
        auto [it, first] = l.modules.try_emplace(base, LoadedModule{library, 0, nullptr, ++l.nextGeneration, {}});
        if (++it->second.references > 1) {
            dlclose(library);  // the table keeps one dlopen reference per module
            return reinterpret_cast<HMODULE>(base);
        }
        entry = reinterpret_cast<DLLMAIN>(ownSymbol(library, base, "DllMain"));
        it->second.entry = entry;
    }
    const auto module = reinterpret_cast<HMODULE>(base);
    if (entry && !entry(module, DLL_PROCESS_ATTACH, nullptr)) {
        entry(module, DLL_PROCESS_DETACH, nullptr);
        {
            std::lock_guard table(l.table);
            l.modules.erase(base);
        }
        dlclose(library);
        return error::set(ERROR_DLL_INIT_FAILED), nullptr;
    }
    return module;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    Loader& l = loader();
    std::lock_guard loading(l.loading);
    LoadedModule released;
    {
        std::lock_guard table(l.table);
        const auto it = l.modules.find(reinterpret_cast<uintptr_t>(module));
        if (it == l.modules.end()) return error::set(ERROR_INVALID_HANDLE), FALSE;
        if (--it->second.references > 0) return TRUE;
        released = it->second;
        l.modules.erase(it);
    }
    if (released.entry) released.entry(module, DLL_PROCESS_DETACH, nullptr);
    dlclose(released.library);
    platform::module::forgetClassesOf(module);
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    // Names below 0x10000 are ordinals, which shared libraries do not have.
    if (!name || reinterpret_cast<uintptr_t>(name) < 0x10000) return error::set(ERROR_PROC_NOT_FOUND), nullptr;
    const auto base = reinterpret_cast<uintptr_t>(module);
    Loader& l = loader();
    std::optional<uint64_t> generation;  // set for a module LoadLibrary loaded
    {
        std::lock_guard table(l.table);
        if (const auto it = l.modules.find(base); it != l.modules.end()) {
            const auto known = it->second.symbols.find(name);
            if (known != it->second.symbols.end()) {
                if (!known->second) return error::set(ERROR_PROC_NOT_FOUND), nullptr;
                return reinterpret_cast<FARPROC>(known->second);
            }
            generation = it->second.generation;
        }
    }
    void* library = libraryOf(module);
    if (!library) return error::set(ERROR_INVALID_HANDLE), nullptr;
    // Outside the table lock: dlsym and dladdr take the dynamic linker's lock.
    void* symbol = ownSymbol(library, base, name);
    if (generation) {
        std::lock_guard table(l.table);
        const auto it = l.modules.find(base);
        if (it != l.modules.end() && it->second.generation == *generation) it->second.symbols.emplace(name, symbol);
    }
    if (!symbol) return error::set(ERROR_PROC_NOT_FOUND), nullptr;
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE WINAPI GetModuleHandle(LPCSTR moduleName) {
    if (!moduleName) return reinterpret_cast<HMODULE>(executableBase());
    std::string wanted = moduleName;
    const size_t lastSeparator = wanted.find_last_of("\\/:");
    const bool byPath = lastSeparator != std::string::npos;
    if ((byPath ? wanted.substr(lastSeparator + 1) : wanted).find('.') == std::string::npos) wanted += ".dll";
    if (byPath) wanted = platform::path::toHost(wanted);
    std::vector<uintptr_t> bases;
    {
        Loader& l = loader();
        std::lock_guard table(l.table);
        for (const auto& entry : l.modules) bases.push_back(entry.first);
    }
    for (uintptr_t base : bases) {  // outside the table lock: dl_iterate_phdr takes the dynamic linker's lock
        const std::string file = findMapped(base).name;
        const std::string compared = byPath ? file : std::filesystem::path(file).filename().string();
        if (byPath ? compared == wanted : platform::path::equalNoCase(compared, wanted))
            return reinterpret_cast<HMODULE>(base);
    }
    error::set(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD WINAPI GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
    std::string file;
    if (!module || reinterpret_cast<uintptr_t>(module) == executableBase()) {
        std::error_code failure;
        file = std::filesystem::read_symlink("/proc/self/exe", failure).string();
    } else {
        const MappedObject object = findMapped(reinterpret_cast<uintptr_t>(module));
        if (!object.found) return error::set(ERROR_MOD_NOT_FOUND), 0;
        file = object.name;
    }
    if (!buffer || size == 0) return error::set(ERROR_INSUFFICIENT_BUFFER), 0;
    const std::string shown = platform::path::toWin32(file);
    if (shown.size() + 1 > size) {
        std::memcpy(buffer, shown.data(), size - 1);
        buffer[size - 1] = '\0';
        error::set(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, shown.c_str(), shown.size() + 1);
    return static_cast<DWORD>(shown.size());
}
