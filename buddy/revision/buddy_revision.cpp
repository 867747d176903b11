// The buddy list's skin reader revision and window options.
#include "revision/buddy_revision.h"

namespace buddy {

const skin::SkinRevision& skinRevision()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const skin::SkinRevision revision{
        skin::ComponentAttributes::NameAndMinimum,
        {"icontrol", "mainregion", "resize", "background"},
        {"background", "settings", "icon", "sound", "color", "mainregion", "extra"},
        skin::PathJoin::WithSeparator,
        skin::PathJoin::WithSeparator,
    };
    return revision;
}

skin::WindowOptions windowOptions(DWORD style, Visibility visibility, WindowKind kind)
{
    skin::WindowOptions options;
    options.classStyle = 0;
    options.style = style;
    // A tool window gets no taskbar button, which is why the plain kind leaves this style out.
    options.extendedStyle = kind == WindowKind::Plain ? 0 : WS_EX_TOOLWINDOW;
    options.registration = skin::ClassRegistration::ReplaceExisting;
    options.onMove = skin::MoveRepaint::InvalidateAndUpdate;
    options.showCommand = visibility == Visibility::Shown ? SW_SHOW : SW_HIDE;
    return options;
}

skin::WindowOptions widgetOptions()
{
    // The kind has to be named here, because the default of windowOptions is a tool window, and
    // likewise the style, whose default is a different one.
    return windowOptions(0x46000000, Visibility::Shown, WindowKind::Plain);
}

}  // namespace buddy
