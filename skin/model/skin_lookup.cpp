// Lookups by name in the skin model: the first match in document order,
// ASCII letters compared without case.
#include <algorithm>

#include "model/skin_document.h"

namespace skin {
namespace {

// Bytes outside A to Z pass through unchanged and the locale plays no part, so an accented letter
// matches only its own exact byte.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

template <typename List, typename Key>
auto findFirst(List& list, Key key) -> decltype(&*list.begin())
{
    // The result points into the list itself, so it holds only until the list reallocates or drops
    // that element.
    auto found = std::find_if(list.begin(), list.end(), key);
    return found == list.end() ? nullptr : &*found;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first: this form of std::equal reads b for as long as a lasts and
    // would run past the end of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool sameName(const SkinText& name, std::string_view wanted)
{
    // An attribute that is present but empty still matches an empty wanted name; an absent one
    // does not.
    return name && equalsIgnoringCase(*name, wanted);
}

COLORREF SkinColor::value() const
{
    // Channels written as 300, -5 and 40 give RGB(255, 0, 40), while the fields keep the numbers
    // as written.
    return RGB(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

int SkinRegion::findRegionExtra(std::string_view wanted) const
{
    // An extra whose stored value is -1 gives the same result as a missing one.
    const RegionExtra* extra = findFirst(extras, [&](const RegionExtra& e) { return sameName(e.name, wanted); });
    return extra ? extra->value : -1;
}

const IControl* ComponentSkin::findIControl(std::string_view wanted) const
{
    return findFirst(icontrols, [&](const IControl& c) { return sameName(c.name, wanted); });
}

const SkinBackground* ComponentSkin::findBackground(std::string_view wanted) const
{
    return findFirst(backgrounds, [&](const SkinBackground& b) { return sameName(b.name, wanted); });
}

const SkinBackground* SkinControl::findBackground(std::string_view wanted) const
{
    return findFirst(backgrounds, [&](const SkinBackground& b) { return sameName(b.name, wanted); });
}

const SkinColor* SkinControl::findColor(std::string_view wanted) const
{
    return findFirst(colors, [&](const SkinColor& c) { return sameName(c.name, wanted); });
}

const SkinSound* SkinControl::findSound(std::string_view wantedType) const
{
    return findFirst(sounds, [&](const SkinSound& s) { return sameName(s.type, wantedType); });
}

const SkinIcon* SkinControl::findIcon(std::string_view wantedName, std::string_view wantedType) const
{
    // Both tests must hold on the same icon, so icons may share a name and be told apart by type.
    return findFirst(icons, [&](const SkinIcon& i) { return sameName(i.name, wantedName) && sameName(i.type, wantedType); });
}

ComponentSkin* SkinDocument::findComponent(std::string_view wanted) const
{
    // The list holds owning pointers, so the match is the address of a unique_ptr and needs a null
    // test before get() can be called on it.
    auto* found = findFirst(components, [&](const auto& c) { return sameName(c->name, wanted); });
    return found ? found->get() : nullptr;
}

SkinControl* SkinDocument::findControl(std::string_view wanted) const
{
    auto* found = findFirst(controls, [&](const auto& c) { return sameName(c->name, wanted); });
    return found ? found->get() : nullptr;
}

SkinBitmap* SkinDocument::findBitmap(std::string_view wanted) const
{
    auto* found = findFirst(bitmaps, [&](const auto& b) { return sameName(b->name, wanted); });
    return found ? found->get() : nullptr;
}

}  // namespace skin
