// LoadString: string tables are kept in blocks of 16 length-prefixed texts.
#include <cstring>

#include "resource/resource_reader.h"
#include "resource/resource_table.h"
#include "winuser.h"

using namespace platform::resource;

// Steps over the length-prefixed texts before the wanted one, narrows that text and copies what
// fits in size - 1 characters. The result leaves out the terminator; 0 means a bad buffer, a
// failed read or an empty text.
int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    // Id 37 gives block (37 >> 4) + 1 = 3 and slot 37 & 15 = 5.
    auto block = bytes(instance, RT_STRING, MAKEINTRESOURCE(((id & 0xFFFF) >> 4) + 1));
    ResourceReader reader(block);
    for (UINT slot = 0; slot < (id & 15); ++slot) {
        reader.bytes(size_t{reader.word()} * 2);
    }
    uint16_t length = reader.word();
    auto text = reader.bytes(size_t{length} * 2);
    if (reader.failed() || length == 0) {
        return 0;
    }
    std::string narrow = narrowFromWide(text);
    size_t count = std::min(narrow.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, narrow.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}
