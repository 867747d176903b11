// What a library's release means to the window manager.
#pragma once

#include "windef.h"

namespace platform::module {

// Forgets the window classes registered with the released module's handle:
// their procedures went with its code, and a library loaded later (perhaps
// the same one, at another address) must not find them by name. Windows of
// such a class that still exist keep it until they are destroyed.
void forgetClassesOf(HMODULE module);

}  // namespace platform::module
