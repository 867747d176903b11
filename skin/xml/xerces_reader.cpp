// The parser module, the only place that talks to Xerces-C: its process-wide
// set-up and the conversion of a DOM tree into the neutral element tree.
#include <cstring>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include "windows.h"

#include "xml/xml_parser_module.h"

namespace skin::xml {
namespace {

namespace xc = xercesc;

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

}  // namespace skin::xml

extern "C" {

bool xmlParserStart()
{
    try {
        xercesc::XMLPlatformUtils::Initialize();
    } catch (const xercesc::XMLException&) {
        return false;
    }
    return true;
}

void xmlParserStop()
{
    xercesc::XMLPlatformUtils::Terminate();
}

skin::xml::ParseResult xmlParserParse(const char* text, size_t size, skin::xml::XmlDocument* document)
{
    using skin::xml::ParseResult;
    namespace xc = xercesc;
    // The parser and its DOM are gone before the module may stop.
    try {
        skin::xml::IgnoringErrorHandler handler;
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
        xc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(text), size, "skin");
        parser.parse(input);
        const xc::DOMDocument* dom = parser.getDocument();
        if (!dom)
            return ParseResult::Failed;
        skin::xml::convertChildren(dom, document->children, 0);
    } catch (const xc::XMLException&) {
        return ParseResult::Failed;
    } catch (const xc::DOMException&) {
        return ParseResult::Failed;
    }
    return ParseResult::Parsed;
}

}  // extern "C"
