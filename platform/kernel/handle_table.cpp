// The kernel handle table.
#include "internal/handle_table.h"

#include <mutex>
#include <unordered_map>

namespace platform::handles {
namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t next = 0x100;
};

Table& table() {
    static Table* t = new Table;  // never destroyed: threads may outlive static destruction
    return *t;
}

}  // namespace

HANDLE add(std::shared_ptr<KernelObject> object) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const uintptr_t value = t.next;
    t.next += 4;  // like Win32 handles: multiples of four, far from -1
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> find(HANDLE handle) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool remove(HANDLE handle) {
    std::shared_ptr<KernelObject> object;  // destroyed outside the lock
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) return false;
    object = std::move(it->second);
    t.objects.erase(it);
    return true;
}

}  // namespace platform::handles
