// Strict decoding of BMP files, packed DIBs and icon images.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "internal/bmp.h"

namespace platform::bmp {

namespace {

constexpr int kMaxDimension = 32767;
// The same limit as for bitmaps, so a decoded image fits the surface made for it. For icons it
// applies to the colour and mask rows together.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Assembled byte by byte, so the data needs no alignment. The casts come before the shifts because
// a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t tablePixel(const std::vector<RGBQUAD>& table, unsigned index) {
    // A table may be shorter than its depth allows: with 10 entries at 4 bits per pixel, index 12
    // is possible in the data and becomes black.
    if (index >= table.size()) return 0;
    const RGBQUAD& q = table[index];
    return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

// Filled only by readHeader, whose checks the decoders rely on: a non-zero height that std::abs
// can take, a positive width, and a table that lies inside the data.
struct Header {
    uint32_t headerSize;
    int width, height;  // height as stored (negative: top-down)
    int bitsPerPixel;
    size_t tableEntries;
};

// Reads and checks a DIB header; `available` is the number of bytes from the header on.
std::optional<Header> readHeader(const uint8_t* data, size_t available, int heightDivisor) {
    // The fixed fields read below all lie in the first 40 bytes, so this has to be checked before
    // any of them is read.
    if (available < 40) return std::nullopt;
    Header h{};
    h.headerSize = read32(data);
    if (h.headerSize != 40 && h.headerSize != 108 && h.headerSize != 124) return std::nullopt;
    if (available < h.headerSize) return std::nullopt;
    h.width = static_cast<int32_t>(read32(data + 4));
    h.height = static_cast<int32_t>(read32(data + 8));
    const uint16_t planes = read16(data + 12);
    h.bitsPerPixel = read16(data + 14);
    const uint32_t compression = read32(data + 16);
    const uint32_t colorsUsed = read32(data + 32);
    if (planes != 1 || compression != BI_RGB) return std::nullopt;
    if (h.bitsPerPixel != 1 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8 && h.bitsPerPixel != 24 &&
        h.bitsPerPixel != 32)
        return std::nullopt;
    if (h.height == INT32_MIN) return std::nullopt;
    const int rows = std::abs(h.height);
    if (h.width <= 0 || rows == 0 || rows % heightDivisor != 0) return std::nullopt;
    // With a divisor of 2 up to 65534 stored rows pass, which leaves at most 32767 rows of
    // picture.
    if (h.width > kMaxDimension || rows > kMaxDimension * heightDivisor) return std::nullopt;
    if (static_cast<uint64_t>(h.width) * static_cast<uint64_t>(rows) > kMaxPixels) return std::nullopt;
    if (h.bitsPerPixel <= 8) {
        const uint32_t full = 1u << h.bitsPerPixel;
        if (colorsUsed > full) return std::nullopt;
        // Zero means a full table: 16 entries at 4 bits, 256 at 8 bits.
        h.tableEntries = colorsUsed ? colorsUsed : full;
    } else {
        if (colorsUsed > 256) return std::nullopt;
        // The entries still take up space before the pixels, so they must be counted to find where
        // the bits start.
        h.tableEntries = colorsUsed;  // an optimisation hint for palettes; not used for pixels
    }
    // Cannot wrap, since the header size was compared with available above.
    if (available - h.headerSize < h.tableEntries * 4) return std::nullopt;
    return h;
}

std::vector<RGBQUAD> readTable(const uint8_t* p, size_t entries) {
    std::vector<RGBQUAD> table(entries);
    // Entries are stored as blue, green, red and an unused byte, which is replaced by 0.
    for (size_t i = 0; i < entries; ++i) table[i] = RGBQUAD{p[i * 4], p[i * 4 + 1], p[i * 4 + 2], 0};
    return table;
}

// Decodes the pixels of `rows` rows starting at `bits` (which must hold them).
Image makeImage(const Header& h, int rows, const uint8_t* tableBytes, const uint8_t* bits) {
    Image image;
    image.width = h.width;
    image.height = rows;
    image.bitsPerPixel = h.bitsPerPixel;
    image.topDown = h.height < 0;
    if (h.bitsPerPixel <= 8) image.colorTable = readTable(tableBytes, h.tableEntries);
    image.pixels.resize(static_cast<size_t>(h.width) * rows);
    unpackRows(bits, h.width, rows, h.bitsPerPixel, image.topDown, image.colorTable, image.pixels.data());
    return image;
}

}  // namespace

// Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 * 4 = 12 bytes
// instead of 9.
size_t dibStride(int width, int bitsPerPixel) {
    return ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// The caller must supply stride * height readable bytes and room for width * height pixels. Depths
// other than 24 and 32 go through the table and must be 1, 4 or 8.
void unpackRows(const uint8_t* bits, int width, int height, int bpp, bool topDown, const std::vector<RGBQUAD>& table,
                uint32_t* pixels) {
    const size_t stride = dibStride(width, bpp);
    for (int y = 0; y < height; ++y) {
        // A bottom-up image stores its last row first: with 10 rows, output row 0 is read from
        // stored row 9.
        const uint8_t* src = bits + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        uint32_t* dst = pixels + static_cast<size_t>(y) * width;
        switch (bpp) {
        case 32:
            // The fourth byte is dropped, so pixels compare equal by colour alone: 0x80FF0000
            // becomes 0xFF0000.
            for (int x = 0; x < width; ++x) dst[x] = read32(src + x * 4) & 0xFFFFFF;
            break;
        case 24:
            for (int x = 0; x < width; ++x)
                dst[x] = (static_cast<uint32_t>(src[x * 3 + 2]) << 16) | (static_cast<uint32_t>(src[x * 3 + 1]) << 8) |
                         src[x * 3];
            break;
        default: {
            const int perByte = 8 / bpp;
            const unsigned mask = (1u << bpp) - 1;
            for (int x = 0; x < width; ++x) {
                // Pixels fill a byte from the high bits down. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0; at 1 bit, x = 9 reads byte 1 with a shift of 6.
                const int shift = 8 - bpp * (x % perByte + 1);
                dst[x] = tablePixel(table, (src[x / perByte] >> shift) & mask);
            }
        }
        }
    }
}

void packRows(const uint32_t* pixels, int width, int height, int bpp, bool topDown, const std::vector<RGBQUAD>& table,
              uint8_t* bits) {
    const size_t stride = dibStride(width, bpp);
    // Remembers the index found for each colour during this call, so the table is searched once
    // per distinct colour rather than once per pixel.
    std::unordered_map<uint32_t, unsigned> nearest;
    auto indexOf = [&](uint32_t pixel) {
        auto found = nearest.find(pixel);
        if (found != nearest.end()) return found->second;
        unsigned best = 0;
        long bestDistance = -1;
        for (unsigned i = 0; i < table.size(); ++i) {
            const long dr = static_cast<long>((pixel >> 16) & 0xFF) - table[i].rgbRed;
            const long dg = static_cast<long>((pixel >> 8) & 0xFF) - table[i].rgbGreen;
            const long db = static_cast<long>(pixel & 0xFF) - table[i].rgbBlue;
            const long distance = dr * dr + dg * dg + db * db;
            // The strict comparison gives ties to the lowest index. With black and white entries,
            // 0x808080 is 49152 from black and 48387 from white, so it becomes white. An empty
            // table gives index 0.
            if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
        }
        nearest.emplace(pixel, best);
        return best;
    };
    for (int y = 0; y < height; ++y) {
        uint8_t* dst = bits + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        const uint32_t* src = pixels + static_cast<size_t>(y) * width;
        // Needed before the loop because indexes are merged with |=, and old bits would show
        // through. It also zeroes the row padding and the fourth byte of 32-bit pixels.
        std::memset(dst, 0, stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = src[x];
            if (bpp == 32) {
                dst[x * 4] = p & 0xFF, dst[x * 4 + 1] = (p >> 8) & 0xFF, dst[x * 4 + 2] = (p >> 16) & 0xFF;
            } else if (bpp == 24) {
                dst[x * 3] = p & 0xFF, dst[x * 3 + 1] = (p >> 8) & 0xFF, dst[x * 3 + 2] = (p >> 16) & 0xFF;
            } else {
                const int perByte = 8 / bpp;
                const int shift = 8 - bpp * (x % perByte + 1);
                dst[x / perByte] |= static_cast<uint8_t>(indexOf(p) << shift);
            }
        }
    }
}

std::optional<Image> decodeDib(const uint8_t* data, size_t size) {
    const auto h = readHeader(data, size, 1);
    if (!h) return std::nullopt;
    const size_t bitsOffset = h->headerSize + h->tableEntries * 4;
    const size_t rows = static_cast<size_t>(std::abs(h->height));
    // Dividing the remaining bytes avoids a product that could overflow, and rows is never zero
    // here. With a stride of 12 and 10 rows, 119 bytes give 11 and fail; 120 pass.
    if ((size - bitsOffset) / rows < dibStride(h->width, h->bitsPerPixel)) return std::nullopt;
    return makeImage(*h, static_cast<int>(rows), data + h->headerSize, data + bitsOffset);
}

std::optional<Image> decodeFile(const uint8_t* data, size_t size) {
    if (size < 14 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
    const uint32_t bitsOffset = read32(data + 10);
    const auto h = readHeader(data + 14, size - 14, 1);
    if (!h) return std::nullopt;
    // The pixels may start later than the table's end but not inside the header or table: a 24-bit
    // file with a 40-byte header and no table needs at least 14 + 40 = 54. The offset must also be
    // below size, so that the subtraction below cannot wrap.
    if (bitsOffset < 14 + h->headerSize + h->tableEntries * 4 || bitsOffset >= size) return std::nullopt;
    const size_t rows = static_cast<size_t>(std::abs(h->height));
    if ((size - bitsOffset) / rows < dibStride(h->width, h->bitsPerPixel)) return std::nullopt;
    return makeImage(*h, static_cast<int>(rows), data + 14 + h->headerSize, data + bitsOffset);
}

std::optional<IconImage> decodeIconDib(const uint8_t* data, size_t size) {
    const auto h = readHeader(data, size, 2);
    if (!h || h->height < 0) return std::nullopt;  // icon images are stored bottom-up
    const int rows = h->height / 2;
    const size_t bitsOffset = h->headerSize + h->tableEntries * 4;
    // The colour rows come first and the 1-bit mask follows. For a 16 x 16 image at 32 bits that
    // is 64 * 16 = 1024 bytes of colour and 4 * 16 = 64 of mask.
    const size_t colorBytes = dibStride(h->width, h->bitsPerPixel) * rows;
    const size_t maskBytes = dibStride(h->width, 1) * rows;
    // The second subtraction is evaluated only once the first test has shown that the colour bytes
    // fit, so it cannot wrap.
    if (size - bitsOffset < colorBytes || size - bitsOffset - colorBytes < maskBytes) return std::nullopt;
    IconImage icon;
    icon.color = makeImage(*h, rows, data + h->headerSize, data + bitsOffset);
    std::vector<uint32_t> mask(static_cast<size_t>(h->width) * rows);
    const std::vector<RGBQUAD> blackWhite = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    unpackRows(data + bitsOffset + colorBytes, h->width, rows, 1, false, blackWhite, mask.data());
    icon.transparent.resize(mask.size());
    // A set mask bit was unpacked as white, so any non-zero value marks a transparent pixel.
    for (size_t i = 0; i < mask.size(); ++i) icon.transparent[i] = mask[i] != 0;
    return icon;
}

std::optional<IconImage> decodeIconFile(const uint8_t* data, size_t size, int wantedWidth, int wantedHeight) {
    if (size < 6 || read16(data) != 0) return std::nullopt;
    const uint16_t type = read16(data + 2), count = read16(data + 4);
    if ((type != 1 && type != 2) || count == 0 || size - 6 < static_cast<size_t>(count) * 16) return std::nullopt;
    int best = -1;
    long bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = data + 6 + i * 16;
        // One byte cannot hold 256, so the directory stores that size as 0.
        const int w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
        // The smallest sum of width and height differences wins, and the first entry wins a tie:
        // for a wanted 32 x 32, entries of 16 x 16 and 48 x 48 both score 32. Without a wanted
        // width the score is the entry's position, so the first entry is taken.
        const long score = wantedWidth <= 0 ? i : std::labs(w - wantedWidth) + std::labs(h - wantedHeight);
        if (best < 0 || score < bestScore) best = i, bestScore = score;
    }
    const uint8_t* entry = data + 6 + best * 16;
    const uint32_t length = read32(entry + 8), offset = read32(entry + 12);
    // The offset is tested first, which keeps size - offset from wrapping.
    if (offset >= size || length > size - offset) return std::nullopt;
    // Only the chosen entry is decoded; if that fails the result is empty, and no other entry is
    // tried.
    auto icon = decodeIconDib(data + offset, length);
    // Only type 2, the cursor format, keeps a hotspot in these two directory fields.
    if (icon && type == 2) icon->hotspot = POINT{read16(entry + 4), read16(entry + 6)};
    return icon;
}

}  // namespace platform::bmp
