// The ICQ contact database: an index file (".idx") whose used entries point
// at records of the data file (".dat"), little-endian throughout. Every
// count, length and offset comes from the files, so every read is bounded
// by the record's body and by the file it is taken from.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"

namespace oscar {

struct IcqContact {
    uint32_t uin = 0;
    std::string nickname;  // empty when the contact has none
};

enum class IcqDatabaseResult { Read, WrongVersion, Malformed };

struct IcqDatabase {
    IcqDatabaseResult result = IcqDatabaseResult::Read;
    std::vector<IcqContact> contacts;  // in index order
    int32_t skipped = 0;               // used entries whose record could not be read
};

// The layout's fixed sizes and marks.
constexpr size_t kIdxHeaderSize = 225;
constexpr size_t kIdxEntrySize = 20;
constexpr uint32_t kIdxUsedEntry = 0xFFFFFFFE;
constexpr size_t kDatHeaderSize = 213;
constexpr size_t kDatRecordHeaderSize = 28;
constexpr uint8_t kDatRecordMark = 0xE5;
constexpr uint32_t kDatContactType = 2;
// Larger record bodies are not contacts and are skipped unread.
constexpr uint32_t kDatBodyLimit = 1u << 20;

IcqDatabase readIcqDatabase(ByteSource& index, ByteSource& data);

// One contact record's body; false when it is no contact, holds no UIN or
// runs past its end.
bool readIcqContact(std::string_view body, IcqContact& contact);

}  // namespace oscar
