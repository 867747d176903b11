// The resource table of one module, as tools/rc/rc.py generates it. Each
// module (executable or component) that has resources exports one such table
// under TESSIVAR_RESOURCE_SYMBOL; FindResource fetches it from the module
// handle, so loading a module for a probe runs no code of it.
#pragma once

#include <stdint.h>

#define TESSIVAR_RESOURCE_VERSION 1
#define TESSIVAR_RESOURCE_SYMBOL "TessivarResources"
#define TESSIVAR_RESOURCE_EXPORT __attribute__((visibility("default")))

// A type or name is an ordinal when its text is null, otherwise the text
// (upper case, as resource names compare without regard to case).
typedef struct TessivarResourceEntry {
    uint16_t typeId;
    const char* typeName;
    uint16_t nameId;
    const char* nameName;
    const unsigned char* data;
    uint32_t size;
} TessivarResourceEntry;

typedef struct TessivarResourceModule {
    uint32_t version;
    uint32_t count;
    const TessivarResourceEntry* entries;
} TessivarResourceModule;
