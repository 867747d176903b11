// Sessions of the XML parser: the first one loads the parser module from this
// library's own folder and starts it, the last one to end stops and releases
// it, with every library the parser brought in.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "xml/xml_parser_module.h"

namespace skin::xml {
namespace {

struct ParserModule {
    void* handle = nullptr;
    decltype(&xmlParserStop) stop = nullptr;
    decltype(&xmlParserParse) parse = nullptr;
};

// g_sessionLock guards the count and the module: loading, starting,
// stopping and releasing all happen under it, never during a parse, as a
// parse holds a session of its own.
std::mutex g_sessionLock;
int g_sessionCount = 0;
ParserModule g_module;

std::string ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&openXmlSessions), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool loadModule()
{
    void* handle = dlopen((ownFolder() + TESSIVAR_XML_PARSER_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    const auto start = reinterpret_cast<decltype(&xmlParserStart)>(dlsym(handle, "xmlParserStart"));
    ParserModule module{handle, reinterpret_cast<decltype(&xmlParserStop)>(dlsym(handle, "xmlParserStop")),
                        reinterpret_cast<decltype(&xmlParserParse)>(dlsym(handle, "xmlParserParse"))};
    if (!start || !module.stop || !module.parse || !start()) {
        dlclose(handle);
        return false;
    }
    g_module = module;
    return true;
}

void releaseModule()
{
    g_module.stop();
    dlclose(g_module.handle);
    g_module = {};
}

}  // namespace

const std::string* XmlElement::attribute(const std::string& attributeName) const
{
    for (const auto& [name, value] : attributes) {
        if (name == attributeName)
            return &value;
    }
    return nullptr;
}

XmlSession::XmlSession()
{
    std::lock_guard lock(g_sessionLock);
    if (g_sessionCount == 0 && !loadModule())
        return;
    ++g_sessionCount;
    m_ready = true;
}

XmlSession::~XmlSession()
{
    if (!m_ready)
        return;
    std::lock_guard lock(g_sessionLock);
    if (--g_sessionCount == 0)
        releaseModule();
}

int openXmlSessions()
{
    std::lock_guard lock(g_sessionLock);
    return g_sessionCount;
}

ParseResult parseXmlText(std::string_view text, XmlDocument& document)
{
    XmlSession session;
    if (!session.ready())
        return ParseResult::Failed;
    // The session holds the module loaded, and g_module as it was set under
    // the lock the session took; parses of several threads run at once.
    return g_module.parse(text.data(), text.size(), &document);
}

}  // namespace skin::xml
