// The revisions of the skin reader that the deliverables compile.
#include "reader/skin_revision.h"

namespace skin {

const SkinRevision& hostRevision()
{
    // The initialisers follow the field order of SkinRevision, and the bitmap join comes before
    // the sound join.
    static const SkinRevision revision{
        ComponentAttributes::NameAndMinimum,
        {"icontrol", "mainregion", "resize", "background", "backcolor"},
        {"background", "button", "mainregion", "cursor", "backcolor", "forecolor", "extra"},
        PathJoin::Append,
        PathJoin::Append,
    };
    return revision;
}

const SkinRevision& menuRevision()
{
    static const SkinRevision revision{
        ComponentAttributes::NameAndBarSize,
        hostRevision().componentChildren,
        {"background", "mainregion", "color"},
        PathJoin::WithSeparator,
        PathJoin::WithSeparator,
    };
    return revision;
}

const SkinRevision& logoRevision()
{
    // A name left out here, such as "button", is ignored in a logo skin even though
    // controlReaders() can read it.
    static const SkinRevision revision{
        ComponentAttributes::NameAndMinimum,
        hostRevision().componentChildren,
        {"background", "settings", "frame", "mainregion", "extra"},
        PathJoin::Append,
        PathJoin::Append,
    };
    return revision;
}

}  // namespace skin
