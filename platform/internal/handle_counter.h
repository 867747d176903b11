// The one source of handle values for every kind of handle the platform
// gives out: windows, menus, accelerator tables, GDI objects, kernel objects
// and tree-view items. A value is never given twice, so a handle of one kind
// is never mistaken for another or for a handle freed before it.
#pragma once

#include <cstdint>

namespace platform::handles {

// Multiples of four from 0x20000 up: above the small values that stand for
// class-brush colours and the desktop, below the stand-ins for other
// processes' windows.
uintptr_t nextValue();

template <typename Handle>
Handle nextHandle() {
    return reinterpret_cast<Handle>(nextValue());
}

}  // namespace platform::handles
