#pragma once
// Storage for components: each registered type gets its own pool of fixed-size slots allocated in
// chunks, so components of one type sit together in memory and a frame pass over them walks
// memory mostly in order (a per-object heap allocation scatters them and costs ~4x in the frame
// loop). Every block carries an 8-byte prefix naming its pool (or none for plain heap blocks),
// which is how `delete` through a Component* finds its way back. A pool's slots are aligned to its
// type's alignment (at least 8), the prefix sitting in the last 8 bytes before the object.
#include <cstddef>
#include <vector>

namespace platform {

class ComponentPool {
public:
    ComponentPool(std::size_t objectSize, std::size_t objectAlign);
    ~ComponentPool(); // releases the chunks: pools outlive every scene (they are process-wide)
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    void* Allocate();   // returns the object address (after the prefix)
    void Free(void* p); // `p` as returned by Allocate

    // Heap blocks with the same prefix layout, for components made outside a pool.
    static void* AllocateUnpooled(std::size_t objectSize);
    // Frees a block from either source.
    static void FreeAny(void* p);

private:
    static constexpr std::size_t kSlotsPerChunk = 256;
    std::size_t _align;  // of slots and objects: the type's, at least 8
    std::size_t _prefix; // bytes from a slot's start to its object: the alignment, so both line up
    std::size_t _slotSize;
    std::vector<void*> _chunks;
    void* _freeList = nullptr;
};

} // namespace platform
