// The one object a component library keeps its window and state in. It is
// made by the first export that needs it, not when the library loads (the
// host loads every library once only to ask its type, and such a load must
// change nothing), and it goes with the library.
#pragma once

#include "winbase.h"

template <class Global>
class ComponentGlobal {
public:
    ComponentGlobal() = default;
    ComponentGlobal(const ComponentGlobal&) = delete;
    ComponentGlobal& operator=(const ComponentGlobal&) = delete;

    Global& get()
    {
        if (!m_global)
            m_global = new Global;
        return *m_global;
    }
    HINSTANCE module() const { return m_module; }

    // The library's DllMain: the module handle at attach, the object gone at detach.
    void dllMain(HINSTANCE instance, DWORD reason)
    {
        if (reason == DLL_PROCESS_ATTACH) {
            m_module = instance;
        } else if (reason == DLL_PROCESS_DETACH) {
            delete m_global;
            m_global = nullptr;
        }
    }

private:
    HINSTANCE m_module = nullptr;
    Global* m_global = nullptr;
};
