// Reading bytes of files and memory.
#include "byte_source.h"

#include "winbase.h"

namespace oscar {

bool MemorySource::read(uint64_t offset, size_t count, std::string& out) {
    // The offset is checked first so the subtraction cannot wrap, as offset + count could. With 10
    // bytes, offset 8 and count 3, 2 is less than 3 and the read fails.
    if (offset > m_bytes.size() || m_bytes.size() - offset < count) return false;
    out.assign(m_bytes.substr(static_cast<size_t>(offset), count));
    return true;
}

FileSource::FileSource(const std::string& path) : m_file(tvFopen(path.c_str(), "rb")) {
    // When the seek fails the size stays 0, so reads of one or more bytes fail.
    if (!m_file || fseeko(m_file, 0, SEEK_END) != 0) return;
    off_t end = ftello(m_file);
    m_size = end > 0 ? static_cast<uint64_t>(end) : 0;
}

FileSource::~FileSource() {
    if (m_file) fclose(m_file);
}

bool FileSource::read(uint64_t offset, size_t count, std::string& out) {
    if (!m_file || offset > m_size || m_size - offset < count) return false;
    out.resize(count);
    return fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0 && fread(out.data(), 1, count, m_file) == count;
}

}  // namespace oscar
