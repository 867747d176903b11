// Reads a neutral XML tree into a skin document, following the document's
// reader revision.
#pragma once

#include <string_view>

#include "model/skin_document.h"
#include "xml/xml_tree.h"

namespace skin {

void readSkinTree(const xml::XmlDocument& tree, SkinDocument& document);

// The number at the start of a text as atoi reads it (leading blanks, a
// sign, decimal digits; no digits gives 0), saturated at the int range.
int skinNumber(std::string_view text);

}  // namespace skin
