// Reading contacts out of an ICQ contact database.
#include "icq_database.h"

#include <algorithm>

#include "wire/byte_reader.h"

namespace oscar {

namespace {

// The properties' value types.
enum PropertyType : uint8_t {
    BYTE_VALUE = 'd',
    BYTE_VALUE_2 = 'e',
    WORD_VALUE = 'f',
    WORD_VALUE_2 = 'g',
    NUMBER_VALUE = 'h',
    NUMBER_VALUE_2 = 'i',
    TEXT_VALUE = 'k',
    LIST_VALUE = 'm',
};

// Bytes of a fixed-size value of that type; 0 for the others.
size_t fixedSize(uint8_t type) {
    switch (type) {
    case BYTE_VALUE:
    case BYTE_VALUE_2: return 1;
    case WORD_VALUE:
    case WORD_VALUE_2: return 2;
    case NUMBER_VALUE:
    case NUMBER_VALUE_2: return 4;
    default: return 0;
    }
}

std::string textValue(ByteReader& reader) {
    // The stored length may count closing zero bytes, which are trimmed: length 4 with "Ann" and a
    // zero gives "Ann". A length past the end shows in the reader's failed state, which the caller
    // checks.
    std::string_view text = reader.bytes(reader.u16le());
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    return std::string(text);
}

// A list: its element count and type, then the elements one after another.
// Elements of a type without a known size are not read.
void skipList(ByteReader& reader) {
    uint32_t count = reader.u32le();
    uint8_t type = reader.u8();
    if (type == TEXT_VALUE) {
        // Text elements have their own lengths and must be stepped over one by one. The failed()
        // test ends the loop early when a huge count outruns the data.
        for (uint32_t i = 0; i < count && !reader.failed(); ++i) reader.skip(reader.u16le());
        return;
    }
    // The product is taken in 64 bits: 0x40000001 elements of 4 bytes would wrap to 4 in 32 bits
    // and pass the check below.
    uint64_t bytes = uint64_t{count} * fixedSize(type);
    if (bytes > reader.remaining())
        reader.bytes(reader.remaining() + 1);  // fails the reader
    else
        reader.skip(static_cast<size_t>(bytes));
}

}  // namespace

bool readIcqContact(std::string_view body, IcqContact& contact) {
    ByteReader reader(body);
    reader.skip(6);
    if (reader.u32le() != kDatContactType) return false;
    reader.skip(6);
    uint32_t leading = reader.u32le();
    for (uint32_t i = 0; i < leading && !reader.failed(); ++i) {
        // The entry's length lies 10 bytes into it, so a second reader looks ahead while the main
        // one stays at the start. The whole entry is 12 bytes plus that length: a length of 5
        // moves on by 17.
        ByteReader entry(body, reader.position());
        entry.skip(10);
        size_t length = entry.u16le();
        reader.skip(length + 12);
    }
    reader.skip(2);
    uint32_t groups = reader.u32le();
    uint32_t uin = 0;
    std::string nickname;
    // UIN and nickname carry over from group to group. The first group that ends with a nonzero
    // UIN known completes the contact, so a nickname in a later group is not seen.
    for (uint32_t group = 0; group < groups && !reader.failed(); ++group) {
        reader.skip(2);
        uint32_t properties = reader.u32le();
        for (uint32_t i = 0; i < properties && !reader.failed(); ++i) {
            std::string_view name = reader.bytes(reader.u16le());
            // The type is read without moving the main reader, because a byte that is no known
            // type must be left in place as the start of the next property.
            ByteReader peek(body, reader.position());
            uint8_t type = peek.u8();
            if (peek.failed()) return false;
            if (size_t size = fixedSize(type)) {
                reader.skip(1);
                ByteReader value(body, reader.position());
                // `value` is set at the number before the main reader steps over it. A property of
                // that name with another size is stepped over but not taken as the UIN.
                if (reader.skip(size) && name.starts_with("UIN") && size == 4) uin = value.u32le();
            } else if (type == TEXT_VALUE) {
                reader.skip(1);
                std::string text = textValue(reader);
                if (!reader.failed() && name.starts_with("NickNam") && !text.empty()) nickname = std::move(text);
            } else if (type == LIST_VALUE) {
                reader.skip(1);
                skipList(reader);
            }
            // Any other type byte has no value: the next property starts at it.
        }
        // This comes before the UIN test, so a group that runs past the body rejects the contact
        // even when its UIN was already read.
        if (reader.failed()) return false;
        if (uin != 0) {
            contact.uin = uin;
            contact.nickname = std::move(nickname);
            return true;
        }
    }
    return false;
}

IcqDatabase readIcqDatabase(ByteSource& index, ByteSource& data) {
    IcqDatabase database;
    std::string bytes;
    if (!index.read(0, kIdxHeaderSize, bytes)) {
        database.result = IcqDatabaseResult::Malformed;
        return database;
    }
    uint32_t version = ByteReader(bytes, 16).u32le();
    if (version != 17 && version != 18) {
        database.result = IcqDatabaseResult::WrongVersion;
        return database;
    }
    // The index is read in runs of whole entries.
    constexpr size_t kRun = 4096 * kIdxEntrySize;
    // The header was read, so the size is at least its 225 bytes and the subtraction cannot wrap.
    // A partial entry at the end is dropped: 270 bytes leave 45, which makes 2 entries.
    const uint64_t entries = (index.size() - kIdxHeaderSize) / kIdxEntrySize;
    std::string header, body;
    // With 5000 entries the first run reads 4096 and the second 904.
    for (uint64_t first = 0; first < entries; first += kRun / kIdxEntrySize) {
        size_t count = static_cast<size_t>(std::min<uint64_t>(entries - first, kRun / kIdxEntrySize));
        if (!index.read(kIdxHeaderSize + first * kIdxEntrySize, count * kIdxEntrySize, bytes)) break;
        for (size_t i = 0; i < count; ++i) {
            ByteReader entry(bytes, i * kIdxEntrySize);
            if (entry.u32le() != kIdxUsedEntry) continue;
            // The mark's 4 bytes and these 12 put the record offset at byte 16, the last field of
            // the 20-byte entry.
            entry.skip(12);
            uint64_t offset = entry.u32le();
            // A record that cannot be read or does not fit costs just its own entry; the remaining
            // ones are still tried.
            if (!data.read(offset, kDatRecordHeaderSize, header)) continue;
            ByteReader record(header);
            uint32_t length = record.u32le();
            if (record.u32le() != 1 || static_cast<uint8_t>(header[12]) != kDatRecordMark) continue;
            // The limit is tested before the read, so a wild length does not make the body buffer
            // grow to match.
            if (length > kDatBodyLimit || !data.read(offset + kDatRecordHeaderSize, length, body)) continue;
            IcqContact contact;
            if (readIcqContact(body, contact)) database.contacts.push_back(std::move(contact));
        }
    }
    return database;
}

}  // namespace oscar
