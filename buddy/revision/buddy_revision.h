// The buddy list's revisions of the skin reader and of the widget window
// base. The DCC manager compiles both as well (library tessivar_buddy_revision).
#pragma once

#include "reader/skin_revision.h"
#include "widgets/child_window.h"

namespace buddy {

// Controls gain named colours, sounds, icons and animation settings and lose
// buttons, cursors and their two colours; components lose their back colour;
// bitmap and sound files are joined to the skin directory with a separator
// of their own (the directory's trailing one makes it double).
const skin::SkinRevision& skinRevision();

enum class Visibility { Shown, Hidden };
// Plain windows have extended style 0 (a taskbar button for a top-level one).
enum class WindowKind { Plain, ToolWindow };

// The window base: each window registers its class anew (the old one is
// unregistered first), class style 0, the given window style; a move
// repaints at once.
skin::WindowOptions windowOptions(DWORD style = 0xD6000000, Visibility visibility = Visibility::Shown,
                                  WindowKind kind = WindowKind::ToolWindow);

// Buttons and the scroll bar: style 0x46000000, visible and plain.
skin::WindowOptions widgetOptions();

}  // namespace buddy
