// The only place that talks to Xerces-C: process-wide initialisation and the
// conversion of a DOM tree into the neutral element tree.
#include <cstring>
#include <memory>
#include <mutex>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include "windows.h"

#include "xml/xml_tree.h"

namespace skin::xml {
namespace {

namespace xc = xercesc;

std::mutex g_sessionLock;
int g_sessionCount = 0;

// Skins are untrusted: nothing the parser reports may stop the load.
class IgnoringErrorHandler final : public xc::ErrorHandler {
public:
    void warning(const xc::SAXParseException&) override {}
    void error(const xc::SAXParseException&) override {}
    void fatalError(const xc::SAXParseException&) override {}
    void resetErrors() override {}
};

// Explicit conversion to the ANSI code page, never through the C locale:
// skin texts are drawn and compared as the platform's narrow strings.
std::string narrow(const XMLCh* text)
{
    if (!text)
        return {};
    const auto* wide = reinterpret_cast<LPCWSTR>(text);
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string converted(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, converted.data(), size, nullptr, nullptr);
    converted.resize(std::strlen(converted.c_str()));
    return converted;
}

void convertChildren(const xc::DOMNode* node, std::vector<XmlElement>& out, int depth)
{
    if (depth >= kMaxElementDepth)
        return;
    for (const xc::DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() != xc::DOMNode::ELEMENT_NODE)
            continue;
        XmlElement& element = out.emplace_back();
        element.name = narrow(child->getNodeName());
        if (const xc::DOMNamedNodeMap* attributes = child->getAttributes()) {
            for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
                const xc::DOMNode* attribute = attributes->item(i);
                element.attributes.emplace_back(narrow(attribute->getNodeName()), narrow(attribute->getNodeValue()));
            }
        }
        convertChildren(child, element.children, depth + 1);
    }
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
    if (g_sessionCount == 0) {
        try {
            xc::XMLPlatformUtils::Initialize();
        } catch (const xc::XMLException&) {
            return;
        }
    }
    ++g_sessionCount;
    m_ready = true;
}

XmlSession::~XmlSession()
{
    if (!m_ready)
        return;
    std::lock_guard lock(g_sessionLock);
    if (--g_sessionCount == 0)
        xc::XMLPlatformUtils::Terminate();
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
    // The parser and its DOM are gone before the session may end.
    try {
        IgnoringErrorHandler handler;
        xc::SecurityManager limits;  // bounds entity expansion
        xc::XercesDOMParser parser;
        parser.setValidationScheme(xc::XercesDOMParser::Val_Never);
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        parser.setLoadExternalDTD(false);
        parser.setCreateEntityReferenceNodes(false);
        parser.setDisableDefaultEntityResolution(true);  // never fetch anything
        parser.setSecurityManager(&limits);
        parser.setErrorHandler(&handler);
        xc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "skin");
        parser.parse(input);
        const xc::DOMDocument* dom = parser.getDocument();
        if (!dom)
            return ParseResult::Failed;
        convertChildren(dom, document.children, 0);
    } catch (const xc::XMLException&) {
        return ParseResult::Failed;
    } catch (const xc::DOMException&) {
        return ParseResult::Failed;
    }
    return ParseResult::Parsed;
}

}  // namespace skin::xml
