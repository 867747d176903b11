// Resource lookup inside the platform: a module's compiled table and the
// resources in it, for the loaders of strings, menus, images and dialogs.
#pragma once

#include <cstdint>
#include <span>

#include "resource_module.h"
#include "windef.h"

namespace platform::resource {

// The module's table, or null when it has none. A null module is the executable.
const TessivarResourceModule* moduleTable(HMODULE module);

const TessivarResourceEntry* find(HMODULE module, const char* type, const char* name);

// The bytes of a resource; empty when there is no such resource.
std::span<const uint8_t> bytes(HMODULE module, const char* type, const char* name);

}  // namespace platform::resource
