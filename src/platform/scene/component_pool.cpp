/*
 * Hands out component memory from chunks cut into equal slots, with free slots linked through
 * their own first bytes. The owner pointer stored before each object lets FreeAny choose between a
 * pool and the heap.
 */
#include "platform/scene/component_pool.h"

#include <cstdlib>
#include <new>

namespace platform {

namespace {
constexpr std::size_t kPrefixBytes = 8;
ComponentPool*& OwnerOf(void* object) {
    return *reinterpret_cast<ComponentPool**>(static_cast<char*>(object) - kPrefixBytes);
}
} // namespace

// The mask rounds up to a multiple of the alignment, which must be a power of two. A 48-byte
// object aligned to 16 takes (48 + 16 + 15) & ~15 = 64 bytes.
ComponentPool::ComponentPool(std::size_t objectSize, std::size_t objectAlign)
    : _align(objectAlign > kPrefixBytes ? objectAlign : kPrefixBytes), _prefix(_align),
      _slotSize((objectSize + _prefix + _align - 1) & ~(_align - 1)) {}

ComponentPool::~ComponentPool() {
    for (void* chunk : _chunks) ::operator delete(chunk, std::align_val_t(_align));
}

void* ComponentPool::Allocate() {
    if (!_freeList) {
        char* chunk = static_cast<char*>(::operator new(_slotSize * kSlotsPerChunk, std::align_val_t(_align)));
        _chunks.push_back(chunk);
        // Thread the new slots onto the free list in address order, so allocation walks forward.
        for (std::size_t i = kSlotsPerChunk; i-- > 0;) {
            void* slot = chunk + i * _slotSize;
            *static_cast<void**>(slot) = _freeList;
            _freeList = slot;
        }
    }
    void* slot = _freeList;
    // Read the link before writing the owner: at 8-byte alignment both use the same bytes.
    _freeList = *static_cast<void**>(slot);
    void* object = static_cast<char*>(slot) + _prefix;
    OwnerOf(object) = this;
    return object;
}

// The slot becomes the next one handed out; its chunk stays until the pool is destroyed.
void ComponentPool::Free(void* object) {
    void* slot = static_cast<char*>(object) - _prefix;
    *static_cast<void**>(slot) = _freeList;
    _freeList = slot;
}

void* ComponentPool::AllocateUnpooled(std::size_t objectSize) {
    char* block = static_cast<char*>(::operator new(objectSize + kPrefixBytes, std::align_val_t(8)));
    void* object = block + kPrefixBytes;
    OwnerOf(object) = nullptr;
    return object;
}

void ComponentPool::FreeAny(void* object) {
    if (!object) return;
    if (ComponentPool* pool = OwnerOf(object))
        pool->Free(object);
    else
        ::operator delete(static_cast<char*>(object) - kPrefixBytes, std::align_val_t(8));
}

} // namespace platform
