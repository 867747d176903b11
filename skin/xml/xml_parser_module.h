// The exports of the XML parser module (Xerces-C and the libraries it brings
// in). The reader library loads it while a session is open and releases it
// after the last one, so a started program does not keep the parser's
// libraries mapped between skin loads.
#pragma once

#include <cstddef>

#include "xml/xml_tree.h"

extern "C" {
// The parser's process-wide set-up and its end; called once per load.
bool xmlParserStart();
void xmlParserStop();
// parseXmlText's work, with the module started.
skin::xml::ParseResult xmlParserParse(const char* text, size_t size, skin::xml::XmlDocument* document);
}
