#pragma once
// Generational handles: an index into a process-wide slot table plus the slot's generation.
// Index 0 is null. A handle reads absent once its slot has been released (the end of the frame in
// which its target was destroyed) or reused for another target.
#include <cstdint>
#include <type_traits>

namespace platform {

class Object;
class Component;

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const Handle&) const = default;
    uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
};

namespace handles {
struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
};
// The process-wide slot table; slot 0 is the null handle. Objects and components live on the main
// thread only, so it needs no locking. Inline so that Resolve, on every Ref read and every event
// raise, is a bounds check and a compare.
struct Table {
    Slot* slots = nullptr;
    uint32_t size = 0;
    // Counts every Release: while it has not moved, a handle that resolved still does, so holders of
    // many handles (event subscriber lists) re-check them only after it moves.
    uint64_t releases = 0;
};
extern Table g_table;

Handle Allocate(void* target);
inline void* Resolve(Handle h) { // nullptr when null, released or stale
    if (h.index == 0 || h.index >= g_table.size) return nullptr;
    const Slot& s = g_table.slots[h.index];
    return s.generation == h.generation ? s.target : nullptr;
}
// Starts loading the slot `h` resolves through, for walks over many handles whose next Resolve is
// too far ahead for the processor to reach on its own. Reads nothing.
inline void Prefetch(Handle h) {
    if (h.index < g_table.size) __builtin_prefetch(&g_table.slots[h.index]);
}
void Release(Handle h); // bumps the slot's generation; the slot is reused later
} // namespace handles

// Non-owning reference to an object or component; tests false when never set or once its target is
// gone. Raw pointers obtained from it are for use inside one call only.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _handle(target ? target->handle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : _handle(other.handle()) {}

    T* Get() const {
        void* p = handles::Resolve(_handle);
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(p));
        } else {
            return static_cast<T*>(static_cast<Object*>(p));
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return _handle == o._handle; }
    bool operator==(const T* p) const { return Get() == p; }
    Handle handle() const { return _handle; }
    static Ref FromHandle(Handle h) {
        Ref r;
        r._handle = h;
        return r;
    }

private:
    Handle _handle;
};

} // namespace platform
