// Walking "toolbar.xml" with the toolbar's schema.
#include "toolbar_skin.h"

#include <cstdio>

#include "geometry/skin_geometry.h"
#include "model/skin_document.h"
#include "reader/skin_reader.h"

namespace toolbar {

namespace {

using skin::xml::XmlElement;

// Turns a parsed XML skin into lists of bitmaps, backgrounds and buttons, then answers lookups by
// background name. Loading parses the whole file first, then walks the tree and appends what it
// finds to the lists. Image files stay unopened in that pass: a later lookup goes from background
// to source name to bitmap and loads the image then. The skin directory must be set before
// loading, because it is joined into each bitmap's path during the walk.
std::string text(const XmlElement& element, const char* name)
{
    const std::string* value = element.attribute(name);
    return value ? *value : std::string();
}

int number(const XmlElement& element, const char* name)
{
    return skin::skinNumber(text(element, name));
}

// The last "rect" child wins.
RECT rectChild(const XmlElement& element)
{
    // Stays all zero when the element has no "rect" child.
    RECT r{};
    for (const XmlElement& child : element.children)
        if (child.name == "rect")
            r = RECT{number(child, "left"), number(child, "top"), number(child, "right"), number(child, "bottom")};
    return r;
}

}  // namespace

bool ToolbarSkin::load(const std::string& path)
{
    // Declared before the document, so it is destroyed after it.
    skin::xml::XmlSession session;
    if (!session.ready()) {
        std::fputs("Error during Xerces-c Initialization.\n  Exception message:\n", stderr);
        return false;
    }
    std::string content;
    skin::xml::XmlDocument document;
    // The order matters: an overlong path is refused before any file access, and content is parsed
    // only once the read has succeeded.
    if (path.size() > skin::kMaxSkinPath || !skin::readSkinFile(path, content) ||
        skin::xml::parseXmlText(content, document) != skin::xml::ParseResult::Parsed) {
        std::fputs("An error occured during parsing\n   Message: \n", stderr);
        return false;
    }
    // No member has changed up to here, so a failed load leaves the skin as it was. Nothing is
    // cleared either: a second load adds to the lists.
    for (const XmlElement& element : document.children)
        walk(element);
    return true;
}

// Unknown elements are searched through to any depth, but a "bitmap" inside a "component" is not
// found, since readComponent passes over it.
void ToolbarSkin::walk(const XmlElement& element)
{
    if (element.name == "bitmap") {
        readBitmap(element);
    } else if (element.name == "component") {
        readComponent(element);
    } else if (element.name == "skindesc") {
        // Met outside a component: said, not kept.
        std::printf("\n\nValue of the skin name is %s\n\n", text(element, "name").c_str());
    } else {
        for (const XmlElement& child : element.children)
            walk(child);
    }
}

void ToolbarSkin::readBitmap(const XmlElement& element)
{
    // Held by pointer so that the address bitmapFor returns stays good when the vector grows.
    auto bitmap = std::make_unique<ToolbarBitmap>();
    bitmap->name = text(element, "name");
    bitmap->image.name = bitmap->name;
    // A file that leads out of the skin directory is never opened, nor is
    // the directory itself for a bitmap that names no file.
    const std::string file = text(element, "file");
    if (!file.empty())
        bitmap->image.file = skin::joinSkinPath(m_directory, file, skin::PathJoin::Append);
    bitmap->rect = rectChild(element);
    m_bitmaps.push_back(std::move(bitmap));
}

void ToolbarSkin::readComponent(const XmlElement& component)
{
    for (const XmlElement& child : component.children) {
        if (child.name == "background") {
            m_backgrounds.push_back({text(child, "name"), text(child, "source"), rectChild(child)});
        } else if (child.name == "control") {
            for (const XmlElement& button : child.children) {
                if (button.name != "button")
                    continue;
                // The count runs over all controls and components together. With 19 kept, the 20th
                // and each later button is reported and dropped.
                if (m_buttons.size() >= kMaxButtons) {
                    std::fprintf(stderr, "Toolbar skin: more than %zu buttons; button \"%s\" is left out\n",
                                 kMaxButtons, text(button, "name").c_str());
                    continue;
                }
                m_buttons.push_back({text(button, "name"), text(button, "tip"), number(button, "left"),
                                     number(button, "top"), number(button, "right"), number(button, "bottom")});
            }
        } else if (child.name == "skindesc") {
            m_description.name = text(child, "name");
            m_description.author = text(child, "author");
            m_description.email = text(child, "email");
            m_description.webpage = text(child, "webpage");
        }
    }
}

const ToolbarBackground* ToolbarSkin::findBackground(const char* name) const
{
    for (const ToolbarBackground& background : m_backgrounds)
        if (skin::equalsIgnoringCase(background.name, name))
            return &background;
    return nullptr;
}

// With "flat" naming source "main", this returns the first bitmap called "main". Backgrounds with
// the same source share one loaded image.
ToolbarBitmap* ToolbarSkin::bitmapFor(const char* name)
{
    const ToolbarBackground* background = findBackground(name);
    if (!background)
        return nullptr;
    for (auto& bitmap : m_bitmaps) {
        if (!skin::equalsIgnoringCase(bitmap->name, background->source))
            continue;
        // While the image stays unloaded, each lookup tries the file again.
        if (!bitmap->image.loaded)
            skin::loadBitmap(bitmap->image);
        return bitmap.get();
    }
    return nullptr;
}

HBITMAP ToolbarSkin::bitmapOf(const char* background)
{
    ToolbarBitmap* bitmap = bitmapFor(background);
    return bitmap ? skin::bitmapHandle(bitmap->image) : nullptr;
}

// Loads the image itself if needed, so it may be called before bitmapOf, as onPaint does.
HPALETTE ToolbarSkin::paletteOf(const char* background)
{
    ToolbarBitmap* bitmap = bitmapFor(background);
    return bitmap && bitmap->image.loaded ? bitmap->image.palette : nullptr;
}

RECT ToolbarSkin::rectOf(const char* name) const
{
    const ToolbarBackground* background = findBackground(name);
    return background ? background->rect : RECT{0, 0, -999, 0};
}

}  // namespace toolbar
