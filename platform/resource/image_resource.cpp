// Bitmaps, icons and cursors from a module's resources: the loader GDI's
// LoadImage, LoadBitmap, LoadIcon and LoadCursor call for a module handle.
#include <cstdlib>

#include "internal/bmp.h"
#include "internal/gdi_images.h"
#include "resource/resource_reader.h"
#include "resource/resource_table.h"
#include "winuser.h"

namespace platform::resource {
namespace {

struct GroupEntry {
    int width;
    int height;
    int bits;
    uint16_t id;
};

// The image of an icon or cursor group closest to the wanted size (the
// system icon size when none is asked), the deeper one on a tie.
std::optional<GroupEntry> chooseImage(std::span<const uint8_t> group, bool cursor, int width, int height) {
    ResourceReader r(group);
    r.word();
    r.word();
    uint16_t count = r.word();
    if (width <= 0) width = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
    if (height <= 0) height = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
    std::optional<GroupEntry> best;
    int bestDistance = 0;
    for (uint16_t i = 0; i < count; ++i) {
        GroupEntry e{};
        if (cursor) {
            e.width = r.word();
            e.height = r.word() / 2;
        } else {
            e.width = r.byte();
            e.height = r.byte();
            r.byte();
            r.byte();
            if (e.width == 0) e.width = 256;
            if (e.height == 0) e.height = 256;
        }
        r.word();  // planes
        e.bits = r.word();
        r.dword();  // bytes
        e.id = r.word();
        if (r.failed()) return std::nullopt;
        int distance = std::abs(e.width - width) + std::abs(e.height - height);
        if (!best || distance < bestDistance || (distance == bestDistance && e.bits > best->bits)) {
            best = e;
            bestDistance = distance;
        }
    }
    return best;
}

HANDLE loadModuleImage(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags) {
    if (type == IMAGE_BITMAP) {
        auto data = bytes(module, RT_BITMAP, name);
        auto image = bmp::decodeDib(data.data(), data.size());
        return image ? gdi::bitmapFromImage(*image, (flags & LR_CREATEDIBSECTION) != 0) : nullptr;
    }
    bool cursor = type == IMAGE_CURSOR;
    auto group = bytes(module, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, name);
    auto entry = chooseImage(group, cursor, width, height);
    if (!entry) return nullptr;
    auto data = bytes(module, cursor ? RT_CURSOR : RT_ICON, MAKEINTRESOURCE(entry->id));
    POINT hotspot{};
    if (cursor) {
        ResourceReader r(data);
        hotspot.x = r.word();
        hotspot.y = r.word();
        if (r.failed()) return nullptr;
        data = data.subspan(4);
    }
    auto image = bmp::decodeIconDib(data.data(), data.size());
    if (!image) return nullptr;
    image->hotspot = hotspot;
    return gdi::iconFromImage(*image, !cursor);
}

const bool kLoaderSet = (gdi::setModuleImageLoader(&loadModuleImage), true);

}  // namespace
}  // namespace platform::resource
