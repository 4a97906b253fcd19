#pragma once
// One growing memory block for the many small objects a parsed file keeps for its whole life (the
// prototype components of a scene or template): placing one is a pointer bump instead of a heap
// allocation, and the file frees them all at once. Objects placed here are destroyed by their owner
// (the memory is not reused); the memory goes when the arena does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform {

class Arena {
  public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // `size` bytes aligned to `align` (a power of two), valid until the arena is destroyed.
    void* Allocate(std::size_t size, std::size_t align) {
        auto at = (reinterpret_cast<std::uintptr_t>(_next) + (align - 1)) & ~std::uintptr_t(align - 1);
        auto end = reinterpret_cast<std::uintptr_t>(_end);
        if (_next && at <= end && size <= end - at) [[likely]] {
            _next = reinterpret_cast<std::byte*>(at + size);
            return reinterpret_cast<void*>(at);
        }
        return AllocateInNewBlock(size, align);
    }

    std::size_t bytesReserved() const { return _reserved; }

  private:
    void* AllocateInNewBlock(std::size_t size, std::size_t align);

    std::vector<std::unique_ptr<std::byte[]>> _blocks;
    std::byte* _next = nullptr;
    std::byte* _end = nullptr;
    std::size_t _reserved = 0;
};

// A standard allocator over an arena, or over the heap when it has none (a default-constructed one):
// containers of a parsed file take their storage from the file's arena, while the same containers
// filled by code elsewhere keep using the heap. Freeing arena storage is a no-op.
template <class T> class ArenaAllocator {
  public:
    using value_type = T;
    // A container moved or swapped takes its storage's allocator along, so no element is copied.
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    ArenaAllocator() = default;
    explicit ArenaAllocator(Arena* arena) : _arena(arena) {}
    template <class U> ArenaAllocator(const ArenaAllocator<U>& other) : _arena(other.arena()) {}

    T* allocate(std::size_t n) {
        if (!_arena) return std::allocator<T>().allocate(n);
        return static_cast<T*>(_arena->Allocate(n * sizeof(T), alignof(T))); // n is below max_size()
    }
    void deallocate(T* p, std::size_t n) {
        if (!_arena) std::allocator<T>().deallocate(p, n);
    }
    Arena* arena() const { return _arena; }
    template <class U> bool operator==(const ArenaAllocator<U>& other) const {
        return _arena == other.arena();
    }

  private:
    Arena* _arena = nullptr;
};

} // namespace platform
