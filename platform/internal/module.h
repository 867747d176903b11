// Module identity shared by platform areas: an HMODULE is the load address of
// a mapped object (executable or shared library), as dladdr reports it, so
// per-module resources can be keyed by the handle a component's DllMain got.
#pragma once

#include "windef.h"

namespace platform::module {

// The module holding the code or data at address, or NULL.
HMODULE containing(const void* address);

}  // namespace platform::module
