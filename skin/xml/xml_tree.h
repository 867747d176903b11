// A parser-neutral view of a parsed XML file: elements with their attributes
// in the parser's order, texts already transcoded to the narrow code page.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skin::xml {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;

    // The attribute's text, or null when the element has no such attribute.
    const std::string* attribute(const std::string& attributeName) const;
};

// The document node: the top-level elements (normally one root).
struct XmlDocument {
    std::vector<XmlElement> children;
};

enum class ParseResult { Parsed, Failed };

// Elements nested deeper than this are dropped, so a hostile file cannot
// exhaust the stack of the tree walkers.
inline constexpr int kMaxElementDepth = 256;

// Parses the text of a file without validation. Errors and warnings are
// ignored and a partly built tree is kept; only a parser exception or a text
// that yields no document at all fails.
ParseResult parseXmlText(std::string_view text, XmlDocument& document);

// Holds the parser loaded and started. Counted once per process and
// guarded, so every library may parse while others do; a program holds one
// over a run of loads, which then share one start of the parser.
class XmlSession {
public:
    XmlSession();
    ~XmlSession();
    XmlSession(const XmlSession&) = delete;
    XmlSession& operator=(const XmlSession&) = delete;
    bool ready() const { return m_ready; }

private:
    bool m_ready = false;
};

// Number of sessions open in the process (for tests).
int openXmlSessions();

}  // namespace skin::xml
