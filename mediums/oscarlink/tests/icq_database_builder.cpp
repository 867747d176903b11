// Encoding ICQ contact databases for the tests.
#include "icq_database_builder.h"

#include <fstream>

namespace oscar::testing {

namespace {

// Low byte first: 0x1234 becomes 34 12.
void putU16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void putU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 16-bit length and then the bytes. Past 65535 the length wraps while the whole text is still
// appended, so keep texts shorter.
std::string counted(const std::string& text) {
    std::string out;
    putU16(out, static_cast<uint16_t>(text.size()));
    return out + text;
}

// Width in bytes of one list element. Letters not named here, such as 'h' and 'i', count as four.
size_t sizeOf(char type) {
    switch (type) {
    case 'd':
    case 'e': return 1;
    case 'f':
    case 'g': return 2;
    default: return 4;
    }
}

}  // namespace

// The terminating zero is part of the counted length: "Bob" gives k, 04 00, B o b 00, and an empty
// text has length 1, not 0.
IcqProperty IcqProperty::text(const std::string& name, const std::string& text) {
    return {name, "k" + counted(text + '\0')};
}

// The type letter is free but the value is four bytes whatever it says, so pass only letters of
// that width.
IcqProperty IcqProperty::number(const std::string& name, uint32_t value, char type) {
    std::string out(1, type);
    putU32(out, value);
    return {name, out};
}

IcqProperty IcqProperty::byte(const std::string& name, uint8_t value, char type) {
    return {name, std::string(1, type) + static_cast<char>(value)};
}

IcqProperty IcqProperty::word(const std::string& name, uint16_t value, char type) {
    std::string out(1, type);
    putU16(out, value);
    return {name, out};
}

IcqProperty IcqProperty::textList(const std::string& name, const std::vector<std::string>& texts) {
    std::string out = "m";
    putU32(out, static_cast<uint32_t>(texts.size()));
    // The element type stands once, before the elements, and is written even for an empty list.
    out += 'k';
    for (const std::string& text : texts) out += counted(text + '\0');
    return {name, out};
}

IcqProperty IcqProperty::valueList(const std::string& name, char elementType, uint32_t count) {
    std::string out = "m";
    putU32(out, count);
    out += elementType;
    // Filler bytes stand in for the values; 'h' with a count of 2 gives eight of them.
    out += std::string(count * sizeOf(elementType), '\x07');
    return {name, out};
}

IcqProperty IcqProperty::untyped(const std::string& name) { return {name, std::string()}; }

std::string icqContactBody(const std::vector<IcqPropertyGroup>& groups, int leading, uint32_t kind) {
    // The kind lands at offset 6 and the count of leading entries at offset 16. A reader test
    // overwrites bytes 16 to 19, so moving these fields breaks it.
    std::string body(6, '\0');
    putU32(body, kind);
    body += std::string(6, '\0');
    putU32(body, static_cast<uint32_t>(leading));
    for (int i = 0; i < leading; ++i) {
        std::string skipped = "skip me " + std::to_string(i);
        body += std::string(10, '\x01');
        putU16(body, static_cast<uint16_t>(skipped.size()));
        body += skipped;
    }
    body += std::string(2, '\0');
    putU32(body, static_cast<uint32_t>(groups.size()));
    for (const IcqPropertyGroup& group : groups) {
        body += std::string(2, '\0');
        putU32(body, static_cast<uint32_t>(group.size()));
        for (const IcqProperty& property : group) body += counted(property.name) + property.typedValue;
    }
    return body;
}

std::string icqContactBody(uint32_t uin, const std::string& nickname) {
    IcqPropertyGroup group = {IcqProperty::number("UIN", uin)};
    // The nickname goes ahead of the UIN because the reader test expects one that comes after it
    // to be ignored.
    if (!nickname.empty()) group.insert(group.begin(), IcqProperty::text("NickName", nickname));
    return icqContactBody({group});
}

// The version sits at offset 16 of the index and entries begin at 225. The data starts with 213
// filler bytes, so the first record's offset is 213.
IcqDatabaseBuilder::IcqDatabaseBuilder(uint32_t version) : m_index(16, '\0'), m_data(213, '\0') {
    putU32(m_index, version);
    m_index.resize(225, '\0');
}

// The header takes 28 bytes: length, one, four zeros, the mark at 12, fifteen zeros. The length is
// 64 bits wide so that 0xFFFFFFFF can be written as a false length while a negative value still
// means the real body size.
uint32_t IcqDatabaseBuilder::addRecord(const std::string& body, int64_t length, uint32_t one, uint8_t mark) {
    uint32_t offset = static_cast<uint32_t>(m_data.size());
    putU32(m_data, length < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(length));
    putU32(m_data, one);
    m_data += std::string(4, '\0');
    m_data += static_cast<char>(mark);
    m_data += std::string(15, '\0');
    m_data += body;
    return offset;
}

// An entry is 20 bytes: marker, twelve zeros, offset. Only the marker tells a used entry from a
// free one.
void IcqDatabaseBuilder::usedEntry(uint32_t offset) {
    putU32(m_index, 0xFFFFFFFE);
    m_index += std::string(12, '\0');
    putU32(m_index, offset);
}

void IcqDatabaseBuilder::freeEntry(uint32_t offset) {
    putU32(m_index, 0xFFFFFFFF);
    m_index += std::string(12, '\0');
    putU32(m_index, offset);
}

void IcqDatabaseBuilder::contact(uint32_t uin, const std::string& nickname) {
    usedEntry(addRecord(icqContactBody(uin, nickname)));
}

void IcqDatabaseBuilder::write(const std::string& directory, const std::string& name) const {
    // Binary mode keeps a 0x0A byte from being widened to a line end on Windows.
    std::ofstream(directory + "/" + name + ".idx", std::ios::binary) << m_index;
    std::ofstream(directory + "/" + name + ".dat", std::ios::binary) << m_data;
}

}  // namespace oscar::testing
