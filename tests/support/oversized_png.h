#pragma once
// The first chunks of a PNG that claims 16384 x 16384 RGBA pixels (1 GB decoded): all an image
// reader may look at before refusing it. No pixel data follows.
#include <cstdint>
#include <vector>

namespace test_support {
inline std::vector<uint8_t> OversizedPngHeader() {
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', // signature, IHDR
            0,    0,   0x40, 0,  0,    0,    0x40, 0,    8, 6, 0, 0, 0, 0, 0, 0, 0,     // 16384 x 16384, RGBA8
            0,    0,   0,    0,  'I',  'D',  'A',  'T',  0, 0, 0, 0};                   // an empty IDAT
}
} // namespace test_support
