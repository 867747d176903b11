// Dialog templates (DLGTEMPLATE and DLGTEMPLATEEX) parsed into plain data,
// and the instantiation of a template as a dialog window: for the dialog
// functions and for other areas (common dialogs, property pages) that build
// on them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "windef.h"

namespace platform::dialog {

// A name or an ordinal, as templates store class names, texts and menus.
using NameOrOrdinal = std::variant<std::monostate, uint16_t, std::string>;

struct ItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD id = 0;
    NameOrOrdinal className;  // 0x80 button .. 0x85 combo box, or a name
    NameOrOrdinal text;       // an ordinal names an icon or bitmap resource
    std::vector<uint8_t> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    NameOrOrdinal menu;
    NameOrOrdinal className;
    std::string caption;
    bool hasFont = false;
    int pointSize = 0;
    int weight = 0;
    bool italic = false;
    int charset = 0;
    std::string faceName;
    std::vector<ItemTemplate> items;
};

// Null when the data is not a well-formed template.
std::optional<DialogTemplate> parseTemplate(std::span<const uint8_t> data);

// The window class name of a predefined class ordinal ("Button" for 0x80), or
// empty for an unknown ordinal.
std::string classNameOf(const NameOrOrdinal& className);

}  // namespace platform::dialog
