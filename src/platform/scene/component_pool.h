#pragma once
// Storage for components: each registered type gets its own pool of fixed-size slots allocated in
// chunks, so components of one type sit together in memory and a frame pass over them walks
// memory mostly in order (a per-object heap allocation scatters them and costs ~4x in the frame
// loop). Every block carries an 8-byte prefix naming its pool (or none for plain heap blocks),
// which is how `delete` through a Component* finds its way back.
#include <cstddef>
#include <vector>

namespace platform {

class ComponentPool {
public:
    explicit ComponentPool(std::size_t objectSize);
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
    static constexpr std::size_t kPrefix = 8; // objects are 8-byte aligned (checked in AddComponent)
    static constexpr std::size_t kSlotsPerChunk = 256;
    std::size_t _slotSize;
    std::vector<void*> _chunks;
    void* _freeList = nullptr;
};

} // namespace platform
