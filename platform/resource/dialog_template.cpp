// Parses DLGTEMPLATE and DLGTEMPLATEEX data, with bounded reads throughout.
#include "internal/dialog_template.h"

#include "resource/resource_reader.h"

namespace platform::dialog {
namespace {

// Turns the bytes of a dialog resource into a DialogTemplate and resolves the class names its
// items carry. parseTemplate makes one forward pass through a single ResourceReader, header first
// and then the items, so the order of the reads is the layout of the format and none can be moved.
// The classic and the extended form share this pass and part where their fields differ.
constexpr DWORD kSetFont = 0x40;

}  // namespace

std::optional<DialogTemplate> parseTemplate(std::span<const uint8_t> data) {
    resource::ResourceReader r(data);
    DialogTemplate t;
    uint16_t first = r.word();
    uint16_t second = r.word();
    // The words 1 and 0xFFFF mark the extended form. In the classic form the same two words are
    // the halves of the style, low half first: 0x00C0 and 0x80C8 give 0x80C800C0.
    t.extended = first == 1 && second == 0xFFFF;
    uint16_t count = 0;
    if (t.extended) {
        t.helpId = r.dword();
        t.exStyle = r.dword();
        t.style = r.dword();
    } else {
        t.style = first | (static_cast<DWORD>(second) << 16);
        t.exStyle = r.dword();
    }
    count = r.word();
    t.x = r.shortValue();
    t.y = r.shortValue();
    t.cx = r.shortValue();
    t.cy = r.shortValue();
    t.menu = r.nameOrOrdinal();
    t.className = r.nameOrOrdinal();
    t.caption = r.wideString();
    if (t.style & kSetFont) {
        t.hasFont = true;
        t.pointSize = r.word();
        if (t.extended) {
            t.weight = r.word();
            t.italic = r.byte() != 0;
            t.charset = r.byte();
        }
        t.faceName = r.wideString();
    }
    // The count comes from the data, so the loop also ends at the first failed read.
    for (uint16_t i = 0; i < count && !r.failed(); ++i) {
        r.alignTo(4);
        ItemTemplate item;
        if (t.extended) {
            item.helpId = r.dword();
            item.exStyle = r.dword();
            item.style = r.dword();
        } else {
            item.style = r.dword();
            item.exStyle = r.dword();
        }
        item.x = r.shortValue();
        item.y = r.shortValue();
        item.cx = r.shortValue();
        item.cy = r.shortValue();
        // Extended ids take four bytes and classic ones two; a wrong width would shift every later
        // field.
        item.id = t.extended ? r.dword() : r.word();
        item.className = r.nameOrOrdinal();
        item.text = r.nameOrOrdinal();
        uint16_t extra = r.word();
        auto bytes = r.bytes(extra);
        item.creationData.assign(bytes.begin(), bytes.end());
        t.items.push_back(std::move(item));
    }
    // Failures are collected in the reader, and a template cut short is dropped whole.
    if (r.failed()) {
        return std::nullopt;
    }
    return t;
}

// An ordinal outside the six predefined classes gives an empty string.
std::string classNameOf(const NameOrOrdinal& className) {
    if (auto* name = std::get_if<std::string>(&className)) return *name;
    if (auto* ordinal = std::get_if<uint16_t>(&className)) {
        switch (*ordinal) {
        case 0x80: return "Button";
        case 0x81: return "Edit";
        case 0x82: return "Static";
        case 0x83: return "ListBox";
        case 0x84: return "ScrollBar";
        case 0x85: return "ComboBox";
        default: return {};
        }
    }
    return {};
}

}  // namespace platform::dialog
