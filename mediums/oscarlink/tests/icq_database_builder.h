// Builds ICQ contact databases (an index and its data file) byte by byte,
// for the importer's tests and benchmark: used and free entries, contact
// records with their property groups, and records that lie about
// themselves.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace oscar::testing {

// One property of a contact record, its value already encoded.
struct IcqProperty {
    std::string name;
    std::string typedValue;  // the type byte and the value

    static IcqProperty text(const std::string& name, const std::string& text);
    static IcqProperty number(const std::string& name, uint32_t value, char type = 'h');
    static IcqProperty byte(const std::string& name, uint8_t value, char type = 'd');
    static IcqProperty word(const std::string& name, uint16_t value, char type = 'f');
    static IcqProperty textList(const std::string& name, const std::vector<std::string>& texts);
    // A list of `count` values of a fixed-size type.
    static IcqProperty valueList(const std::string& name, char elementType, uint32_t count);
    // A name without type or value: the first byte of the next property
    // (its name length) is read as this one's type, unknown unless the
    // next name is as long as a type letter's code, and is read again as
    // the next property's start.
    static IcqProperty untyped(const std::string& name);
};
using IcqPropertyGroup = std::vector<IcqProperty>;

// A contact record's body: `leading` skipped entries, then the groups.
std::string icqContactBody(const std::vector<IcqPropertyGroup>& groups, int leading = 0, uint32_t kind = 2);
// The usual contact: a group with the UIN and, when given, the nickname.
std::string icqContactBody(uint32_t uin, const std::string& nickname = std::string());

class IcqDatabaseBuilder {
public:
    explicit IcqDatabaseBuilder(uint32_t version = 17);

    // A record in the data file (its offset); `length` overrides the body
    // length the header gives, `one` the value at offset 4, `mark` the byte
    // at offset 12.
    uint32_t addRecord(const std::string& body, int64_t length = -1, uint32_t one = 1, uint8_t mark = 0xE5);
    void usedEntry(uint32_t offset);
    void freeEntry(uint32_t offset = 0);
    // A used entry for a new contact record.
    void contact(uint32_t uin, const std::string& nickname = std::string());

    const std::string& index() const { return m_index; }
    const std::string& data() const { return m_data; }
    // Writes NAME.idx and NAME.dat into the host directory `directory`.
    void write(const std::string& directory, const std::string& name) const;

private:
    std::string m_index;
    std::string m_data;
};

}  // namespace oscar::testing
