/*
 * Allocates and releases handle slots, and keeps g_table pointing at the vector that holds them.
 */
#include "platform/scene/handle.h"

#include <vector>

namespace platform::handles {

Table g_table;

namespace {
std::vector<Slot>& Slots() {
    // Starts with one slot so that index 0 is never handed out.
    static std::vector<Slot> slots(1);
    return slots;
}
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
void Publish() {
    auto& slots = Slots();
    g_table.slots = slots.data();
    g_table.size = uint32_t(slots.size());
}
} // namespace

Handle Allocate(void* target) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = uint32_t(slots.size());
        slots.emplace_back();
        // Growing may move the vector, which would leave g_table.slots dangling.
        Publish();
    }
    slots[index].target = target;
    return {index, slots[index].generation};
}

void Release(Handle h) {
    auto& slots = Slots();
    // Null, stale and repeated releases stop here, so a slot cannot enter the free list twice.
    if (h.index == 0 || h.index >= slots.size() || slots[h.index].generation != h.generation) return;
    Slot& s = slots[h.index];
    s.target = nullptr;
    // On wrap-around, generation 0 is skipped.
    if (++s.generation == 0) s.generation = 1;
    FreeList().push_back(h.index);
    ++g_table.releases;
}

} // namespace platform::handles
