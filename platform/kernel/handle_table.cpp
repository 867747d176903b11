// The kernel handle table, and the counter behind every handle value.
#include "internal/handle_table.h"

#include <atomic>
#include <mutex>

#include "internal/handle_counter.h"
#include <unordered_map>

namespace platform::handles {
namespace {

// Maps integer handle values to shared kernel objects in one process-wide table whose mutex guards
// every access to the map. add stores a reference under a fresh value from nextValue, find hands
// out a further shared reference, and remove drops the table's own, so an object found earlier
// outlives its removal.
struct Table {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
};

Table& table() {
    static Table* t = new Table;  // never destroyed: threads may outlive static destruction
    return *t;
}

}  // namespace

uintptr_t nextValue() {
    // Values run 0x20000, 0x20004, 0x20008; relaxed order is enough, as only uniqueness matters
    // and the mutex guards the map.
    static std::atomic<uintptr_t> next{0x20000};
    return next.fetch_add(4, std::memory_order_relaxed);
}

HANDLE add(std::shared_ptr<KernelObject> object) {
    Table& t = table();
    const uintptr_t value = nextValue();
    std::lock_guard lock(t.mutex);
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
    // Must be declared before the lock: locals die in reverse order, so the mutex is released
    // first.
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
