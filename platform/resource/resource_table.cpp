// Finds a module's compiled resource table through the symbol it exports, and
// resources in it by type and name (FindResource and friends).
#include "resource/resource_table.h"

#include <strings.h>

#include <cstdlib>

#include "winbase.h"
#include "winuser.h"

namespace platform::resource {
namespace {

// "#123" names an ordinal; other strings compare without case.
bool matches(uint16_t id, const char* text, const char* key) {
    // An integer key matches only entries without a text, so a named entry is not found through
    // whatever its id field holds.
    if (IS_INTRESOURCE(key)) {
        return text == nullptr && id == LOWORD(reinterpret_cast<ULONG_PTR>(key));
    }
    if (key[0] == '#') {
        char* end = nullptr;
        unsigned long ordinal = std::strtoul(key + 1, &end, 10);
        // The whole rest of the key must be digits: "#12" matches id 12, while "#" and "#12x"
        // match nothing.
        return text == nullptr && *end == '\0' && end != key + 1 && ordinal == id;
    }
    return text != nullptr && strcasecmp(text, key) == 0;
}

}  // namespace

const TessivarResourceModule* moduleTable(HMODULE module) {
    // GetProcAddress finds only the module's own symbol, never a dependency's.
    DWORD savedError = GetLastError();
    auto symbol = GetProcAddress(module ? module : GetModuleHandle(nullptr), TESSIVAR_RESOURCE_SYMBOL);
    // A module without a table is an ordinary result here, so the failed symbol lookup must not
    // change the caller's last error.
    SetLastError(savedError);
    auto* table = reinterpret_cast<const TessivarResourceModule*>(symbol);
    return table && table->version == TESSIVAR_RESOURCE_VERSION ? table : nullptr;
}

const TessivarResourceEntry* find(HMODULE module, const char* type, const char* name) {
    const TessivarResourceModule* table = moduleTable(module);
    if (!table || !type || !name) {
        return nullptr;
    }
    // The search is linear and the first match wins if entries are duplicated.
    for (uint32_t i = 0; i < table->count; ++i) {
        const TessivarResourceEntry& entry = table->entries[i];
        if (matches(entry.typeId, entry.typeName, type) && matches(entry.nameId, entry.nameName, name)) {
            return &entry;
        }
    }
    return nullptr;
}

std::span<const uint8_t> bytes(HMODULE module, const char* type, const char* name) {
    const TessivarResourceEntry* entry = find(module, type, name);
    return entry ? std::span<const uint8_t>(entry->data, entry->size) : std::span<const uint8_t>();
}

}  // namespace platform::resource

using platform::resource::find;

HRSRC WINAPI FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    // The handle is the address of the table entry itself. Note that find takes the type before
    // the name, the reverse of this function.
    return reinterpret_cast<HRSRC>(const_cast<TessivarResourceEntry*>(find(module, type, name)));
}

HRSRC WINAPI FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD) {
    return FindResource(module, name, type);
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    if (!resource) {
        return nullptr;
    }
    auto* entry = reinterpret_cast<const TessivarResourceEntry*>(resource);
    // The returned handle is directly the address of the data, which is why LockResource can hand
    // it back unchanged.
    return const_cast<unsigned char*>(entry->data);
}

LPVOID WINAPI LockResource(HGLOBAL data) {
    return data;
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
    return resource ? reinterpret_cast<const TessivarResourceEntry*>(resource)->size : 0;
}

BOOL WINAPI FreeResource(HGLOBAL) {
    // Loading allocates nothing, so there is nothing to release. FALSE is the value Win32
    // documents for success.
    return FALSE;
}
