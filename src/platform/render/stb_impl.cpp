// The one place that compiles stb's implementations for this module. stb_image and stb_rect_pack are
// compiled static (private to this file) because other modules may compile
// their own copies; stb_image_write and stb_truetype have external linkage and live only here.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/render/image_io.h"

#include <cstring>
#include <limits>

namespace platform::detail {

namespace {
// Last step of both decoders: takes ownership of px, copies it into rgba and frees it. A null px
// means stb failed; then width, height and rgba keep the caller's values and only error, if given,
// is written.
bool Finish(unsigned char* px, int w, int h, int& width, int& height, std::vector<uint8_t>& rgba,
            const std::string& what, std::string* error) {
    if (!px) {
        // stb's reason can be null, and building a string from a null pointer is undefined, hence
        // the fallback word.
        if (error)
            *error = "cannot decode image " + what + ": " +
                     (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return false;
    }
    width = w;
    height = h;
    // Four bytes a pixel whatever the file holds, since both callers ask stb for 4 channels: 3 x 2
    // pixels give 24 bytes. The product is taken in size_t so that it cannot overflow int.
    rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return true;
}

// The header's size, read before anything is decoded.
bool SizeAllowed(bool known, int w, int h, const std::string& what, std::string* error) {
    if (!known) return true; // not an image stb knows: decoding says why
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, more than a 32-bit int holds.
    if (w <= kMaxImageSide && h <= kMaxImageSide && static_cast<long long>(w) * h <= kMaxImagePixels) return true;
    if (error)
        *error = "image " + what + " is " + std::to_string(w) + " x " + std::to_string(h) +
                 " pixels: expected at most " + std::to_string(kMaxImageSide) + " a side and " +
                 std::to_string(kMaxImagePixels) + " pixels";
    return false;
}
} // namespace

bool DecodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string* error) {
    int w = 0, h = 0, comp = 0;
    const std::string what = "'" + path + "'";
    const bool known = stbi_info(path.c_str(), &w, &h, &comp) != 0;
    // Must come before the load: a few header bytes can declare a huge picture, and stb would
    // allocate its pixels.
    if (!SizeAllowed(known, w, h, what, error)) return false;
    // The 4 makes stb convert to RGBA; comp still receives the file's own channel count, which is
    // not used here.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &comp, 4);
    return Finish(px, w, h, width, height, rgba, what, error);
}

bool DecodeImageMemory(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba,
                       std::string* error) {
    int w = 0, h = 0, comp = 0;
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = "cannot decode image from memory: larger than 2 GB";
        return false;
    }
    const int length = static_cast<int>(size);
    const bool known = stbi_info_from_memory(data, length, &w, &h, &comp) != 0;
    if (!SizeAllowed(known, w, h, "from memory", error)) return false;
    unsigned char* px = stbi_load_from_memory(data, length, &w, &h, &comp, 4);
    return Finish(px, w, h, width, height, rgba, "from memory", error);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
    // The signs are tested before the casts: -1 x -1 wraps round to 1 in size_t and would match a
    // 4-byte buffer, and 0 x 0 would match an empty one.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error) *error = "screenshot '" + path + "': no image to write";
        return false;
    }
    // The last argument is the bytes from one row to the next: rows are tightly packed, top row
    // first. stb returns 0 on failure.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write PNG '" + path + "' (folder missing or not writable?)";
        return false;
    }
    return true;
}

} // namespace platform::detail
