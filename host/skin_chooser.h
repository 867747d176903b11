// The skin chooser (dialog 163): the skins under the skins root, each
// skin's description and an animated preview from its desc.txt.
#pragma once

#include <string>

#include "windef.h"

// Runs the chooser modally. On OK answers true with the chosen skin's
// directory and a trailing backslash in path; on Cancel false.
bool chooseSkin(HWND owner, HINSTANCE instance, const std::string& skinsRoot, std::string& path);
