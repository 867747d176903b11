// Private-profile ini files (Component.ini, tessivar.ini, every settings
// file) read through each list and value call at buffer sizes around what
// the file holds, then edited and read again.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include "fuzz_support.h"

namespace {

// Names in a double-NUL list that fits in `size` bytes of `buffer`.
std::vector<std::string> namesOf(const std::vector<char>& buffer, DWORD length) {
    std::vector<std::string> names;
    for (DWORD at = 0; at < length && buffer[at];) {
        std::string name(&buffer[at], strnlen(&buffer[at], length - at));
        at += static_cast<DWORD>(name.size()) + 1;
        names.push_back(name);
    }
    return names;
}

// A list call at `size` bytes, with guard bytes behind the buffer that must stay as they were.
DWORD listCall(DWORD size, std::vector<char>& buffer, DWORD (*call)(char*, DWORD, void*), void* context) {
    buffer.assign(size + 16, '\x5A');
    DWORD length = call(buffer.data(), size, context);
    for (size_t i = size; i < buffer.size(); ++i)
        if (buffer[i] != '\x5A') __builtin_trap();  // the call wrote past the size it was given
    if (size > 0 && length >= size) __builtin_trap();
    return length;
}

struct Query {
    const char* file;
    const char* section;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string sizes = input.ConsumeBytesAsString(4);
    std::string newValue = input.ConsumeRandomLengthString(64);
    std::string text = input.ConsumeRemainingBytesAsString();
    std::string path = fuzz::writeScratchFile("settings.ini", text);
    Query query{path.c_str(), nullptr};

    std::vector<char> buffer;
    DWORD full = listCall(65536, buffer,
                          [](char* out, DWORD n, void* q) {
                              return GetPrivateProfileSectionNames(out, n, static_cast<Query*>(q)->file);
                          },
                          &query);
    std::vector<std::string> sections = namesOf(buffer, full);
    // Cut lists at every size near the end of what the file holds, and at the sizes the input names.
    std::vector<DWORD> cuts = {0, 1, 2, 3};
    for (DWORD back = 0; back < 4 && back <= full + 1; ++back) cuts.push_back(full + 2 - back);
    for (char c : sizes) cuts.push_back(static_cast<uint8_t>(c));
    for (DWORD cut : cuts)
        listCall(cut, buffer,
                 [](char* out, DWORD n, void* q) {
                     return GetPrivateProfileSectionNames(out, n, static_cast<Query*>(q)->file);
                 },
                 &query);

    if (sections.size() > 8) sections.resize(8);
    for (const std::string& section : sections) {
        query.section = section.c_str();
        auto sectionCall = [](char* out, DWORD n, void* q) {
            auto* at = static_cast<Query*>(q);
            return GetPrivateProfileSection(at->section, out, n, at->file);
        };
        auto keysCall = [](char* out, DWORD n, void* q) {
            auto* at = static_cast<Query*>(q);
            return GetPrivateProfileString(at->section, nullptr, "", out, n, at->file);
        };
        DWORD whole = listCall(65536, buffer, sectionCall, &query);
        for (DWORD cut : {DWORD(1), DWORD(2), whole, whole + 1, whole + 2}) listCall(cut, buffer, sectionCall, &query);
        DWORD keyLength = listCall(65536, buffer, keysCall, &query);
        std::vector<std::string> keys = namesOf(buffer, keyLength);
        for (DWORD cut : {DWORD(1), DWORD(2), keyLength, keyLength + 1}) listCall(cut, buffer, keysCall, &query);
        if (keys.size() > 8) keys.resize(8);
        for (const std::string& key : keys) {
            char value[64];
            GetPrivateProfileString(section.c_str(), key.c_str(), "-", value, sizeof value, path.c_str());
            GetPrivateProfileString(section.c_str(), key.c_str(), "-", value, 2, path.c_str());
            GetPrivateProfileInt(section.c_str(), key.c_str(), -1, path.c_str());
        }
        if (!keys.empty()) WritePrivateProfileString(section.c_str(), keys[0].c_str(), newValue.c_str(), path.c_str());
    }
    WritePrivateProfileString("Fuzz", "Added", newValue.c_str(), path.c_str());
    char value[256];
    GetPrivateProfileString("Fuzz", "Added", "", value, sizeof value, path.c_str());
    if (!sections.empty()) WritePrivateProfileString(sections[0].c_str(), nullptr, nullptr, path.c_str());
    return 0;
}
