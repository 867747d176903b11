// Loading a skin document: path handling and the parse, handed to the reader.
#include "model/skin_document.h"

#include <dirent.h>
#include <sys/stat.h>

#include "reader/skin_reader.h"
#include "xml/xml_tree.h"

namespace skin {

SkinBitmap::~SkinBitmap() = default;

SkinDocument::SkinDocument(const SkinRevision& revision) : m_revision(revision) {}

std::size_t SkinDocument::setPath(std::string_view path)
{
    m_path = path;
    return path.size() + 1;
}

void SkinDocument::setSkinDirectory(std::string_view directory)
{
    m_skinDirectory = directory;
}

int SkinDocument::loadSkin()
{
    if (m_path.empty() || m_path.size() > kMaxSkinPath)
        return 1;
    xml::XmlDocument tree;
    if (xml::parseXmlFile(nativePath(m_path), tree) != xml::ParseResult::Parsed)
        return 1;
    m_parsed = true;
    readSkinTree(tree, *this);
    return 0;
}

SkinText joinSkinPath(std::string_view directory, std::string_view file, PathJoin join)
{
    std::string path(directory);
    if (join == PathJoin::WithSeparator)
        path += '\\';
    path += file;
    if (path.size() > kMaxSkinPath)
        return std::nullopt;
    return path;
}

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of 'directory' whose name equals 'part' ignoring case, if any.
std::string matchIgnoringCase(const std::string& directory, const std::string& part)
{
    DIR* listing = ::opendir(directory.empty() ? "/" : directory.c_str());
    if (!listing)
        return part;
    std::string match = part;
    while (const dirent* entry = ::readdir(listing)) {
        if (equalsIgnoringCase(entry->d_name, part)) {
            match = entry->d_name;
            break;
        }
    }
    ::closedir(listing);
    return match;
}

}  // namespace

std::string nativePath(std::string_view windowsPath)
{
    std::string path;
    for (char c : windowsPath) {
        const char mapped = c == '\\' ? '/' : c;
        if (mapped == '/' && !path.empty() && path.back() == '/')
            continue;  // "dir\\file" joins are written with a doubled separator
        path += mapped;
    }
    if (path.empty() || exists(path))
        return path;
    const bool absolute = path[0] == '/';
    std::string resolved = absolute ? "" : ".";
    for (std::size_t start = absolute ? 1 : 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        const std::string candidate = resolved + "/" + part;
        resolved = (part.empty() || exists(candidate)) ? candidate : resolved + "/" + matchIgnoringCase(resolved, part);
        start = end + 1;
    }
    return absolute ? resolved : resolved.substr(2);
}

}  // namespace skin
