#include "platform/assets/arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using platform::Arena;

// Small and large pieces, every alignment a type may ask for, across block boundaries (a piece
// larger than any block included): each is aligned, wholly writable and overlaps no other.
TEST(Arena, PiecesAreAlignedDisjointAndWholeAtAnySize) {
    Arena arena;
    struct Case {
        std::size_t size, align;
    };
    const Case cases[] = {{1, 1},    {3, 2},    {24, 8}, {48, 16}, {100, 64}, {64 * 1024 + 1, 8},
                          {0, 4096}, {7, 4096}, {13, 1}, {200, 32}};
    std::vector<std::pair<std::byte*, std::size_t>> pieces;
    std::vector<Case> all;
    for (int round = 0; round < 20; ++round)
        all.insert(all.end(), std::begin(cases), std::end(cases));
    all.insert(all.begin() + 30, Case{5 << 20, 64}); // more than the largest block
    for (int round = 0; const Case& c : all) {
        auto* p = static_cast<std::byte*>(arena.Allocate(c.size, c.align));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.align, 0u) << c.size << " @" << c.align;
        std::memset(p, ++round, c.size);
        pieces.emplace_back(p, c.size);
    }
    std::sort(pieces.begin(), pieces.end());
    for (std::size_t i = 1; i < pieces.size(); ++i)
        EXPECT_LE(pieces[i - 1].first + pieces[i - 1].second, pieces[i].first);
    EXPECT_THROW(arena.Allocate(std::size_t(-1) - 8, 16), std::bad_alloc);
}
