// ICQ contact databases as a user may hand them to the buddy wizard: an
// index and a data file cut from the input (the first two bytes say where),
// the index's version field made readable when the third byte asks, both
// read from disk as the importer reads them. No contact is taken without a
// UIN, nor more contacts than the index has entries; each record body is
// also read alone.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz_support.h"
#include "icq_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    size_t cut = ((size_t{data[0]} << 8) | data[1]) % (bytes.size() + 1);
    std::string index = bytes.substr(0, cut), records = bytes.substr(cut);
    if ((data[2] & 1) && index.size() >= 20) index[16] = 17, index[17] = index[18] = index[19] = 0;

    oscar::FileSource indexFile(fuzz::writeScratchFile("contacts.idx", index));
    oscar::FileSource dataFile(fuzz::writeScratchFile("contacts.dat", records));
    oscar::IcqDatabase database = oscar::readIcqDatabase(indexFile, dataFile);
    uint64_t entries = index.size() > oscar::kIdxHeaderSize ? (index.size() - oscar::kIdxHeaderSize) / 20 : 0;
    if (database.contacts.size() > entries) __builtin_trap();
    for (const oscar::IcqContact& contact : database.contacts)
        if (contact.uin == 0) __builtin_trap();

    oscar::IcqContact alone;
    if (oscar::readIcqContact(records, alone) && alone.uin == 0) __builtin_trap();
    return 0;
}
