// Loading a skin document: path handling and the parse, handed to the reader.
#include "model/skin_document.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "reader/skin_reader.h"
#include "winbase.h"
#include "xml/xml_tree.h"

namespace skin {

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
    std::string text;
    if (!readSkinFile(m_path, text))
        return 1;
    xml::XmlDocument tree;
    if (xml::parseXmlText(text, tree) != xml::ParseResult::Parsed)
        return 1;
    m_parsed = true;
    readSkinTree(tree, *this);
    return 0;
}

bool readSkinFile(const std::string& path, std::string& text)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(tvFopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    char block[8192];
    while (std::size_t got = std::fread(block, 1, sizeof block, file.get())) {
        if (text.size() + got > kMaxSkinFileBytes)
            return false;
        text.append(block, got);
    }
    return true;
}

namespace {

// A skin names its files relative to its own directory: a rooted name, a
// drive or a step up would reach files the skin does not own.
bool staysInSkinDirectory(std::string_view file)
{
    if (!file.empty() && (file.front() == '\\' || file.front() == '/'))
        return false;
    if (file.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= file.size()) {
        const std::size_t end = std::min(file.find_first_of("\\/", start), file.size());
        if (file.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

SkinText joinSkinPath(std::string_view directory, std::string_view file, PathJoin join)
{
    if (!staysInSkinDirectory(file))
        return std::nullopt;
    std::string path(directory);
    if (join == PathJoin::WithSeparator)
        path += '\\';
    path += file;
    if (path.size() > kMaxSkinPath)
        return std::nullopt;
    return path;
}

}  // namespace skin
