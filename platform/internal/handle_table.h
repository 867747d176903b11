// Kernel object handles: one table maps HANDLE values to shared objects, so a
// stale or foreign handle is refused instead of dereferenced.
#pragma once

#include <memory>

#include "windef.h"

namespace platform::handles {

struct KernelObject {
    virtual ~KernelObject() = default;
};

// Objects the waits reach (internal/object_wait.h): threads, child
// processes and their first threads.
struct Waitable : KernelObject {
    // Whether the object is signalled now; never blocks.
    virtual bool signalled() = 0;
    // False for objects whose change nobody announces (a child process ends
    // on its own): waits on them look again every few milliseconds.
    virtual bool announcesSignal() const { return true; }
};
struct ForeignThread : Waitable {
    virtual DWORD resume() = 0;  // the previous suspend count
    virtual void setPriority(int priority) = 0;
    virtual int priority() const = 0;
};

// A new handle for the object; never NULL or INVALID_HANDLE_VALUE.
HANDLE add(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null for an unknown handle or another type.
std::shared_ptr<KernelObject> find(HANDLE handle);
template <typename T>
std::shared_ptr<T> findAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(find(handle));
}

// Drops the handle; false when it was unknown.
bool remove(HANDLE handle);

}  // namespace platform::handles
