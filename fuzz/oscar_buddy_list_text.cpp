// AIM buddy list files (".blt") as a user may hand them to the buddy
// wizard: read from disk as the importer reads them. Every buddy found has
// a name of one line within the line limit, and alert flags are only the
// three the format names.
#include <stddef.h>
#include <stdint.h>

#include "blt_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeScratchFile("list.blt", data, size);
    oscar::BltList list;
    if (!oscar::readBltFile(path, list)) __builtin_trap();  // a file within the limit is read
    for (const oscar::BltBuddy& buddy : list.buddies) {
        if (buddy.name.empty() || buddy.name.size() > oscar::kBltLineLimit) __builtin_trap();
        if (buddy.name.find('\n') != std::string::npos || buddy.group.find('\n') != std::string::npos)
            __builtin_trap();
    }
    for (const oscar::BltAlert& alert : list.alerts)
        if (alert.flags & ~(2 | 4 | 8)) __builtin_trap();
    return 0;
}
