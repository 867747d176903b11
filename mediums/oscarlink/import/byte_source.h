// Random access to the bytes of a file being imported, or of bytes in
// memory; every read says whether all the bytes asked for were there.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <string_view>

namespace oscar {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // `count` bytes at `offset`; false when they are not all there.
    virtual bool read(uint64_t offset, size_t count, std::string& out) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : m_bytes(bytes) {}
    uint64_t size() const override { return m_bytes.size(); }
    bool read(uint64_t offset, size_t count, std::string& out) override;

private:
    std::string_view m_bytes;
};

class FileSource : public ByteSource {
public:
    // Opens the file read-only; open() tells whether it could.
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool open() const { return m_file != nullptr; }
    uint64_t size() const override { return m_size; }
    bool read(uint64_t offset, size_t count, std::string& out) override;

private:
    FILE* m_file = nullptr;
    uint64_t m_size = 0;
};

}  // namespace oscar
