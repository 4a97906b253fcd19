// Any bytes as an image (PNG, JPEG, TGA, BMP), decoded to RGBA8 within the size limit.
#include "platform/render/image_io.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    if (platform::detail::DecodeImageMemory(data, size, w, h, rgba, &error) &&
        rgba.size() != size_t(w) * size_t(h) * 4)
        std::abort(); // a decoded image is exactly its pixels
    return 0;
}
