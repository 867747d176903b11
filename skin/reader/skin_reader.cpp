// The element readers of the skin schema. The document walk finds the four
// top-level elements at any depth; components and controls read only the
// children their revision names, through one table of readers each.
#include "reader/skin_reader.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <string>

namespace skin {
namespace {

using xml::XmlElement;

// Lives for one readSkinTree call and gives the nested readers the document's lists, revision and
// skin directory.
struct ReaderContext {
    SkinDocument& document;
};

// Keeps an attribute written as an empty string distinct from a missing one, which gives nullopt.
SkinText text(const XmlElement& element, const char* attributeName)
{
    if (const std::string* value = element.attribute(attributeName))
        return *value;
    return std::nullopt;
}

// A missing attribute leaves the field alone. When an element is repeated, the later one therefore
// replaces only the attributes it names.
void overwriteText(SkinText& field, const XmlElement& element, const char* attributeName)
{
    if (const std::string* value = element.attribute(attributeName))
        field = *value;
}

void overwriteNumber(int& field, const XmlElement& element, const char* attributeName)
{
    if (const std::string* value = element.attribute(attributeName))
        field = skinNumber(*value);
}

int number(const XmlElement& element, const char* attributeName, int absent)
{
    // 'absent' is a by-value copy that doubles as the result: it keeps the fallback unless the
    // attribute exists. An attribute without digits counts as existing and gives 0, not the
    // fallback.
    overwriteNumber(absent, element, attributeName);
    return absent;
}

bool flag(const XmlElement& element, const char* attributeName, bool absent)
{
    // The text is read as a number, so "1" and "-1" give true, while "0" and a word such as "yes",
    // which has no digits, give false.
    if (const std::string* value = element.attribute(attributeName))
        return skinNumber(*value) != 0;
    return absent;
}

// Turns the type of a resize area into a ResizeDirection. The index in kWords is the enum value,
// so both must keep the same order: "lower" stands at index 7 and kLower is 7. An absent or
// unknown word gives kNoDirection.
int directionOf(const SkinText& word)
{
    static constexpr std::string_view kWords[] = {
        "upperleft", "upper", "upperright", "left", "right", "lowerleft", "lowerright", "lower"};
    if (!word)
        return kNoDirection;
    for (int i = 0; i < 8; ++i) {
        if (equalsIgnoringCase(*word, kWords[i]))
            return i;
    }
    return kNoDirection;
}

// Each edge is a child element with its distance in "num". The far-edge flag is named "width" on
// left and right but "height" on top and bottom. A missing edge stays at 0 from the near side, and
// a repeated edge replaces the earlier one. For example, a right edge with num 5 and width 1 is
// stored as 5 counted from the right.
std::unique_ptr<RectSpec> readRect(const XmlElement& element)
{
    auto rect = std::make_unique<RectSpec>();
    for (const XmlElement& edge : element.children) {
        const int value = number(edge, "num", 0);
        if (edge.name == "left") {
            rect->left = value;
            rect->leftFromRight = flag(edge, "width", false);
        } else if (edge.name == "right") {
            rect->right = value;
            rect->rightFromRight = flag(edge, "width", false);
        } else if (edge.name == "top") {
            rect->top = value;
            rect->topFromBottom = flag(edge, "height", false);
        } else if (edge.name == "bottom") {
            rect->bottom = value;
            rect->bottomFromBottom = flag(edge, "height", false);
        }
    }
    return rect;
}

std::unique_ptr<BitmapSource> readSource(const XmlElement& element)
{
    auto source = std::make_unique<BitmapSource>();
    source->bitmapName = text(element, "name");
    source->left = number(element, "left", 0);
    source->top = number(element, "top", 0);
    source->right = number(element, "right", 0);
    source->bottom = number(element, "bottom", 0);
    return source;
}

// The source and the rectangle stay null when their child elements are missing, so users of a
// background must test both. If either child is repeated, the last one is kept.
SkinBackground readBackground(const XmlElement& element)
{
    SkinBackground background;
    background.name = text(element, "name");
    for (const XmlElement& child : element.children) {
        if (child.name == "source")
            background.source = readSource(child);
        else if (child.name == "rect")
            background.rect = readRect(child);
    }
    return background;
}

// Works channel by channel: a first element with red 10 and a second with green 20 leave (10, 20,
// 0) on a new colour. Values are stored unclamped, since SkinColor::value() does the clamping.
void overwriteColor(SkinColor& color, const XmlElement& element)
{
    overwriteNumber(color.red, element, "red");
    overwriteNumber(color.green, element, "green");
    overwriteNumber(color.blue, element, "blue");
}

SkinRegion readRegion(const XmlElement& element)
{
    SkinRegion region;
    region.type = text(element, "type");
    region.combineType = text(element, "combinetype");
    // A second rectangle replaces the first, while extras pile up in document order, which decides
    // the one findRegionExtra returns for a repeated name.
    for (const XmlElement& child : element.children) {
        if (child.name == "rect")
            region.rect = readRect(child);
        else if (child.name == "extra")
            region.extras.push_back({text(child, "name"), number(child, "value", -1)});
    }
    return region;
}

void readRegions(const XmlElement& element, std::vector<SkinRegion>& into)
{
    for (const XmlElement& child : element.children) {
        if (child.name == "region")
            into.push_back(readRegion(child));
    }
}

// A repeated resize element adds its areas to those already read, but its type, if given, replaces
// the earlier one.
void readResize(const XmlElement& element, ResizeSpec& resize)
{
    overwriteText(resize.type, element, "type");
    for (const XmlElement& child : element.children) {
        if (child.name != "rtype")
            continue;
        // The reference stays good because nothing is added to resize.areas until this area has
        // been filled.
        ResizeArea& area = resize.areas.emplace_back();
        area.type = text(child, "type");
        area.direction = directionOf(area.type);
        readRegions(child, area.regions);
    }
}

IControl readIControl(const XmlElement& element)
{
    IControl icontrol;
    icontrol.source = text(element, "source");
    icontrol.name = text(element, "name");
    // An icontrol is visible unless the attribute is there and reads as zero.
    icontrol.visible = flag(element, "visible", true);
    for (const XmlElement& child : element.children) {
        if (child.name == "rect")
            icontrol.rect = readRect(child);
    }
    return icontrol;
}

using ComponentReader = std::function<void(ComponentSkin&, const XmlElement&)>;
using ControlReader = std::function<void(SkinControl&, const XmlElement&, ReaderContext&)>;

// Maps a child element's name to the code that stores it. The table is built on the first call and
// shared by later ones. A name takes effect only if the active revision lists it too, so a new
// element needs an entry here and one in componentChildren.
const std::map<std::string_view, ComponentReader>& componentReaders()
{
    static const std::map<std::string_view, ComponentReader> readers{
        {"icontrol", [](ComponentSkin& c, const XmlElement& e) { c.icontrols.push_back(readIControl(e)); }},
        {"mainregion", [](ComponentSkin& c, const XmlElement& e) { readRegions(e, c.mainRegion.regions); }},
        {"resize", [](ComponentSkin& c, const XmlElement& e) { readResize(e, c.resize); }},
        {"background", [](ComponentSkin& c, const XmlElement& e) { c.backgrounds.push_back(readBackground(e)); }},
        {"backcolor", [](ComponentSkin& c, const XmlElement& e) { overwriteColor(c.backColor, e); }},
    };
    return readers;
}

// The counterpart for controls, filtered by controlChildren. It covers the children of all
// revisions together, and its readers also receive the context because a sound needs the skin
// directory and path rule. List children are appended; cursor, colours and settings are
// overwritten in place.
const std::map<std::string_view, ControlReader>& controlReaders()
{
    static const std::map<std::string_view, ControlReader> readers{
        {"background",
         [](SkinControl& c, const XmlElement& e, ReaderContext&) { c.backgrounds.push_back(readBackground(e)); }},
        {"button",
         [](SkinControl& c, const XmlElement& e, ReaderContext&) {
             c.buttons.push_back({number(e, "num", 0), number(e, "offset", 0), number(e, "size", 0)});
         }},
        {"mainregion",
         [](SkinControl& c, const XmlElement& e, ReaderContext&) { readRegions(e, c.mainRegion.regions); }},
        {"cursor",
         [](SkinControl& c, const XmlElement& e, ReaderContext&) {
             overwriteText(c.cursor.name, e, "name");
             overwriteText(c.cursor.type, e, "type");
         }},
        {"backcolor", [](SkinControl& c, const XmlElement& e, ReaderContext&) { overwriteColor(c.backColor, e); }},
        {"forecolor", [](SkinControl& c, const XmlElement& e, ReaderContext&) { overwriteColor(c.foreColor, e); }},
        {"extra", [](SkinControl& c, const XmlElement&, ReaderContext&) { c.extras.emplace_back(); }},
        {"settings",
         [](SkinControl& c, const XmlElement& e, ReaderContext&) {
             // The current value serves as the fallback, so a settings element that gives only a
             // speed keeps the loop flag, which starts as true.
             c.settings.loop = flag(e, "loop", c.settings.loop);
             overwriteNumber(c.settings.numframes, e, "numframes");
             overwriteNumber(c.settings.speed, e, "speed");
         }},
        {"frame",
         [](SkinControl& c, const XmlElement& e, ReaderContext&) {
             SkinFrame& frame = c.frames.emplace_back();
             // A frame without a number gets -1, which keeps it apart from a frame numbered 0.
             frame.num = number(e, "num", -1);
             for (const XmlElement& child : e.children) {
                 if (child.name == "background")
                     frame.background = std::make_unique<SkinBackground>(readBackground(child));
             }
         }},
        {"icon",
         [](SkinControl& c, const XmlElement& e, ReaderContext&) {
             SkinIcon& icon = c.icons.emplace_back();
             icon.name = text(e, "name");
             icon.type = text(e, "type");
             for (const XmlElement& child : e.children) {
                 if (child.name == "source")
                     icon.source = readSource(child);
             }
         }},
        {"sound",
         [](SkinControl& c, const XmlElement& e, ReaderContext& context) {
             SkinSound& sound = c.sounds.emplace_back();
             sound.type = text(e, "type");
             // A sound without a file attribute is still listed, with an absent path rather than
             // the bare skin directory.
             if (const std::string* file = e.attribute("file")) {
                 sound.file = joinSkinPath(context.document.skinDirectory(), *file,
                                           context.document.revision().soundPath);
             }
         }},
        {"color",
         [](SkinControl& c, const XmlElement& e, ReaderContext&) {
             // Starts from black, so channels left out of the element stay 0.
             SkinColor& color = c.colors.emplace_back();
             color.name = text(e, "name");
             overwriteColor(color, e);
         }},
    };
    return readers;
}

bool revisionReads(const std::vector<std::string_view>& names, const std::string& name)
{
    // The comparison is exact, case included, unlike the name lookups in the model: an element
    // called "Background" is passed over.
    return std::find(names.begin(), names.end(), name) != names.end();
}

void readComponent(const XmlElement& element, ReaderContext& context)
{
    const SkinRevision& revision = context.document.revision();
    // The list owns components through pointers, so this reference and pointers handed out by
    // findComponent survive the list's growth.
    auto& component = *context.document.components.emplace_back(std::make_unique<ComponentSkin>());
    component.name = text(element, "name");
    // Only the pair of attributes the revision names is read; the other pair stays at 0 even if
    // the element has it.
    if (revision.componentAttributes == ComponentAttributes::NameAndMinimum) {
        component.minX = number(element, "minx", 0);
        component.minY = number(element, "miny", 0);
    } else {
        component.width = number(element, "width", 0);
        component.height = number(element, "height", 0);
    }
    for (const XmlElement& child : element.children) {
        // The revision decides first and the table second. A child that fails either test is
        // skipped without an error, along with everything inside it.
        if (!revisionReads(revision.componentChildren, child.name))
            continue;
        auto reader = componentReaders().find(child.name);
        if (reader != componentReaders().end())
            reader->second(component, child);
    }
}

// Takes the direct "control" children only. The controls of several prefs elements end up in one
// list, in document order.
void readPrefs(const XmlElement& element, ReaderContext& context)
{
    const SkinRevision& revision = context.document.revision();
    for (const XmlElement& controlElement : element.children) {
        if (controlElement.name != "control")
            continue;
        auto& control = *context.document.controls.emplace_back(std::make_unique<SkinControl>());
        // A plain back pointer that does not own: the document owns the control and has to stay at
        // the same address while the control is in use.
        control.document = &context.document;
        control.name = text(controlElement, "name");
        control.type = text(controlElement, "type");
        for (const XmlElement& child : controlElement.children) {
            if (!revisionReads(revision.controlChildren, child.name))
                continue;
            auto reader = controlReaders().find(child.name);
            if (reader != controlReaders().end())
                reader->second(control, child, context);
        }
    }
}

// Records the name and path only; no image is opened here, and 'loaded' stays false.
void readBitmap(const XmlElement& element, ReaderContext& context)
{
    auto& bitmap = *context.document.bitmaps.emplace_back(std::make_unique<SkinBitmap>());
    bitmap.name = text(element, "name");
    if (const std::string* file = element.attribute("file"))
        bitmap.file = joinSkinPath(context.document.skinDirectory(), *file, context.document.revision().bitmapPath);
}

void readDescription(const XmlElement& element, ReaderContext& context)
{
    SkinDescription& description = context.document.description;
    overwriteText(description.name, element, "name");
    overwriteText(description.author, element, "author");
    overwriteText(description.email, element, "email");
    overwriteText(description.webpage, element, "webpage");
}

// Elements with a known name go to their reader and are not searched further, so a bitmap inside a
// component is not found. Any other element is treated as a wrapper and searched to whatever depth
// it has.
void readNode(const XmlElement& element, ReaderContext& context)
{
    if (element.name == "skindesc")
        readDescription(element, context);
    else if (element.name == "bitmap")
        readBitmap(element, context);
    else if (element.name == "component")
        readComponent(element, context);
    else if (element.name == "prefs")
        readPrefs(element, context);
    else {
        for (const XmlElement& child : element.children)
            readNode(child, context);
    }
}

}  // namespace

// Skips blanks, takes at most one sign, then gathers digits up to the first other character. "
// -12px" gives -12, while "- 5" gives 0 because a blank follows the sign.
int skinNumber(std::string_view text)
{
    std::size_t i = 0;
    // The range from tab to carriage return also covers newline, vertical tab and form feed.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The wider type leaves room for one digit past the int range, so the limit can be tested
    // after the digit is added.
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The limit is one above INT_MAX, because 2147483648 is still valid with a minus sign.
        // Stopping here keeps a long run of digits from overflowing: "3000000000" leaves the loop
        // at its last digit and is clamped to 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Adds to whatever the document already holds, as nothing is cleared first. The document's
// revision and skin directory must be set before the call, because the readers consult them as
// they go.
void readSkinTree(const xml::XmlDocument& tree, SkinDocument& document)
{
    ReaderContext context{document};
    for (const XmlElement& element : tree.children)
        readNode(element, context);
}

}  // namespace skin
