// The toolbar's own skin reader for "toolbar.xml": bitmaps, the "flat",
// "mouseover" and "push" strips as backgrounds, the buttons with their tips
// and the skin's description. Its diagnostics go to the standard streams.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/skin_model.h"
#include "xml/xml_tree.h"

namespace toolbar {

struct ToolbarBitmap {
    std::string name;
    RECT rect{};
    skin::SkinBitmap image;  // its file, loaded on first use
};

struct ToolbarBackground {
    std::string name;
    std::string source;  // a bitmap's name
    RECT rect{};
};

struct ToolbarButton {
    std::string name;
    std::string tip;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class ToolbarSkin {
public:
    static constexpr size_t kMaxButtons = 19;

    void setSkinDirectory(const std::string& directory) { m_directory = directory; }
    const std::string& skinDirectory() const { return m_directory; }

    // Reads the file; false when it cannot be parsed (said on standard error).
    // Whatever a parsed document holds is kept.
    bool load(const std::string& path);

    // A background's strip: its bitmap (loaded on demand) or null, its
    // palette, and its rectangle (0, 0, -999, 0 when there is no such background).
    HBITMAP bitmapOf(const char* background);
    HPALETTE paletteOf(const char* background);
    RECT rectOf(const char* background) const;

    const std::vector<ToolbarButton>& buttons() const { return m_buttons; }
    const skin::SkinDescription& description() const { return m_description; }

private:
    void walk(const skin::xml::XmlElement& element);
    void readComponent(const skin::xml::XmlElement& component);
    void readBitmap(const skin::xml::XmlElement& element);
    const ToolbarBackground* findBackground(const char* name) const;
    ToolbarBitmap* bitmapFor(const char* background);

    std::string m_directory;
    std::vector<std::unique_ptr<ToolbarBitmap>> m_bitmaps;
    std::vector<ToolbarBackground> m_backgrounds;
    std::vector<ToolbarButton> m_buttons;
    skin::SkinDescription m_description;
};

}  // namespace toolbar
