#include "platform/assets/arena.h"

#include <algorithm>
#include <new>

namespace platform {

void* Arena::AllocateInNewBlock(std::size_t size, std::size_t align) {
    // Blocks double from 64 KB to 4 MB: a small template wastes little, a 5 MB scene takes a handful.
    constexpr std::size_t first = 64 * 1024, largest = 4 * 1024 * 1024;
    if (size > std::size_t(-1) / 2) throw std::bad_alloc();
    std::size_t block = std::clamp(_reserved, first, largest);
    block = std::max(block, size + align);
    _blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(block));
    _reserved += block;
    _next = _blocks.back().get();
    _end = _next + block;
    return Allocate(size, align);
}

} // namespace platform
